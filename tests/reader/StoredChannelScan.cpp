#include "StoredChannelScan.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace skvtest {

namespace {

std::string LastName(std::string path) {
  const size_t bar = path.rfind('|');
  if (bar != std::string::npos) path = path.substr(bar + 1);
  if (!path.empty() && path[0] == ':') path = path.substr(1);
  return path;
}

// Double-quoted words, with \" and \\ undone.
std::vector<std::string> QuotedWords(const std::string& text) {
  std::vector<std::string> words;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    std::string word;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      word += text[i];
    }
    words.push_back(word);
  }
  return words;
}

long long FlagValue(const std::string& line, const char* flag) {
  const std::string f = std::string(" ") + flag + " ";
  const size_t at = line.find(f);
  return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + f.size());
}

// "a.uvst[2].uvsp[0:249]" style: the index after `prefix[` or -1.
int IndexAfter(const std::string& attribute, const std::string& prefix) {
  if (attribute.compare(0, prefix.size() + 1, prefix + "[") != 0) return -1;
  return std::atoi(attribute.c_str() + prefix.size() + 1);
}

// One past the last index of a trailing "[a:b]" or "[b]", or -1 without one.
long long RangeEnd(const std::string& attribute) {
  if (attribute.empty() || attribute.back() != ']') return -1;
  const size_t open = attribute.rfind('[');
  const std::string range = attribute.substr(open + 1, attribute.size() - open - 2);
  const size_t colon = range.find(':');
  return std::atoll(range.c_str() + (colon == std::string::npos ? 0 : colon + 1)) + 1;
}

long long ComponentFaces(const std::vector<std::string>& words) {
  long long faces = 0;
  for (const std::string& w : words) {
    if (w.rfind("f[", 0) != 0) continue;
    const std::string range = w.substr(2, w.size() - 3);
    const size_t colon = range.find(':');
    if (range == "*") return -1;  // all faces
    const long long a = std::atoll(range.c_str());
    const long long b = colon == std::string::npos ? a : std::atoll(range.c_str() + colon + 1);
    faces += b - a + 1;
  }
  return faces;
}

// The mc records of outer loops: per colour set index, the colour ids given.
void CountColouredCorners(const std::string& faces, std::map<int, std::vector<long long>>& ids) {
  std::istringstream in(faces);
  std::string token;
  bool outer = false;
  while (in >> token) {
    if (token == "f") {
      outer = true;
    } else if (token == "h") {
      outer = false;
    } else if (token == "mc" && outer) {
      int set = 0, n = 0;
      in >> set >> n;
      for (int k = 0; k < n; ++k) {
        long long id = -1;
        in >> id;
        ids[set].push_back(id);
      }
    }
  }
}

}  // namespace

