#include "MaWriter.h"

#include "NumberFormat.h"
#include "TextSink.h"
#include "ValueWriter.h"

#include "mel/PlugResolve.h"
#include "mel/Token.h"

#include "engine/FileFormat.h"
#include "engine/Scene.h"
#include "engine/UnitNames.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace ma {

namespace {

// Path of a DAG node through its first parents: "|a|b".
std::string dagPath(const mse::Node* n, const mse::Node* world) {
  std::vector<const mse::Node*> chain;
  for (const mse::Node* p = n; p && p != world; p = p->parents().empty() ? nullptr : p->parents()[0]) {
    chain.push_back(p);
    if (chain.size() > 4096) break;  // a cycle would be a database fault; never loop on it
  }
  std::string s;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    s += '|';
    s += (*it)->name();
  }
  return s;
}

// The name connectAttr and parent lines use: the short name when it is unique.
std::string nodeRef(const mse::Scene& scene, const mse::Node* n) {
  if (n->type()->isDag() && scene.nodesNamed(n->name()).size() > 1) return dagPath(n, scene.world());
  return n->name();
}

const char* attrTypeName(mse::DataKind k, bool& isData) {
  using K = mse::DataKind;
  isData = false;
  switch (k) {
    case K::Bool: return "bool"; case K::Byte: return "byte"; case K::Char: return "char";
    case K::Enum: return "enum"; case K::Short: return "short"; case K::Long: return "long";
    case K::Float: return "float"; case K::Double: return "double"; case K::DoubleLinear: return "doubleLinear";
    case K::DoubleAngle: return "doubleAngle"; case K::FloatLinear: return "floatLinear";
    case K::FloatAngle: return "floatAngle"; case K::Time: return "time"; case K::Message: return "message";
    case K::Compound: return "compound"; case K::Matrix: return "matrix"; case K::Float2: return "float2";
    case K::Float3: return "float3"; case K::Double2: return "double2"; case K::Double3: return "double3";
    case K::Double4: return "double4"; case K::Long2: return "long2"; case K::Long3: return "long3";
    case K::Short2: return "short2"; case K::Short3: return "short3"; case K::Generic: return "generic";
    default: isData = true; return nullptr;
  }
}

void writeAddAttr(std::string& out, const mse::AttrDef& d, const mse::AttrDef* parent) {
  out += "\taddAttr -ci true";
  if (d.has(mse::kAttrHidden)) out += " -h true";
  if (d.has(mse::kAttrKeyable)) out += " -k true";
  if (d.has(mse::kAttrUsedAsColor)) out += " -uac";
  if (d.array) out += " -m";
  out += " -sn ";
  mel::appendQuoted(out, d.shortName);
  out += " -ln ";
  mel::appendQuoted(out, d.longName);
  bool isData;
  const char* at = attrTypeName(d.kind, isData);
  if (!isData) {
    out += " -at ";
    mel::appendQuoted(out, at);
  } else {
    out += " -dt ";
    mel::appendQuoted(out, d.kind == mse::DataKind::OpaqueData && !d.typeName.empty() ? std::string_view(d.typeName)
                                                                                   : mse::dataKindName(d.kind));
  }
  if (d.kind == mse::DataKind::Compound) {
    out += " -nc ";
    appendInt(out, int64_t(d.children.size()));
  }
  if (!d.enumNames.empty()) {
    std::string en;
    for (size_t i = 0; i < d.enumNames.size(); ++i) {
      if (i) en += ':';
      en += d.enumNames[i];
      if (i < d.enumValues.size() && d.enumValues[i] != int(i)) { en += '='; en += std::to_string(d.enumValues[i]); }
    }
    out += " -en ";
    mel::appendQuoted(out, en);
  }
  if (d.hasMin) { out += " -min "; appendNumber(out, d.minValue); }
  if (d.hasMax) { out += " -max "; appendNumber(out, d.maxValue); }
  double dv;
  if (!mse::valueIsEmpty(d.defaultValue) && mse::valueAsDouble(d.defaultValue, dv) && dv != 0) {
    out += " -dv ";
    appendNumber(out, dv);
  }
  if (parent) {
    out += " -p ";
    mel::appendQuoted(out, parent->longName);
  }
  out += ";\n";
  for (const auto& c : d.children) writeAddAttr(out, *c, &d);
}

