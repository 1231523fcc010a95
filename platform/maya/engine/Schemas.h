#pragma once
// The built-in node types and their attributes.

namespace mse {

// Declares every built-in type once (idempotent, thread-unsafe: called at start-up).
void ensureSchemas();

// Schema groups, one file each.
void declareCoreTypes();      // node, dagNode, transform, joint, shapes, world, defaults
void declareGeometryTypes();  // mesh, nurbsSurface, nurbsCurve, subdiv, groupId, groupParts
void declareShadingTypes();   // sets, shading engine, lambert family, file, place2d, uvChooser
void declareSceneTypes();     // cameras, lights, locators, default scene nodes
// Schema declarations of the geometry evaluator's node types (polyCube ...) are made by
// eval/ through TypeRegistry before finish(); it calls this hook list.
using SchemaHook = void (*)();
void addSchemaHook(SchemaHook hook);

}  // namespace mse