bool ScanStoredChannels(const std::filesystem::path& file, StoredChannelMap& meshes, StoredShading& shading) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  meshes.clear();
  shading = StoredShading();
  std::string current, currentType;
  StoredChannels* mesh = nullptr;
  std::map<StoredChannels*, std::string> faceText;
  std::map<std::string, StoredChannels*> byShape;  // shape name -> mesh (last one of that name)
  std::string line, statement;
  bool inFaces = false;
  while (std::getline(in, line)) {
    if (inFaces) {
      faceText[mesh] += " " + line;
      if (line.find(';') != std::string::npos) inFaces = false;
      continue;
    }
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    statement = line.substr(start);
    const auto words = QuotedWords(statement);
    if (statement.rfind("createNode ", 0) == 0) {
      std::istringstream s(statement);
      std::string keyword;
      s >> keyword >> currentType;
      std::string name, parent;
      const size_t n = statement.find("-n \""), p = statement.find("-p \"");
      if (n != std::string::npos) name = QuotedWords(statement.substr(n))[0];
      if (p != std::string::npos) parent = QuotedWords(statement.substr(p))[0];
      current = name;
      shading.nodeTypes[name] = currentType;
      mesh = nullptr;
      if (currentType == "mesh") {
        mesh = &meshes[{LastName(parent), name}];
        byShape[name] = mesh;
      }
    } else if (statement.rfind("select ", 0) == 0) {
      current.clear();
      mesh = nullptr;
    } else if (statement.rfind("setAttr ", 0) == 0 && !words.empty()) {
      const std::string& attribute = words[0];
      if (currentType == "file" && attribute == ".ftn" && words.size() > 2) shading.fileNames[current] = words[2];
      if (!mesh) continue;
      int k;
      if ((k = IndexAfter(attribute, ".uvst")) >= 0) {
        if (attribute.find(".uvsn") != std::string::npos && words.size() > 2) mesh->uvSets[k].name = words[2];
        if (attribute.find(".uvsp") != std::string::npos)
          mesh->uvSets[k].count = std::max({mesh->uvSets[k].count, RangeEnd(attribute), FlagValue(statement, "-s")});
      } else if ((k = IndexAfter(attribute, ".clst")) >= 0) {
        if (attribute.find(".clsn") != std::string::npos && words.size() > 2) mesh->colorSets[k].name = words[2];
        if (attribute.find(".clsp") != std::string::npos)
          mesh->colorSets[k].count = std::max({mesh->colorSets[k].count, RangeEnd(attribute), FlagValue(statement, "-s")});
      } else if (attribute.rfind(".iog[0].og[", 0) == 0 && attribute.find(".gcl") != std::string::npos) {
        mesh->groupFaces[std::atoi(attribute.c_str() + 11)] = ComponentFaces(words);
      } else if (attribute.rfind(".fc", 0) == 0 && statement.find("polyFaces") != std::string::npos) {
        faceText[mesh] += " " + statement.substr(statement.find("polyFaces") + 10);
        inFaces = statement.find(';') == std::string::npos;
      }
    } else if (statement.rfind("connectAttr ", 0) == 0 && words.size() >= 2) {
      const std::string& source = words[0];
      const std::string& destination = words[1];
      const size_t sd = source.find('.'), dd = destination.find('.');
      if (sd == std::string::npos || dd == std::string::npos) continue;
      const std::string sourceNode = LastName(source.substr(0, sd)), sourceAttr = source.substr(sd + 1);
      const std::string destNode = LastName(destination.substr(0, dd)), destAttr = destination.substr(dd + 1);
      if (destAttr == "dsm" || destAttr == "dagSetMembers") {
        auto found = byShape.find(sourceNode);
        if (found == byShape.end() || source.find('|') != std::string::npos) continue;  // instances apart
        if (sourceAttr == "iog" || sourceAttr == "iog[0]" || sourceAttr == "instObjGroups") {
          found->second->memberships.push_back({destNode, true, 0});
        } else if (sourceAttr.rfind("iog.og[", 0) == 0 || sourceAttr.rfind("iog[0].og[", 0) == 0) {
          const int group = std::atoi(sourceAttr.c_str() + sourceAttr.find("og[") + 3);
          auto& m = *found->second;
          m.memberships.push_back({destNode, false, m.groupFaces.count(group) ? m.groupFaces[group] : -2});
        }
      } else if (destAttr == "ss" || destAttr == "surfaceShader") {
        shading.setShader[destNode] = sourceNode;
      } else if ((destAttr == "c" || destAttr == "color") && (sourceAttr == "oc" || sourceAttr == "outColor")) {
        shading.colourFile[destNode] = sourceNode;
      }
    }
  }
  // Every scene has these, connected without the file saying so.
  shading.setShader.emplace("initialShadingGroup", "lambert1");
  shading.nodeTypes.emplace("lambert1", "lambert");
  for (auto& [m, text] : faceText) {
    std::map<int, std::vector<long long>> ids;
    CountColouredCorners(text, ids);
    for (auto& [set, list] : ids) {
      auto found = m->colorSets.find(set);
      if (found == m->colorSets.end()) continue;
      for (long long id : list)
        if (id >= 0 && id < found->second.count) ++found->second.coloured;
    }
  }
  return true;
}

}  // namespace skvtest
