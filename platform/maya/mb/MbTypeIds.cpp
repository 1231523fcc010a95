#include "MbTypeIds.h"

#include "IffTag.h"

#include <unordered_map>

namespace mse::mb {

namespace {

struct TypeId {
  const char* id;
  const char* name;
};

// Ids confirmed by node names shared between the binary and ASCII scenes of the corpus,
// plus the common ones named by public descriptions of the format.
constexpr TypeId kTypes[] = {
    {"XFRM", "transform"},         {"DCAM", "camera"},           {"DMSH", "mesh"},
    {"NCRV", "nurbsCurve"},        {"NSRF", "nurbsSurface"},     {"JOIN", "joint"},
    {"SPTL", "spotLight"},         {"DIRL", "directionalLight"}, {"AMBL", "ambientLight"},
    {"LOCT", "locator"},           {"SHAD", "shadingEngine"},    {"DMTI", "materialInfo"},
    {"RBLN", "blinn"},             {"RLAM", "lambert"},          {"RPHO", "phong"},
    {"RSSH", "surfaceShader"},     {"RTFT", "file"},             {"RPL2", "place2dTexture"},
    {"RTRA", "ramp"},              {"RTLE", "leather"},          {"RTWD", "wood"},
    {"RECH", "envChrome"},         {"RPRJ", "projection"},       {"GPID", "groupId"},
    {"GRPP", "groupParts"},        {"OBST", "objectSet"},        {"FSCL", "skinCluster"},
    {"FPOS", "dagPose"},           {"FMPT", "tweak"},            {"FBLS", "blendShape"},
    {"NCRC", "makeNurbCircle"},    {"RLLK", "lightLinker"},      {"DPLM", "displayLayerManager"},
    {"DSPL", "displayLayer"},      {"RNLM", "renderLayerManager"}, {"RNDL", "renderLayer"},
    {"SCRP", "script"},            {"SDML", "shapeEditorManager"}, {"PSDM", "poseInterpolatorManager"},
    {"PCUB", "polyCube"},          {"PSPH", "polySphere"},       {"PMES", "polyPlane"},
    {"PCYL", "polyCylinder"},      {"PCYP", "polyCylProj"},      {"PEXF", "polyExtrudeFace"},
    {"PMAC", "polyMapCut"},        {"PPLP", "polyPlanarProj"},   {"PSEM", "polyMapSewMove"},
    {"PSOE", "polySoftEdge"},      {"PSPR", "polySplitRing"},    {"PTUV", "polyTweakUV"},
    {"PTWK", "polyTweak"},         {"PCRE", "polyCreateFace"},   {"PMIR", "polyMirror"},
    {"PAUP", "polyAutoProj"},      {"PSPL", "polySplit"},        {"DECT", "deleteComponent"},
    {"DPAR", "parentConstraint"},  {"DPVC", "poleVectorConstraint"}, {"DSCC", "scaleConstraint"},
    {"KEFF", "ikEffector"},        {"KHDL", "ikHandle"},         {"KRPS", "ikRPsolver"},
    {"APBL", "pairBlend"},         {"BRSH", "brush"},            {"DHPV", "hyperView"},
    {"HYPL", "hyperLayout"},       {"HYPR", "hyperGraphInfo"},   {"DIPL", "imagePlane"},
    {"SWH3", "tripleShadingSwitch"}, {"USBG", "useBackground"},  {"PCTA", "animCurveTA"},
    {"PCTL", "animCurveTL"},       {"PCTU", "animCurveTU"},      {"PCUU", "animCurveUU"},
};

struct Tables {
  std::unordered_map<uint32_t, std::string_view> byId;
  std::unordered_map<std::string_view, uint32_t> byName;
  Tables() {
    for (const auto& t : kTypes) {
      uint32_t id = uint32_t(uint8_t(t.id[0])) << 24 | uint32_t(uint8_t(t.id[1])) << 16 |
                    uint32_t(uint8_t(t.id[2])) << 8 | uint32_t(uint8_t(t.id[3]));
      byId.emplace(id, t.name);
      byName.emplace(t.name, id);
    }
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

constexpr std::string_view kPlaceholder = "mbType_";

}  // namespace

std::string_view typeNameOfId(uint32_t id) {
  auto it = tables().byId.find(id);
  return it == tables().byId.end() ? std::string_view() : it->second;
}

uint32_t idOfTypeName(std::string_view name) {
  auto it = tables().byName.find(name);
  return it == tables().byName.end() ? 0 : it->second;
}

std::string placeholderTypeName(uint32_t id) { return std::string(kPlaceholder) + tagText(id); }

uint32_t idOfPlaceholder(std::string_view name) {
  if (name.substr(0, kPlaceholder.size()) != kPlaceholder) return 0;
  std::string_view rest = name.substr(kPlaceholder.size());
  if (rest.size() == 4) {
    uint32_t id = 0;
    for (char c : rest) id = id << 8 | uint8_t(c);
    return id;
  }
  if (rest.size() == 10 && rest.substr(0, 2) == "0x") {
    uint32_t id = 0;
    for (char c : rest.substr(2)) {
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return 0;
      id = id << 4 | uint32_t(d);
    }
    return id;
  }
  return 0;
}

}  // namespace mse::mb