void writeNodeBody(TextSink& sink, const mse::Node& n, const WriteUnits& units, bool withUuid) {
  std::string& out = sink.text();
  if (withUuid) {
    out += "\trename -uid \"";
    out += n.uuidString();
    out += "\";\n";
  }
  for (const auto& d : n.dynamicAttrs())
    if (!mel::isImplicitAttr(*d)) writeAddAttr(out, *d, nullptr);
  for (const auto& [def, slot] : n.store().entries()) {
    mse::PlugPath p;
    p.push(def);
    writeSlot(sink, n, *def, p, slot, units);
  }
  for (const auto& raw : n.rawAttrs()) {
    out += "\tsetAttr ";
    mel::appendQuoted(out, raw.path);
    if (!raw.text.empty()) { out += ' '; out += raw.text; }
    out += ";\n";
  }
  for (const auto& st : n.plugStates()) {
    out += "\tsetAttr ";
    out += st.text;
    out += ' ';
    mel::appendQuoted(out, st.path);
    out += ";\n";
  }
  if (n.has(mse::kNodeLocked)) out += "\tlockNode -l 1 ;\n";
  sink.statementDone();
}

void writeCreate(TextSink& sink, const mse::Scene& scene, const mse::Node& n, const WriteUnits& units, bool uuid) {
  std::string& out = sink.text();
  out += "createNode ";
  out += n.typeName();
  if (n.has(mse::kNodeShared) || n.has(mse::kNodeStartup)) out += " -s";
  out += " -n ";
  mel::appendQuoted(out, n.name());
  if (!n.parents().empty() && n.parents()[0] != scene.world()) {
    const mse::Node* parent = n.parents()[0];
    // A node the file had under a fosterParent goes back there: the reference's parent
    // edit places it again on load.
    if (parent->has(mse::kNodeReferenced))
      if (auto f = scene.fosterHome.find(&n); f != scene.fosterHome.end() && f->second->alive()) parent = f->second;
    out += " -p ";
    mel::appendQuoted(out, nodeRef(scene, parent));
  }
  out += ";\n";
  writeNodeBody(sink, n, units, uuid);
}

std::string plugText(const mse::Scene& scene, const mse::PlugRef& p) {
  std::string s = nodeRef(scene, p.node);
  s += '.';
  s += p.path.text();
  return s;
}

std::string nowText() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %b %d, %Y %I:%M:%S %p", &tm);
  return buf;
}


