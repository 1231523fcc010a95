#pragma once
// Pull evaluation of plugs: connected inputs are read from their sources, computed outputs
// from compute functions registered per node type (the geometry evaluator registers its
// polygon creators and history nodes here). Results are cached per scene change.
#include "PlugPath.h"
#include "Value.h"

#include <functional>
#include <memory>
#include <string_view>

namespace mse {

class Scene;
class Node;
struct MeshData;

class EvalContext {
 public:
  explicit EvalContext(Scene& scene) : m_scene(scene) {}
  Scene& scene() { return m_scene; }
  // The value of an input plug of `node`: its source's value when connected, else stored.
  Value input(Node& node, const PlugPath& plug);
  Value input(Node& node, std::string_view attrName);
  // An input as mesh geometry (null when it yields none).
  std::shared_ptr<const MeshData> inputMesh(Node& node, std::string_view attrName);

 private:
  Scene& m_scene;
};

// Computes `plug` of `node` into out; false when it cannot (the plug then reads as empty).
using ComputeFn = std::function<bool(EvalContext& ctx, Node& node, const PlugPath& plug, Value& out)>;

// Registers the compute function of a node type (replacing any earlier one).
void registerCompute(std::string_view typeName, ComputeFn fn);
const ComputeFn* findCompute(std::string_view typeName);

// The value of a plug as the dependency graph sees it: connected plugs are pulled from
// their source, outputs with a compute function are computed. A cycle yields an empty
// value (never a hang). Cached until the scene next changes.
Value evaluate(Scene& scene, Node& node, const PlugPath& plug);

// The value a plug takes in the evaluated scene, for readers of transform channels: pulled
// through its incoming connection, or its children's, when it has one (joints solved by
// an IK handle take the solved rotation); exactly the stored value otherwise.
Value drivenValue(const Node& node, const PlugPath& plug);

// The geometry of a mesh shape: from history when "inMesh" is connected, else from the
// shape's own attributes; vertex tweaks ("pt") applied. Never null (an empty mesh at worst).
std::shared_ptr<const MeshData> meshGeometry(Scene& scene, Node& meshShape);

}  // namespace mse
