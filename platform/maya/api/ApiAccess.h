#pragma once
// The bridge between the public API classes and the engine.
#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include "engine/Node.h"
#include "engine/PlugPath.h"
#include "engine/Scene.h"

#include <memory>
#include <vector>

struct MApiAccess {
  // Nodes
  static mse::Node* node(const MObject& o);  // null unless a live node of the current scene
  // The node reference itself, and whether an object refers to that node (no locking).
  static std::weak_ptr<mse::Node> nodeRef(const MObject& o) { return o.m_node; }
  static bool sameNode(const MObject& o, const std::weak_ptr<mse::Node>& ref) {
    return o.m_kind == MObject::kNodeRef && !o.m_node.owner_before(ref) && !ref.owner_before(o.m_node);
  }
  static MObject object(const mse::Node* n);
  // Typed data and components
  static mse::DataPtr data(const MObject& o);
  static MObject object(const mse::DataPtr& d);
  // Attributes
  static const mse::AttrDef* attr(const MObject& o);
  static MObject attrObject(const mse::Node* owner, const mse::AttrDef* a);
  // Another attribute with the same owner as an attribute object.
  static MObject relatedAttr(const MObject& like, const mse::AttrDef* a) {
    MObject o = like;
    o.m_attr = a;
    return a ? o : MObject();
  }
  // Plugs
  static bool plugRef(const MPlug& p, mse::PlugRef& out);  // false for a null/dead plug
  static MPlug plug(const mse::Node* n, const mse::PlugPath& path);
  static MPlug plug(const mse::PlugRef& r) { return plug(r.node, r.path); }
  // DAG paths (root-most first, world excluded)
  static bool chain(const MDagPath& p, std::vector<mse::Node*>& out);  // false if invalid
  static MDagPath path(const std::vector<mse::Node*>& chain);
  static MDagPath worldPath();
  // All paths to a node, in instance order.
  static void allPaths(const mse::Node* n, std::vector<std::vector<mse::Node*>>& out, size_t limit = 100000);

  static mse::Scene& scene() { return mse::currentScene(); }
};

inline std::string toStd(const MString& s) { return s.str(); }
inline MString toM(const std::string& s) { return MString(s); }

// Plug lookup by name on a node ("tx", "uvst[0].uvsn"), as findPlug does.
bool resolvePlugName(const mse::Node& node, const std::string& name, mse::PlugPath& out);
// A DAG path's full name ("|a|b"); the world's is "".
std::string fullPathName(const std::vector<mse::Node*>& chain);
// Shortest unique name: the node name when unique, else enough trailing path.
std::string partialPathName(const std::vector<mse::Node*>& chain);
// First path to a node (through first parents).
std::vector<mse::Node*> firstPath(const mse::Node* n);
