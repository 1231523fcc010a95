// Cameras, lights, locators and the nodes every scene has.
#include "SchemaBuild.h"
#include "Schemas.h"

namespace mse {
using namespace schema;

void declareSceneTypes() {
  NodeType* cam = type("camera", "shape", MFn::kCamera);
  add(cam, {boolean("renderable", "rnd", true), real("focalLength", "fl", 35),
            real("centerOfInterest", "coi", 5, DataKind::DoubleLinear),
            real("nearClipPlane", "ncp", 0.1, DataKind::DoubleLinear),
            real("farClipPlane", "fcp", 10000, DataKind::DoubleLinear), boolean("orthographic", "o"),
            real("orthographicWidth", "ow", 10, DataKind::DoubleLinear), text("imageName", "imn"),
            text("depthName", "den"), text("mask", "man"), real("horizontalFilmAperture", "hfa", 1.41732),
            real("verticalFilmAperture", "vfa", 0.94488), text("homeCommand", "hc"), real("focusDistance", "fd", 5, DataKind::DoubleLinear),
            triple("tumblePivot", "tp", DataKind::DoubleLinear), enumeration("filmFit", "ff", 1),
            real("cameraScale", "cs", 1), real("lensSqueezeRatio", "lsr", 1)});

  NodeType* light = type("light", "shape", MFn::kLight, true);
  add(light, {color("color", "cl", 1, 1, 1), real("intensity", "in", 1, DataKind::Float),
              boolean("useRayTraceShadows", "urs"), color("shadowColor", "sc"),
              boolean("emitDiffuse", "de", true), boolean("emitSpecular", "sn", true),
              output(color("lightData", "ltd"))});
  type("ambientLight", "light", MFn::kAmbientLight);
  NodeType* nal = type("nonAmbientLightShapeNode", "light", MFn::kNonAmbientLight, true);
  add(nal, {enumeration("decayRate", "de_")});
  NodeType* nel = type("nonExtendedLightShapeNode", "nonAmbientLightShapeNode", MFn::kNonExtendedLight, true);
  add(nel, {boolean("useDepthMapShadows", "dms"), integer("dmapResolution", "dr", 512)});
  type("pointLight", "nonExtendedLightShapeNode", MFn::kPointLight);
  type("directionalLight", "nonExtendedLightShapeNode", MFn::kDirectionalLight);
  NodeType* spot = type("spotLight", "nonExtendedLightShapeNode", MFn::kSpotLight);
  add(spot, {real("coneAngle", "ca", 0.69813170079773179, DataKind::DoubleAngle),
             real("penumbraAngle", "pa", 0, DataKind::DoubleAngle), real("dropoff", "dro")});
  type("areaLight", "nonExtendedLightShapeNode", MFn::kAreaLight);
  type("volumeLight", "nonExtendedLightShapeNode", MFn::kVolumeLight);

  NodeType* loc = type("locator", "shape", MFn::kLocator);
  add(loc, {triple("localPosition", "lp", DataKind::DoubleLinear),
            triple("localScale", "los", DataKind::DoubleLinear, 1.0)});
  type("distanceDimShape", "shape", MFn::kDistance);
  type("imagePlane", "shape", MFn::kImagePlane);
  type("implicitBox", "shape", MFn::kImplicitBox);
  type("follicle", "shape", MFn::kFollicle);

  NodeType* time = type("time", "node", MFn::kTime);
  add(time, {real("outTime", "o", 0, DataKind::Time), enumeration("timecodeProductionStart", "tps")});
  NodeType* rgl = type("renderGlobalsList", "node", MFn::kRenderGlobalsList);
  add(rgl, {message("renderGlobals", "rg", true), message("renderQuality", "rq", true),
            message("resolution", "r", true)});
  NodeType* rg = type("renderGlobals", "node", MFn::kRenderGlobals);
  add(rg, {text("currentRenderer", "ren", "mayaSoftware"), text("imageFilePrefix", "ifp"),
           enumeration("imageFormat", "if"), text("imfPluginKey", "imfkey"), real("startFrame", "fs", 1, DataKind::Time),
           real("endFrame", "ef", 10, DataKind::Time), message("resolution", "res")});
  NodeType* res = type("resolution", "node", MFn::kResolution);
  add(res, {integer("width", "w", 640), integer("height", "h", 480),
            real("deviceAspectRatio", "dar", 1.3333333, DataKind::Float), real("pixelAspect", "pa", 1, DataKind::Float)});
  auto listType = [](const char* name, int api, const char* ln, const char* sn) {
    NodeType* t = type(name, "node", api);
    add(t, {message(ln, sn, true)});
    return t;
  };
  NodeType* dsl = listType("defaultShaderList", MFn::kDefaultShaderList, "shaders", "s");
  (void)dsl;
  listType("defaultTextureList", MFn::kDefaultTextureList, "textures", "tx");
  listType("defaultRenderUtilityList", MFn::kDefaultRenderUtilityList, "utilities", "u");
  listType("defaultRenderingList", MFn::kDefaultRenderingList, "rendering", "r");
  listType("postProcessList", MFn::kPostProcessList, "postProcesses", "p");
  NodeType* ll = listType("lightList", MFn::kLightList, "lights", "l");
  add(ll, {message("lightsNames", "ln", true)});
  type("hwRenderGlobals", "node", MFn::kHwRenderGlobals);
  type("hardwareRenderingGlobals", "node", MFn::kHardwareRenderingGlobals);
  type("ikSystem", "node", MFn::kIkSystem);
  type("colorManagementGlobals", "node", MFn::kColorMgtGlobals);

  NodeType* lk = type("lightLinker", "node", MFn::kLightLink);
  add(lk, {makeCompound("link", "lnk", {message("light", "llnk"), message("object", "olnk")}, true),
           makeCompound("ignore", "ign", {message("lightIgnored", "lli"), message("objectIgnored", "oli")}, true),
           makeCompound("shadowLink", "slnk", {message("shadowLight", "sllk"), message("shadowObject", "solk")}, true),
           makeCompound("shadowIgnore", "sign", {message("shadowLightIgnored", "slli"), message("shadowObjectIgnored", "soli")}, true)});
  NodeType* dlm = type("displayLayerManager", "node", MFn::kDisplayLayerManager);
  add(dlm, {integer("currentDisplayLayer", "cdl"), data("displayLayerId", "dli", DataKind::Long, true)});
  NodeType* dl2 = type("displayLayer", "node", MFn::kDisplayLayer);
  add(dl2, {integer("identification", "id", 0, DataKind::Short), boolean("visibility", "v", true),
            enumeration("displayType", "dt"), integer("color", "c", 0, DataKind::Byte),
            output(message("drawInfo", "di"))});
  NodeType* rlm = type("renderLayerManager", "node", MFn::kRenderLayerManager);
  add(rlm, {integer("currentRenderLayer", "crl"), data("renderLayerId", "rlmi", DataKind::Short, true)});
  NodeType* rl = type("renderLayer", "node", MFn::kRenderLayer);
  add(rl, {integer("identification", "rlid", 0, DataKind::Short), boolean("renderable", "rndr", true),
           integer("displayOrder", "do", 0), makeCompound("adjustments", "adjs", {message("plug", "plg"), data("value", "val", DataKind::Generic)}, true)});
  NodeType* scr = type("script", "node", MFn::kScript);
  add(scr, {text("before", "b"), text("after", "a"), enumeration("scriptType", "st"),
            enumeration("sourceType", "stp")});
  NodeType* ref = type("reference", "node", MFn::kReference);
  add(ref, {data("edits", "ed", DataKind::OpaqueData), message("placeHolderList", "phl", true),
            text("fileNames", "fn_"), boolean("locked", "lk"),
            message("fosterParent", "fp"), message("sharedReference", "sr"), text("proxyTag", "ptag")});
  type("shapeEditorManager", "node", MFn::kDependencyNode);
  type("poseInterpolatorManager", "node", MFn::kDependencyNode);
  NodeType* uc = type("unitConversion", "node", MFn::kUnitConversion);
  add(uc, {data("input", "i", DataKind::Generic), output(data("output", "o", DataKind::Generic)),
           real("conversionFactor", "cf", 1)});
  type("dagPose", "node", MFn::kDagPose);
}

}  // namespace mse
