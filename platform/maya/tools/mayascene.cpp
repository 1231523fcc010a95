// mayascene info FILE      JSON summary of the scene in FILE
// mayascene save IN OUT    open IN, save OUT (.mb: Maya binary, else Maya ASCII)
#include "engine/FileFormat.h"
#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// JSON string with invalid UTF-8 replaced by U+FFFD.
void jsonString(std::string& out, std::string_view s) {
  out += '"';
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
          if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
          } else {
            out += char(c);
          }
      }
      ++i;
      continue;
    }
    size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    bool ok = len && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) ok = ((unsigned char)s[i + k] & 0xC0) == 0x80;
    if (ok) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  out += '"';
}

void meshPaths(const mse::Node* n, std::string prefix, std::vector<std::string>& out, int depth) {
  if (depth > 512) return;
  for (const mse::Node* c : n->children()) {
    std::string p = prefix + "|" + c->name();
    if (c->type()->isA("mesh")) out.push_back(p);
    meshPaths(c, p, out, depth + 1);
  }
}

void stringList(std::string& out, const std::vector<std::string>& v) {
  out += '[';
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ", ";
    jsonString(out, v[i]);
  }
  out += ']';
}

int info(const std::string& path) {
  mse::Report report;
  bool ok = mse::openSceneFile(path, report);
  const mse::Scene& scene = mse::currentScene();
  std::string out = "{\"version\": ";
  jsonString(out, ok ? scene.fileVersion : std::string());
  out += ", \"nodes\": {";
  std::map<std::string, int> counts;
  std::vector<std::string> meshes;
  if (ok) {
    for (const mse::Node* n : scene.nodes())
      if (n != scene.world()) ++counts[n->typeName()];
    meshPaths(scene.world(), "", meshes, 0);
  }
  bool first = true;
  for (const auto& [t, c] : counts) {
    if (!first) out += ", ";
    first = false;
    jsonString(out, t);
    out += ": " + std::to_string(c);
  }
  out += "}, \"connections\": " + std::to_string(ok ? scene.connections().size() : 0);
  out += ", \"meshes\": ";
  stringList(out, meshes);
  // Each reference: its node, namespace, the path as written, where it was found.
  out += ", \"references\": [";
  if (ok)
    for (size_t i = 0; i < scene.references.size(); ++i) {
      const mse::FileReference& r = scene.references[i];
      out += i ? ", {\"node\": " : "{\"node\": ";
      jsonString(out, r.referenceNode);
      out += ", \"namespace\": ";
      jsonString(out, r.ns);
      out += ", \"path\": ";
      jsonString(out, r.pathAsWritten);
      out += ", \"found\": ";
      jsonString(out, r.resolvedPath);
      out += ", \"depth\": " + std::to_string(r.depth);
      out += r.loaded ? ", \"loaded\": true" : ", \"loaded\": false";
      out += ", \"nodes\": " + std::to_string(r.nodes.size()) + "}";
    }
  out += ']';
  out += ", \"warnings\": ";
  stringList(out, report.warnings);
  out += ", \"errors\": ";
  stringList(out, report.errors);
  // Messages beyond the ones kept, counted per kind.
  out += ", \"suppressed\": [";
  for (size_t i = 0; i < report.suppressed.size(); ++i) {
    const auto& s = report.suppressed[i];
    if (i) out += ", ";
    out += "{\"kind\": ";
    jsonString(out, s.kind);
    out += s.error ? ", \"severity\": \"error\"" : ", \"severity\": \"warning\"";
    out += ", \"count\": " + std::to_string(s.count) + "}";
  }
  out += "]}\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (!ok) {
    for (const auto& e : report.errors) std::fprintf(stderr, "mayascene: %s\n", e.c_str());
    if (report.errors.empty()) std::fprintf(stderr, "mayascene: %s: cannot open the scene\n", path.c_str());
  }
  return ok ? 0 : 1;
}

int save(const std::string& in, const std::string& out) {
  mse::Report report;
  if (!mse::openSceneFile(in, report)) {
    for (const auto& e : report.errors) std::fprintf(stderr, "mayascene: %s\n", e.c_str());
    if (report.errors.empty()) std::fprintf(stderr, "mayascene: %s: cannot open the scene\n", in.c_str());
    return 1;
  }
  const bool binary = out.size() >= 3 && out.compare(out.size() - 3, 3, ".mb") == 0;
  mse::Report saveReport;
  if (!mse::saveSceneFile(out, binary ? "mayaBinary" : "mayaAscii", saveReport)) {
    for (const auto& e : saveReport.errors) std::fprintf(stderr, "mayascene: %s\n", e.c_str());
    if (saveReport.errors.empty()) std::fprintf(stderr, "mayascene: %s: cannot save the scene\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  if (argc == 3 && std::string(argv[1]) == "info") return info(argv[2]);
  if (argc == 4 && std::string(argv[1]) == "save") return save(argv[2], argv[3]);
  std::fprintf(stderr, "usage: mayascene info FILE\n       mayascene save IN OUT\n");
  return 2;
}
