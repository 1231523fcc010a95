#include "MbSceneDiff.h"

#include "SceneCompare.h"

#include "engine/FileFormat.h"

#include <charconv>
#include <cmath>
#include <map>

namespace mbtest {

namespace {

// Words of a setAttr text with numbers normalised ("0.50000000" and "0.5" agree).
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n') { ++i; continue; }
    size_t j = i;
    if (text[i] == '"') {
      ++j;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      ++j;
    } else {
      while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\n') ++j;
    }
    std::string w = text.substr(i, std::min(j, text.size()) - i);
    double v;
    auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (w == "yes" || w == "on" || w == "true") w = "1";
    else if (w == "no" || w == "off" || w == "false") w = "0";
    else if (r.ec == std::errc() && r.ptr == w.data() + w.size()) {
      char buf[32];
      auto e = std::to_chars(buf, buf + sizeof buf, double(float(v)));
      w.assign(buf, e.ptr);
    }
    out.push_back(std::move(w));
    i = j;
  }
  return out;
}

std::string nodeKey(const mse::Node* n, const mse::Node* world) {
  std::string s;
  if (!n->type()->isDag()) return n->typeName() + " " + n->name();
  for (const mse::Node* p = n; p && p != world; p = p->parents().empty() ? nullptr : p->parents()[0])
    s = "|" + p->name() + s;
  return n->typeName() + " " + s;
}

}  // namespace

std::vector<std::string> diffScenes(const mse::Scene& a, const mse::Scene& b, size_t limit) {
  std::vector<std::string> out;
  for (auto& d : skvtest::compareScenes(a, b, limit + 50))
    if (d.find("attributes kept as text differ") == std::string::npos) out.push_back(d);
  std::map<std::string, const mse::Node*> nb;
  for (const mse::Node* n : b.nodes()) nb.emplace(nodeKey(n, b.world()), n);
  for (const mse::Node* n : a.nodes()) {
    auto it = nb.find(nodeKey(n, a.world()));
    if (it == nb.end()) continue;
    std::multimap<std::string, std::vector<std::string>> ra, rb;
    for (auto& r : n->rawAttrs()) ra.emplace(r.path, words(r.text));
    for (auto& r : it->second->rawAttrs()) rb.emplace(r.path, words(r.text));
    if (ra != rb) {
      std::string which;
      for (auto& [p, w] : ra) {
        auto f = rb.find(p);
        if (f == rb.end() || f->second != w) { which = p; break; }
      }
      if (which.empty())
        for (auto& [p, w] : rb)
          if (!ra.count(p)) { which = p; break; }
      out.push_back(nodeKey(n, a.world()) + ": attribute kept as text differs: " + which);
    }
  }
  if (out.size() > limit) out.resize(limit);
  return out;
}

bool openFile(const std::string& path, std::string& errors) {
  mse::Report r;
  bool ok = mse::openSceneFile(path, r);
  errors.clear();
  for (auto& e : r.errors) errors += e + "\n";
  return ok;
}

bool saveFile(const std::string& path, const char* format, std::string& errors) {
  mse::Report r;
  bool ok = mse::saveSceneFile(path, format, r);
  errors.clear();
  for (auto& e : r.errors) errors += e + "\n";
  return ok;
}

std::unique_ptr<mse::Scene> loadFile(const std::string& path, std::string& errors) {
  auto keep = mse::swapCurrentScene(mse::Scene::createNew());
  std::unique_ptr<mse::Scene> loaded;
  if (openFile(path, errors)) loaded = mse::swapCurrentScene(std::move(keep));
  else mse::swapCurrentScene(std::move(keep));
  return loaded;
}

}  // namespace mbtest
