// The nodes of a new scene.
#include "AttrPathParse.h"
#include "Scene.h"

namespace mse {

namespace {
struct DefaultNode {
  const char* type;
  const char* name;
};
// Addressed by files with "select -ne :name" or as ":name" connection targets.
const DefaultNode kDefaults[] = {
    {"time", "time1"},
    {"partition", "renderPartition"},
    {"renderGlobalsList", "renderGlobalsList1"},
    {"renderGlobals", "defaultRenderGlobals"},
    {"resolution", "defaultResolution"},
    {"defaultShaderList", "defaultShaderList1"},
    {"defaultTextureList", "defaultTextureList1"},
    {"defaultRenderUtilityList", "defaultRenderUtilityList1"},
    {"defaultRenderingList", "defaultRenderingList1"},
    {"postProcessList", "postProcessList1"},
    {"lightList", "lightList1"},
    {"objectSet", "defaultLightSet"},
    {"objectSet", "defaultObjectSet"},
    {"objectSet", "defaultLastHiddenSet"},    // 2020 and later
    {"objectSet", "defaultHideFaceDataSet"},
    {"shadingEngine", "initialShadingGroup"},
    {"shadingEngine", "initialParticleSE"},
    {"materialInfo", "initialMaterialInfo"},
    {"lambert", "lambert1"},
    {"standardSurface", "standardSurface1"},
    {"openPBRSurface", "openPBR_shader1"},
    {"hwRenderGlobals", "hardwareRenderGlobals"},
    {"hardwareRenderingGlobals", "hardwareRenderingGlobals"},
    {"hwRenderGlobals", "defaultHardwareRenderGlobals"},
    {"ikSystem", "ikSystem"},
    {"colorManagementGlobals", "defaultColorMgtGlobals"},
    {"partition", "characterPartition"},
};

PlugRef plugOf(Node* n, const char* attr) {
  PlugRef r;
  ParsedAttrPath p;
  if (n && parseAttrPath(*n, attr, p, nullptr)) {
    r.node = n;
    r.path = p.path;
  }
  return r;
}
}  // namespace

void Scene::addDefaultNodes(bool full) {
  for (const auto& d : kDefaults) {
    const NodeType* t = findNodeType(d.type);
    if (t) createNodeRaw(t, d.name, nullptr, kNodeDefault);
  }
  // Startup cameras: files recreate them with "createNode -s", which reuses these.
  struct Cam {
    const char* xf;
    const char* shape;
    double t[3], r[3];
    bool ortho;
  };
  const double kHalfPi = 1.5707963267948966;
  const Cam cams[] = {
      {"persp", "perspShape", {28, 21, 28}, {-0.47, 0.785398, 0}, false},
      {"top", "topShape", {0, 1000.1, 0}, {-kHalfPi, 0, 0}, true},
      {"front", "frontShape", {0, 0, 1000.1}, {0, 0, 0}, true},
      {"side", "sideShape", {1000.1, 0, 0}, {0, kHalfPi, 0}, true},
  };
  const NodeType* xt = findNodeType("transform");
  const NodeType* ct = findNodeType("camera");
  for (const auto& c : cams) {
    Node* x = createNodeRaw(xt, c.xf, nullptr, kNodeShared | kNodeStartup);
    Node* s = createNodeRaw(ct, c.shape, x, kNodeShared | kNodeStartup);
    Tuple t;
    t.n = 3;
    for (int i = 0; i < 3; ++i) t.v[i] = c.t[i];
    x->setValue(plugOf(x, "t").path, t);
    for (int i = 0; i < 3; ++i) t.v[i] = c.r[i];
    x->setValue(plugOf(x, "r").path, t);
    x->setValue(plugOf(x, "v").path, false);
    s->setValue(plugOf(s, "v").path, false);
    if (c.ortho) s->setValue(plugOf(s, "o").path, true);
  }
  Node* sg = findNode("initialShadingGroup");
  Node* psg = findNode("initialParticleSE");
  Node* lam = findNode("lambert1");
  Node* part = findNode("renderPartition");
  Node* mi = findNode("initialMaterialInfo");
  Node* dsl = findNode("defaultShaderList1");
  if (sg && lam) {
    m_connections.connect(plugOf(lam, "oc"), plugOf(sg, "ss"));
    m_connections.connect(plugOf(sg, "pa").path.empty() ? PlugRef() : PlugRef{sg, plugOf(sg, "pa").path.withIndex(0)},
                          PlugRef{part, plugOf(part, "st").path.withIndex(0)});
    if (psg) {
      m_connections.connect(plugOf(lam, "oc"), plugOf(psg, "ss"));
      m_connections.connect(PlugRef{psg, plugOf(psg, "pa").path.withIndex(0)},
                            PlugRef{part, plugOf(part, "st").path.withIndex(1)});
    }
    if (mi) {
      m_connections.connect(plugOf(sg, "msg"), plugOf(mi, "sg"));
      m_connections.connect(plugOf(lam, "msg"), plugOf(mi, "m"));
    }
    if (dsl) m_connections.connect(plugOf(lam, "msg"), PlugRef{dsl, plugOf(dsl, "s").path.withIndex(0)});
  }
  if (Node* sgn = sg) sgn->setValue(plugOf(sgn, "ro").path, true);
  if (psg) psg->setValue(plugOf(psg, "ro").path, true);
  if (!full) return;
  // What a new scene has beyond that; files recreate these themselves.
  Node* linker = createNodeRaw(findNodeType("lightLinker"), "lightLinker1", nullptr, kNodeShared);
  (void)linker;
  Node* dlm = createNodeRaw(findNodeType("displayLayerManager"), "layerManager", nullptr, 0);
  Node* dl = createNodeRaw(findNodeType("displayLayer"), "defaultLayer", nullptr, 0);
  Node* rlm = createNodeRaw(findNodeType("renderLayerManager"), "renderLayerManager", nullptr, 0);
  Node* rl = createNodeRaw(findNodeType("renderLayer"), "defaultRenderLayer", nullptr, 0);
  m_connections.connect(PlugRef{dlm, plugOf(dlm, "dli").path.withIndex(0)}, plugOf(dl, "id"));
  m_connections.connect(PlugRef{rlm, plugOf(rlm, "rlmi").path.withIndex(0)}, plugOf(rl, "rlid"));
  if (Node* drl = findNode("defaultRenderingList1"))
    m_connections.connect(plugOf(rl, "msg"), PlugRef{drl, plugOf(drl, "r").path.withIndex(0)});
}

}  // namespace mse
