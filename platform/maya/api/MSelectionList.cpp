#include <maya/MSelectionList.h>

#include "ApiAccess.h"
#include "engine/AttrPathParse.h"

MSelectionList::MSelectionList() = default;
MSelectionList::MSelectionList(const MSelectionList& o) = default;
MSelectionList::~MSelectionList() = default;
MSelectionList& MSelectionList::operator=(const MSelectionList& o) = default;

MStatus MSelectionList::clear() {
  m_items.clear();
  return MS::kSuccess;
}

bool MSelectionList::isEmpty(MStatus* status) const {
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_items.empty();
}

unsigned int MSelectionList::length(MStatus* status) const {
  SKV_SET_STATUS(status, MS::kSuccess);
  return (unsigned int)m_items.size();
}

// A name, a DAG path, a glob pattern, or "node.attr" (a plug).
MStatus MSelectionList::addMatches(const MString& matchString) {
  mse::Scene& scene = MApiAccess::scene();
  const std::string& s = matchString.str();
  if (s.empty()) return MS::kInvalidParameter;
  std::string_view nodePart, attrPart;
  if (s.find_first_of("*?") == std::string::npos && mse::splitPlugName(s, nodePart, attrPart)) {
    mse::Node* n = scene.findNode(nodePart);
    mse::PlugPath p;
    if (!n || !resolvePlugName(*n, std::string(attrPart), p)) return MS::kInvalidParameter;
    Item it;
    it.isPlug = true;
    it.plug = MApiAccess::plug(n, p);
    it.node = MApiAccess::object(n);
    m_items.push_back(it);
    return MS::kSuccess;
  }
  std::vector<mse::Node*> found;
  std::vector<mse::Node*> chain;
  if (s.find('|') != std::string::npos && s.find_first_of("*?") == std::string::npos) {
    if (!scene.resolveDagPath(s, chain) || chain.empty()) return MS::kInvalidParameter;
    Item it;
    it.node = MApiAccess::object(chain.back());
    it.path = MApiAccess::path(chain);
    m_items.push_back(it);
    return MS::kSuccess;
  }
  found = scene.match(s);
  if (found.empty()) return MS::kInvalidParameter;
  for (mse::Node* n : found) {
    Item it;
    it.node = MApiAccess::object(n);
    if (n->type()->isDag()) it.path = MApiAccess::path(firstPath(n));
    m_items.push_back(it);
  }
  return MS::kSuccess;
}

#if SKV_API_AT_LEAST(201400)
MStatus MSelectionList::add(const MString& matchString, const bool) { return addMatches(matchString); }
#endif
#if SKV_API_BEFORE(201400)
MStatus MSelectionList::add(const MString& matchString) { return addMatches(matchString); }
#endif

MStatus MSelectionList::add(const MObject& object, const bool merge) {
  if (object.isNull()) return MS::kInvalidParameter;
  if (merge && hasItem(object)) return MS::kSuccess;
  Item it;
  it.node = object;
  if (mse::Node* n = MApiAccess::node(object))
    if (n->type()->isDag()) it.path = MApiAccess::path(firstPath(n));
  m_items.push_back(it);
  return MS::kSuccess;
}

MStatus MSelectionList::add(const MDagPath& path, const MObject& component, const bool) {
  if (!path.isValid()) return MS::kInvalidParameter;
  Item it;
  it.node = path.node();
  it.path = path;
  it.component = component;
  m_items.push_back(it);
  return MS::kSuccess;
}

MStatus MSelectionList::add(const MPlug& plug, const bool) {
  if (plug.isNull()) return MS::kInvalidParameter;
  Item it;
  it.isPlug = true;
  it.plug = plug;
  it.node = plug.node();
  m_items.push_back(it);
  return MS::kSuccess;
}

MStatus MSelectionList::remove(unsigned int index) {
  if (index >= m_items.size()) return MS::kInvalidParameter;
  m_items.erase(m_items.begin() + index);
  return MS::kSuccess;
}

MStatus MSelectionList::getDependNode(unsigned int index, MObject& depNode) const {
  if (index >= m_items.size() || m_items[index].node.isNull()) return MS::kInvalidParameter;
  depNode = m_items[index].node;
  return MS::kSuccess;
}

MStatus MSelectionList::getDagPath(unsigned int index, MDagPath& dagPath, MObject& component) const {
  if (index >= m_items.size() || !m_items[index].path.isValid()) return MS::kInvalidParameter;
  dagPath = m_items[index].path;
  component = m_items[index].component;
  return MS::kSuccess;
}

MStatus MSelectionList::getDagPath(unsigned int index, MDagPath& dagPath) const {
  MObject c;
  return getDagPath(index, dagPath, c);
}

MStatus MSelectionList::getPlug(unsigned int index, MPlug& plug) const {
  if (index >= m_items.size() || !m_items[index].isPlug) return MS::kInvalidParameter;
  plug = m_items[index].plug;
  return MS::kSuccess;
}

MStatus MSelectionList::getSelectionStrings(MStringArray& array) const {
  array.clear();
  for (const auto& it : m_items) {
    if (it.isPlug) array.append(it.plug.name());
    else if (it.path.isValid()) array.append(it.path.partialPathName());
    else if (mse::Node* n = MApiAccess::node(it.node)) array.append(MString(n->name()));
  }
  return MS::kSuccess;
}

bool MSelectionList::hasItem(const MObject& item, MStatus* status) const {
  SKV_SET_STATUS(status, MS::kSuccess);
  for (const auto& it : m_items)
    if (it.node == item) return true;
  return false;
}
