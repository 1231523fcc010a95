#include <maya/MDGModifier.h>

#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>

#include "ApiAccess.h"

#include <functional>
#include <type_traits>

// Each edit knows how to apply and revert itself; doIt applies in order and, when one
// fails, reverts the ones already applied so the batch is all or nothing.
struct MDGModifier::Op {
  std::function<MStatus()> apply;
  std::function<void()> revert;
};

namespace {
bool plugRefOf(const MObject& node, const MObject& attr, mse::PlugRef& out) {
  out.node = MApiAccess::node(node);
  const mse::AttrDef* a = MApiAccess::attr(attr);
  if (!out.node || !a) return false;
  out.path = mse::PlugPath();
  return out.path.push(a);
}
}  // namespace

MDGModifier::MDGModifier() = default;
MDGModifier::~MDGModifier() = default;

MObject MDGModifier::createNode(const MString& type, MStatus* status) {
  MFnDependencyNode fn;
  MStatus st;
  MObject o = fn.create(type, &st);
  SKV_SET_STATUS(status, st);
  if (!st) return MObject();
  auto op = std::make_unique<Op>();
  op->apply = [] { return MStatus(MS::kSuccess); };
  op->revert = [o] {
    if (mse::Node* n = MApiAccess::node(o)) MApiAccess::scene().deleteNode(n);
  };
  m_ops.push_back(std::move(op));
  return o;
}

MStatus MDGModifier::deleteNode(const MObject& node) {
  if (!MApiAccess::node(node)) return MS::kInvalidParameter;
  auto op = std::make_unique<Op>();
  op->apply = [node]() -> MStatus {
    mse::Node* n = MApiAccess::node(node);
    return n && MApiAccess::scene().deleteNode(n) ? MS::kSuccess : MS::kFailure;
  };
  op->revert = [] {};  // a deleted node is gone; deletion goes last in a batch
  m_ops.push_back(std::move(op));
  return MS::kSuccess;
}

MStatus MDGModifier::renameNode(const MObject& node, const MString& newName) {
  mse::Node* n = MApiAccess::node(node);
  if (!n) return MS::kInvalidParameter;
  auto op = std::make_unique<Op>();
  auto old = std::make_shared<std::string>();
  op->apply = [node, newName, old]() -> MStatus {
    mse::Node* m = MApiAccess::node(node);
    if (!m) return MS::kFailure;
    *old = m->name();
    return MApiAccess::scene().rename(m, newName.str()).empty() ? MS::kFailure : MS::kSuccess;
  };
  op->revert = [node, old] {
    if (mse::Node* m = MApiAccess::node(node)) MApiAccess::scene().rename(m, *old);
  };
  m_ops.push_back(std::move(op));
  return MS::kSuccess;
}

MStatus MDGModifier::connect(const MPlug& source, const MPlug& dest) {
  mse::PlugRef s, d;
  if (!MApiAccess::plugRef(source, s) || !MApiAccess::plugRef(dest, d)) return MS::kInvalidParameter;
  auto op = std::make_unique<Op>();
  op->apply = [s, d]() -> MStatus {
    std::string why;
    if (MApiAccess::scene().connect(s, d, false, &why)) return MS::kSuccess;
    MGlobal::displayError(MString("connect: ") + MString(why));
    return MS::kFailure;
  };
  op->revert = [s, d] {
    MApiAccess::scene().connections().disconnect(s, d);
    MApiAccess::scene().changed();
  };
  m_ops.push_back(std::move(op));
  return MS::kSuccess;
}

MStatus MDGModifier::connect(const MObject& sourceNode, const MObject& sourceAttr,
                             const MObject& destNode, const MObject& destAttr) {
  mse::PlugRef s, d;
  if (!plugRefOf(sourceNode, sourceAttr, s) || !plugRefOf(destNode, destAttr, d)) return MS::kInvalidParameter;
  return connect(MApiAccess::plug(s), MApiAccess::plug(d));
}

MStatus MDGModifier::disconnect(const MPlug& source, const MPlug& dest) {
  mse::PlugRef s, d;
  if (!MApiAccess::plugRef(source, s) || !MApiAccess::plugRef(dest, d)) return MS::kInvalidParameter;
  auto op = std::make_unique<Op>();
  op->apply = [s, d]() -> MStatus {
    mse::Scene& scene = MApiAccess::scene();
    if (!scene.connections().disconnect(s, d)) return MS::kFailure;
    scene.changed();
    return MS::kSuccess;
  };
  op->revert = [s, d] { MApiAccess::scene().connect(s, d, false, nullptr); };
  m_ops.push_back(std::move(op));
  return MS::kSuccess;
}

MStatus MDGModifier::disconnect(const MObject& sourceNode, const MObject& sourceAttr,
                                const MObject& destNode, const MObject& destAttr) {
  mse::PlugRef s, d;
  if (!plugRefOf(sourceNode, sourceAttr, s) || !plugRefOf(destNode, destAttr, d)) return MS::kInvalidParameter;
  return disconnect(MApiAccess::plug(s), MApiAccess::plug(d));
}

#define SKV_VALUE_OP(NAME, T)                                                     \
  MStatus MDGModifier::NAME(const MPlug& plug, T value) {                         \
    if (plug.isNull()) return MS::kInvalidParameter;                              \
    auto op = std::make_unique<Op>();                                             \
    auto old = std::make_shared<std::remove_cv_t<std::remove_reference_t<T>>>(); \
    op->apply = [plug, value, old]() -> MStatus {                                 \
      MPlug p = plug;                                                             \
      p.getValue(*old);                                                           \
      return p.setValue(value);                                                   \
    };                                                                            \
    op->revert = [plug, old] {                                                    \
      MPlug p = plug;                                                             \
      p.setValue(*old);                                                           \
    };                                                                            \
    m_ops.push_back(std::move(op));                                               \
    return MS::kSuccess;                                                          \
  }

SKV_VALUE_OP(newPlugValueInt, int)
SKV_VALUE_OP(newPlugValueFloat, float)
SKV_VALUE_OP(newPlugValueDouble, double)
SKV_VALUE_OP(newPlugValueBool, bool)
SKV_VALUE_OP(newPlugValueString, const MString&)
#undef SKV_VALUE_OP

MStatus MDGModifier::commandToExecute(const MString& command) {
  auto op = std::make_unique<Op>();
  op->apply = [command] { return MGlobal::executeCommand(command); };
  op->revert = [] {};
  m_ops.push_back(std::move(op));
  return MS::kSuccess;
}

MStatus MDGModifier::doIt() {
  std::vector<std::unique_ptr<Op>> applied;
  for (auto& op : m_ops) {
    MStatus st = op->apply();
    if (!st) {
      for (auto it = applied.rbegin(); it != applied.rend(); ++it) (*it)->revert();
      m_ops.clear();
      return st;
    }
    applied.push_back(std::move(op));
  }
  m_ops.clear();
  for (auto& op : applied) m_done.push_back(std::move(op));
  return MS::kSuccess;
}

MStatus MDGModifier::undoIt() {
  for (auto it = m_done.rbegin(); it != m_done.rend(); ++it) (*it)->revert();
  m_done.clear();
  return MS::kSuccess;
}
