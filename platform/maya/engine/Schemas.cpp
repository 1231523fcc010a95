#include "Schemas.h"

#include "NodeType.h"

#include <vector>

namespace mse {

namespace {
std::vector<SchemaHook>& hooks() {
  static std::vector<SchemaHook> h;
  return h;
}
bool& declared() {
  static bool d = false;
  return d;
}
}  // namespace

void addSchemaHook(SchemaHook hook) {
  hooks().push_back(hook);
  if (declared()) {
    hook();
    TypeRegistry::instance().finish();
  }
}

void ensureSchemas() {
  if (declared()) return;
  declared() = true;
  TypeRegistry::instance().beginBuild();
  declareCoreTypes();
  declareGeometryTypes();
  declareShadingTypes();
  declareSceneTypes();
  for (SchemaHook h : hooks()) h();
  TypeRegistry::instance().finish();
}

}  // namespace mse
