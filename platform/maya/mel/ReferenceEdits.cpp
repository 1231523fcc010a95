#include "ReferenceEdits.h"

#include "Command.h"
#include "FileState.h"
#include "Interpreter.h"
#include "PlugResolve.h"
#include "Token.h"

#include "engine/Scene.h"

#include <cstdlib>

namespace mel {

namespace {

struct Tok {
  bool str = false;
  std::string text;
};

// A string literal at s[i] ('"'); its decoded contents, i past the closing quote.
bool readString(std::string_view s, size_t& i, std::string& out, std::string* why) {
  size_t j = i + 1;
  bool esc = false;
  for (; j < s.size(); ++j) {
    if (s[j] == '\\') { esc = true; ++j; continue; }
    if (s[j] == '"') break;
  }
  if (j >= s.size()) { *why = "unterminated string"; return false; }
  std::string_view raw = s.substr(i + 1, j - i - 1);
  out = esc ? unescapeString(raw) : std::string(raw);
  i = j + 1;
  return true;
}

// Strings and bare words of the edit data, in order; a long value is written as a
// parenthesised concatenation ("a" + "b").
bool tokenize(std::string_view s, std::vector<Tok>& out, std::string* why) {
  size_t i = 0;
  auto skipSpace = [&] {
    while (i < s.size() && (unsigned char)s[i] <= ' ') ++i;
  };
  while (i < s.size()) {
    const char c = s[i];
    if ((unsigned char)c <= ' ') { ++i; continue; }
    if (c == '"') {
      Tok t{true, {}};
      if (!readString(s, i, t.text, why)) return false;
      out.push_back(std::move(t));
      continue;
    }
    if (c == '(') {
      Tok t{true, {}};
      ++i;
      for (;;) {
        skipSpace();
        if (i >= s.size() || s[i] != '"') { *why = "malformed string concatenation"; return false; }
        std::string part;
        if (!readString(s, i, part, why)) return false;
        t.text += part;
        skipSpace();
        if (i < s.size() && s[i] == '+') { ++i; continue; }
        if (i < s.size() && s[i] == ')') { ++i; break; }
        *why = "malformed string concatenation";
        return false;
      }
      out.push_back(std::move(t));
      continue;
    }
    size_t j = i;
    while (j < s.size() && (unsigned char)s[j] > ' ' && s[j] != '"' && s[j] != '(') ++j;
    out.push_back({false, std::string(s.substr(i, j - i))});
    i = j;
  }
  return true;
}

bool asInt(const Tok& t, long& v) {
  if (t.str || t.text.empty()) return false;
  char* end = nullptr;
  v = std::strtol(t.text.c_str(), &end, 10);
  return end && *end == '\0';
}

std::string q(std::string_view s) { return quoted(s); }

}  // namespace

bool parseReferenceEdits(std::string_view text, std::vector<ReferenceEditGroup>& out, std::string* why) {
  std::vector<Tok> t;
  if (!tokenize(text, t, why)) return false;
  size_t i = 0;
  if (i < t.size() && t[i].str) ++i;  // the reference node itself
  while (i < t.size()) {
    long count;
    if (!t[i].str || i + 1 >= t.size() || !asInt(t[i + 1], count) || count < 0) {
      *why = "expected a reference node and an edit count";
      return false;
    }
    ReferenceEditGroup g;
    g.referenceNode = t[i].text;
    i += 2;
    if (size_t(count) > t.size()) { *why = "edit count past the data"; return false; }
    for (long k = 0; k < count; ++k) {
      ReferenceEdit e;
      long code;
      if (i >= t.size() || !asInt(t[i], code)) { *why = "expected an edit kind"; out.push_back(std::move(g)); return false; }
      e.code = int(code);
      ++i;
      if (e.code == 5) {
        long sub;
        if (i >= t.size() || !asInt(t[i], sub)) { *why = "expected a connection kind"; out.push_back(std::move(g)); return false; }
        e.subcode = int(sub);
        ++i;
      }
      const size_t begin = i;
      long dummy;
      while (i < t.size() && (t[i].str || !asInt(t[i], dummy))) ++i;
      // The last edit of a group is followed by the next group's reference node.
      if (k + 1 == count && i < t.size() && i > begin) --i;
      for (size_t a = begin; a < i; ++a) e.args.push_back(std::move(t[a].text));
      g.edits.push_back(std::move(e));
    }
    out.push_back(std::move(g));
  }
  return true;
}

void applyReferenceEdits(Context& ctx, const std::string& referenceNode, const std::vector<ReferenceEditGroup>& groups,
                         const std::unordered_map<std::string, bool>& loaded) {
  mse::Scene& scene = ctx.scene;
  size_t missing = 0, unknown = 0;
  std::string firstMissing;
  // Edits run as the commands they record, each on its own: their messages are summed up.
  mse::Report scratch;
  Context run(scene, scratch);
  FileState fs;
  if (ctx.file) {
    fs.path = ctx.file->path;
    fs.fileSize = ctx.file->fileSize;
    fs.linearToCm = ctx.file->linearToCm;
    fs.angleToRadians = ctx.file->angleToRadians;
  }
  run.file = &fs;
  run.fileName = ctx.fileName;
  auto miss = [&](const std::string& what) {
    if (!missing++) firstMissing = what;
  };
  auto nodeOf = [&](const std::string& plugOrNode) -> mse::Node* {
    std::string_view s(plugOrNode);
    size_t bar = s.find_last_of('|');
    size_t dot = s.find('.', bar == std::string_view::npos ? 0 : bar);
    return resolveNode(run, s.substr(0, dot));
  };
  auto exec = [&](const std::string& stmt) {
    scene.currentNode = nullptr;
    scratch.warnings.clear();
    scratch.errors.clear();
    return runStatement(run, stmt, 0) && scratch.errors.empty();
  };
  for (const ReferenceEditGroup& g : groups) {
    auto l = loaded.find(g.referenceNode);
    if (l == loaded.end() || !l->second) continue;  // edits of an unloaded reference wait for it
    for (const ReferenceEdit& e : g.edits) {
      const auto& a = e.args;
      if (!a.empty() && e.code <= 3 && !staysOneStatement(a.back())) goto malformed;
      switch (e.code) {
        case 0: {  // parent child parent flags
          if (a.size() < 2) goto malformed;
          mse::Node* child = nodeOf(a[0]);
          mse::Node* parent = nodeOf(a[1]);
          if (!child || !parent) { miss(!child ? a[0] : a[1]); break; }
          mse::Node* from = child->parents().empty() ? nullptr : child->parents()[0];
          std::string flags = a.size() > 2 ? a[2] : std::string("-s -r");
          if (!exec("parent " + flags + " " + q(a[0]) + " " + q(a[1]))) { miss(a[0]); break; }
          if (from && from->typeName() == "fosterParent" && !child->has(mse::kNodeReferenced))
            scene.fosterHome[child] = from;
          break;
        }
        case 1: {  // addAttr node longName shortName flags
          if (a.size() < 2) goto malformed;
          if (!nodeOf(a[0])) { miss(a[0]); break; }
          std::string names;
          if (a.size() >= 4) names = "-ln " + q(a[1]) + " -sn " + q(a[2]) + " ";
          if (!exec("addAttr " + names + a.back() + " " + q(a[0]))) miss(a[0] + "." + (a.size() > 1 ? a[1] : ""));
          break;
        }
        case 2: {  // setAttr node attr values
          if (a.size() < 3) goto malformed;
          if (!nodeOf(a[0])) { miss(a[0]); break; }
          if (!exec("setAttr " + q(a[0] + "." + a[1]) + " " + a[2])) miss(a[0] + "." + a[1]);
          break;
        }
        case 3: {  // connectAttr src dst flags
          if (a.size() < 2) goto malformed;
          if (!nodeOf(a[0]) || !nodeOf(a[1])) { miss(!nodeOf(a[0]) ? a[0] : a[1]); break; }
          const std::string flags = a.size() > 2 ? a[2] : std::string();
          if (!exec("connectAttr " + q(a[0]) + " " + q(a[1]) + (flags.empty() ? "" : " " + flags))) { miss(a[1]); break; }
          if (const mse::Connection* c = scene.connections().newest()) scene.referenceConnections[c->dst] = c->src;
          break;
        }
        case 4: {  // disconnectAttr src dst
          if (a.size() < 2) goto malformed;
          if (!nodeOf(a[0]) || !nodeOf(a[1])) { miss(!nodeOf(a[0]) ? a[0] : a[1]); break; }
          if (!exec("disconnectAttr " + q(a[0]) + " " + q(a[1]))) miss(a[1]);
          break;
        }
        case 5: {  // a connection of this file kept on a placeholder plug of the reference node
          if (a.size() < 3) goto malformed;
          ResolvedPlug real, holder;
          std::string why;
          if (!resolvePlug(run, a[1], real, &why) || !resolvePlug(run, a[2], holder, &why)) { miss(a[1]); break; }
          applyInstanceIndex(real);
          mse::PlugRef r{real.node, real.attr.path}, h{holder.node, holder.attr.path};
          if (const mse::PlugRef* src = scene.connections().sourceOf(h)) {
            const mse::PlugRef s = *src;
            if (scene.connect(s, r, true, &why)) scene.referenceConnections[r] = s;
          }
          for (const mse::PlugRef& d : scene.connections().destinationsOf(h)) scene.connect(r, d, true, &why);
          break;
        }
        case 7: {  // deleteAttr node attr
          if (a.size() < 2) goto malformed;
          mse::Node* n = nodeOf(a[0]);
          const mse::AttrDef* def = n ? n->findAttr(a[1]) : nullptr;
          if (!def || !def->has(mse::kAttrDynamic) || def->parent) { miss(a[0] + "." + a[1]); break; }
          mse::PlugPath p;
          p.push(def);
          for (const auto& c : scene.connections().connectionsUnder({n, p})) scene.connections().disconnect(c.src, c.dst);
          n->removeDynamicAttr(def);
          break;
        }
        default:
          ++unknown;
          break;
      }
      continue;
    malformed:
      ctx.report.warn(ctx.fileName + ": a reference edit of " + referenceNode + " (kind " + std::to_string(e.code) +
                      ") is malformed; skipped");
    }
  }
  scene.currentNode = nullptr;
  if (missing)
    ctx.report.warn(ctx.fileName + ": " + std::to_string(missing) + " reference edit(s) of " + referenceNode +
                    " name nodes or attributes that are not there (first: " + firstMissing + "); skipped");
  if (unknown)
    ctx.report.warn(ctx.fileName + ": " + std::to_string(unknown) + " reference edit(s) of " + referenceNode +
                    " are of a kind not applied here; skipped");
}

}  // namespace mel