void writeScene(TextSink& sink, const mse::Scene& scene, const std::string& fileName) {
  std::string& out = sink.text();
  const std::string version = mse::mayaVersionString();
  const bool uuids = mse::apiVersion() >= 201600;
  WriteUnits units;
  // The scene's working units stay, and values are written in them.
  std::string linear = "centimeter", angular = "degree";
  if (double cm = mse::cmPerLinearUnit(scene.linearUnit); cm > 0) { linear = scene.linearUnit; units.cmToLinear = 1 / cm; }
  if (double r = mse::radiansPerAngularUnit(scene.angularUnit); r > 0) { angular = scene.angularUnit; units.radiansToAngle = 1 / r; }
  out += "//Maya ASCII " + version + " scene\n";
  std::string base = fileName.substr(fileName.find_last_of('/') == std::string::npos ? 0 : fileName.find_last_of('/') + 1);
  out += "//Name: " + base + "\n";
  out += "//Last modified: " + nowText() + "\n";
  out += "//Codeset: UTF-8\n";
  // References first: their nodes come from their files, not from this one.
  for (const auto& l : scene.referenceLines.depthInfo) out += "file " + l + ";\n";
  for (const auto& l : scene.referenceLines.references) out += "file " + l + ";\n";
  out += "requires maya \"" + version + "\";\n";
  for (const auto& r : scene.requirements) {
    if (r.name == "maya") continue;
    out += "requires";
    for (const auto& t : r.nodeTypes) { out += " -nodeType "; mel::appendQuoted(out, t); }
    for (const auto& t : r.dataTypes) { out += " -dataType "; mel::appendQuoted(out, t); }
    out += ' ';
    mel::appendQuoted(out, r.name);
    out += ' ';
    mel::appendQuoted(out, r.version);
    out += ";\n";
  }
  out += "currentUnit -l " + linear + " -a " + angular + " -t " +
         (scene.timeUnit.empty() ? std::string("film") : scene.timeUnit) + ";\n";
  for (const auto& [k, v] : mse::fileInfoForSave(scene)) {
    out += "fileInfo ";
    mel::appendQuoted(out, k);
    out += ' ';
    mel::appendQuoted(out, v);
    out += ";\n";
  }
  const std::vector<mse::Node*> nodes = scene.nodes();
  // DAG nodes depth first under their first parent, parents before children.
  std::vector<const mse::Node*> stack;
  std::vector<const mse::Node*> instanced;
  const auto& top = scene.world()->children();
  for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back(*it);
  // Nodes a parent edit took out of a fosterParent are written under it, after it.
  std::unordered_map<const mse::Node*, std::vector<const mse::Node*>> fostered;
  for (const auto& [child, fp] : scene.fosterHome)
    if (child->alive() && fp->alive() && !child->parents().empty() && child->parents()[0]->has(mse::kNodeReferenced))
      fostered[fp].push_back(child);
  std::unordered_set<const mse::Node*> written;
  while (!stack.empty()) {
    const mse::Node* n = stack.back();
    stack.pop_back();
    if (!written.insert(n).second) continue;
    const bool own = !n->has(mse::kNodeReferenced);
    if (own && !n->has(mse::kNodeDefault)) writeCreate(sink, scene, *n, units, uuids);
    if (own && n->parents().size() > 1) instanced.push_back(n);
    const auto& kids = n->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (!(*it)->parents().empty() && (*it)->parents()[0] == n && !(!own && scene.fosterHome.count(*it)))
        stack.push_back(*it);
    if (auto f = fostered.find(n); f != fostered.end())
      for (const mse::Node* c : f->second) stack.push_back(c);
  }
  for (const mse::Node* n : instanced) {
    for (size_t i = 1; i < n->parents().size(); ++i) {
      out += "parent -s -nc -r -add ";
      mel::appendQuoted(out, dagPath(n, scene.world()));
      out += ' ';
      mel::appendQuoted(out, nodeRef(scene, n->parents()[i]));
      out += ";\n";
    }
  }
  for (const mse::Node* n : nodes) {
    if (n == scene.world() || n->type()->isDag() || n->has(mse::kNodeDefault) || n->has(mse::kNodeReferenced)) continue;
    writeCreate(sink, scene, *n, units, uuids);
  }
  for (const mse::Node* n : nodes) {
    if (n == scene.world() || !n->has(mse::kNodeDefault)) continue;
    TextSink body;  // default nodes are small; a select line only when there is a body
    writeNodeBody(body, *n, units, false);
    if (body.text().empty()) continue;
    out += "select -ne :" + n->name() + ";\n";
    out += body.text();
    sink.statementDone();
  }
  for (const auto& c : scene.connections().all()) {
    if (!c.src.node || !c.dst.node || c.src.node == scene.world() || c.dst.node == scene.world()) continue;
    if (scene.madeByReference(c)) continue;  // made again when the references load
    out += "connectAttr ";
    mel::appendQuoted(out, plugText(scene, c.src));
    out += ' ';
    mel::appendQuoted(out, plugText(scene, c.dst));
    out += ";\n";
    sink.statementDone();
  }
  out += "// End of " + base + "\n";
}

}  // namespace

std::string sceneToMayaAscii(const mse::Scene& scene, const std::string& fileName) {
  TextSink sink;
  writeScene(sink, scene, fileName);
  return std::move(sink.text());
}

bool writeMayaAscii(const mse::Scene& scene, const std::string& path, mse::Report& report) {
  // Through a save's temporary file, the file is still named for where it goes.
  const std::string& name = mse::savingAs().empty() ? path : mse::savingAs();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) {
    report.error(name + ": cannot write the file");
    return false;
  }
  TextSink sink(f.get());
  writeScene(sink, scene, name);
  if (!sink.flush() || std::fflush(f.get()) != 0) {
    report.error(name + ": write failed");
    return false;
  }
  return std::fclose(f.release()) == 0 || (report.error(name + ": write failed"), false);
}

}  // namespace ma
