#include "StoredMeshScan.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <vector>

namespace skvtest {

namespace {

std::string LastName(const std::string& path) {
  const size_t bar = path.rfind('|');
  return bar == std::string::npos ? path : path.substr(bar + 1);
}

// The double-quoted words of a statement's first line.
std::vector<std::string> QuotedWords(const std::string& line) {
  std::vector<std::string> words;
  for (size_t i = line.find('"'); i != std::string::npos; i = line.find('"', i + 1)) {
    const size_t end = line.find('"', i + 1);
    if (end == std::string::npos) break;
    words.push_back(line.substr(i + 1, end - i - 1));
    i = end;
  }
  return words;
}

// The value after a flag ("-s 42"), or -1.
long long FlagValue(const std::string& line, const char* flag) {
  const std::string f = std::string(" ") + flag + " ";
  const size_t at = line.find(f);
  if (at == std::string::npos) return -1;
  return std::atoll(line.c_str() + at + f.size());
}

// For ".vt", ".vt[0:165]" or ".vt[7]": one past the highest index it names, or -1 for the
// plain attribute.
long long RangeEnd(const std::string& attribute, const std::string& name) {
  if (attribute == name) return -1;
  if (attribute.compare(0, name.size() + 1, name + "[") != 0 || attribute.back() != ']') return -2;
  const std::string range = attribute.substr(name.size() + 1, attribute.size() - name.size() - 2);
  const size_t colon = range.find(':');
  return std::atoll(range.c_str() + (colon == std::string::npos ? 0 : colon + 1)) + 1;
}

void Count(const std::string& line, const std::string& attribute, const char* name, long long& count) {
  const long long end = RangeEnd(attribute, name);
  if (end == -2) return;
  count = std::max(count, std::max(end, FlagValue(line, "-s")));
}

}  // namespace

bool ScanStoredMeshes(const std::filesystem::path& file, StoredMeshes& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<std::pair<std::pair<std::string, std::string>, StoredMesh>> meshes;
  std::set<std::string> driven;  // shape names whose inMesh is connected
  StoredMesh* current = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    const std::string statement = line.substr(start);
    if (statement.rfind("createNode ", 0) == 0) {
      current = nullptr;
      if (statement.rfind("createNode mesh ", 0) != 0) continue;
      std::string name, parent;
      const auto words = QuotedWords(statement);
      const size_t n = statement.find("-n \""), p = statement.find("-p \"");
      for (const std::string& w : words) {
        const size_t at = statement.find("\"" + w + "\"");
        if (n != std::string::npos && at == n + 3 && name.empty()) name = w;
        if (p != std::string::npos && at == p + 3 && parent.empty()) parent = w;
      }
      meshes.push_back({{LastName(parent), name}, StoredMesh{}});
      current = &meshes.back().second;
    } else if (statement.rfind("setAttr ", 0) == 0 && current != nullptr) {
      const auto words = QuotedWords(statement);
      if (words.empty()) continue;
      Count(statement, words[0], ".vt", current->points);
      Count(statement, words[0], ".fc", current->faces);
    } else if (statement.rfind("connectAttr ", 0) == 0) {
      const auto words = QuotedWords(statement);
      if (words.size() < 2) continue;
      const std::string& destination = words[1];
      const size_t dot = destination.find('.');
      if (dot == std::string::npos) continue;
      const std::string attribute = destination.substr(dot + 1);
      if (attribute == "i" || attribute == "inMesh") driven.insert(LastName(destination.substr(0, dot)));
    } else if (statement.rfind("select ", 0) == 0) {
      current = nullptr;  // the statements that follow set another node
    }
  }
  out.clear();
  for (auto& [key, mesh] : meshes) {
    mesh.history = driven.count(key.second) > 0;
    auto [it, added] = out.emplace(key, mesh);
    if (!added) ++it->second.sameKey;
  }
  return true;
}

std::pair<std::string, std::string> StoredMeshKey(const std::string& dagPath) {
  const size_t last = dagPath.rfind('|');
  if (last == std::string::npos) return {"", dagPath};
  const std::string shape = dagPath.substr(last + 1);
  const std::string parent = dagPath.substr(0, last);
  return {LastName(parent), shape};
}

}  // namespace skvtest
