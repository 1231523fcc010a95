// Node types of construction history that the evaluator computes: the polygon creators,
// the polygon modifiers, the component plumbing and the deformers, with the attributes
// files set on them (long and short names, defaults).
#include "engine/SchemaBuild.h"
#include "engine/Schemas.h"

namespace mse {
using namespace schema;

void declareModellingTypes();  // ModellingSchemas.cpp

namespace {

AttrDefPtr matrix(const char* ln, const char* sn, bool array = false) {
  return makeAttr(ln, sn, DataKind::Matrix, array);
}
AttrDefPtr float3Array(const char* ln, const char* sn, const char* x, const char* xs, const char* y,
                       const char* ys, const char* z, const char* zs) {
  return makeTuple(ln, sn, DataKind::Float3, {{x, xs}, {y, ys}, {z, zs}}, true);
}
AttrDefPtr double2(const char* ln, const char* sn, double d0 = 0, double d1 = 0) {
  std::string l(ln), s(sn);
  std::string l0 = l + "0", l1 = l + "1", s0 = s + "0", s1 = s + "1";
  auto a = makeTuple(ln, sn, DataKind::Double2, {{l0.c_str(), s0.c_str()}, {l1.c_str(), s1.c_str()}});
  a->defaultValue = tuple(d0, d1, 0, 0, 2);
  return a;
}

void declarePolyBases() {
  NodeType* base = type("polyBase", "node", MFn::kDependencyNode, true);
  add(base, {output(data("output", "out", DataKind::Mesh))});
  type("polyCreator", "polyBase", MFn::kPolyCreator, true);
  NodeType* prim = type("polyPrimitive", "polyCreator", MFn::kPolyPrimitive, true);
  add(prim, {withDefault(triple("axis", "ax", DataKind::Double), tuple(0, 1, 0)),
             boolean("paramWarp", "pw", true), integer("heightBaseline", "hb", 0)});
  NodeType* mod = type("polyModifier", "polyBase", MFn::kPolyModifier, true);
  add(mod, {data("inputPolymesh", "ip", DataKind::Mesh),
            data("inputComponents", "ics", DataKind::ComponentList),
            boolean("useOldPolyArchitecture", "uopa"), data("cachedInMesh", "cim", DataKind::Mesh)});
  NodeType* world = type("polyModifierWorld", "polyModifier", MFn::kPolyModifier, true);
  add(world, {matrix("inputMatrix", "ix"), boolean("worldSpace", "ws", true),
              matrix("manipMatrix", "mp")});
  NodeType* uv = type("polyModifierUV", "polyModifierWorld", MFn::kPolyModifier, true);
  add(uv, {text("uvSetName", "uvs")});
}

void declarePrimitives() {
  NodeType* cube = type("polyCube", "polyPrimitive", MFn::kPolyCube);
  add(cube, {real("width", "w", 1, DataKind::DoubleLinear), real("height", "h", 1, DataKind::DoubleLinear),
             real("depth", "d", 1, DataKind::DoubleLinear), integer("subdivisionsWidth", "sw", 1),
             integer("subdivisionsHeight", "sh", 1), integer("subdivisionsDepth", "sd", 1),
             integer("createUVs", "cuv", 3)});
  NodeType* plane = type("polyPlane", "polyPrimitive", MFn::kPolyPlane);
  add(plane, {real("width", "w", 1, DataKind::DoubleLinear), real("height", "h", 1, DataKind::DoubleLinear),
              integer("subdivisionsWidth", "sw", 10), integer("subdivisionsHeight", "sh", 10),
              integer("createUVs", "cuv", 1)});
  NodeType* sphere = type("polySphere", "polyPrimitive", MFn::kPolySphere);
  add(sphere, {real("radius", "r", 1, DataKind::DoubleLinear), integer("subdivisionsAxis", "sa", 20),
               integer("subdivisionsHeight", "sh", 20), integer("createUVs", "cuv", 2)});
  NodeType* cyl = type("polyCylinder", "polyPrimitive", MFn::kPolyCylinder);
  add(cyl, {real("radius", "r", 1, DataKind::DoubleLinear), real("height", "h", 2, DataKind::DoubleLinear),
            integer("subdivisionsAxis", "sa", 20), integer("subdivisionsHeight", "sh", 1),
            integer("subdivisionsCaps", "sc", 0), boolean("roundCap", "rcp"),
            integer("createUVs", "cuv", 2)});
  NodeType* cone = type("polyCone", "polyPrimitive", MFn::kPolyCone);
  add(cone, {real("radius", "r", 1, DataKind::DoubleLinear), real("height", "h", 2, DataKind::DoubleLinear),
             integer("subdivisionsAxis", "sa", 20), integer("subdivisionsHeight", "sh", 1),
             integer("subdivisionsCap", "sc", 0), boolean("roundCap", "rcp"),
             integer("createUVs", "cuv", 2)});
  NodeType* torus = type("polyTorus", "polyPrimitive", MFn::kPolyTorus);
  add(torus, {real("radius", "r", 1, DataKind::DoubleLinear),
              real("sectionRadius", "sr", 0.5, DataKind::DoubleLinear),
              real("twist", "tw", 0, DataKind::DoubleAngle), integer("subdivisionsAxis", "sa", 20),
              integer("subdivisionsHeight", "sh", 20), integer("createUVs", "cuv", 1)});
}

void declareModifiers() {
  NodeType* tweak = type("polyTweak", "polyModifier", MFn::kPolyTweak);
  add(tweak, {float3Array("tweak", "tk", "tweakX", "tx", "tweakY", "ty", "tweakZ", "tz")});
  NodeType* tweakUV = type("polyTweakUV", "polyModifier", MFn::kPolyTweakUV);
  add(tweakUV, {makeTuple("uvTweak", "uvtk", DataKind::Float2, {{"uvTweakU", "tu"}, {"uvTweakV", "tv"}}, true),
                text("uvSetName", "uvs")});
  NodeType* merge = type("polyMergeVert", "polyModifierWorld", MFn::kPolyModifier);
  add(merge, {real("distance", "d", 0.01, DataKind::DoubleLinear), boolean("texture", "tx", true),
              boolean("alwaysMergeTwoVertices", "am"),
              data("mergeToComponents", "mtc", DataKind::ComponentList)});
  type("polyTriangulate", "polyModifier", MFn::kPolyModifier);
  NodeType* soft = type("polySoftEdge", "polyModifierWorld", MFn::kPolyModifier);
  add(soft, {real("angle", "a", 0.52359877559829882, DataKind::DoubleAngle)});  // 30 degrees
  NodeType* normal = type("polyNormal", "polyModifier", MFn::kPolyModifier);
  add(normal, {enumeration("normalMode", "nm"), boolean("userNormalMode", "unm")});
  type("polyMapCut", "polyModifier", MFn::kPolyModifier);
  type("polyMapSew", "polyModifier", MFn::kPolyModifier);
  NodeType* sewMove = type("polyMapSewMove", "polyModifier", MFn::kPolyModifier);
  add(sewMove, {integer("numberFaces", "nf", 10), boolean("limitPieceSize", "lps"), text("uvSetName", "uvs")});

  NodeType* planar = type("polyPlanarProj", "polyModifierUV", MFn::kPolyModifier);
  add(planar, {triple("projectionCenter", "pc", DataKind::DoubleLinear), triple("rotate", "ro", DataKind::DoubleAngle),
               double2("projectionScale", "ps", 1, 1), matrix("cameraMatrix", "cam"), boolean("isPerspective", "per"),
               real("projectionWidth", "pw", 1), real("projectionHeight", "ph", 1),
               double2("imageCenter", "ic", 0.5, 0.5), double2("imageScale", "is", 1, 1),
               real("rotationAngle", "ra", 0, DataKind::DoubleAngle)});
  NodeType* cylProj = type("polyCylProj", "polyModifierUV", MFn::kPolyModifier);
  add(cylProj, {triple("projectionCenter", "pc", DataKind::DoubleLinear), triple("rotate", "ro", DataKind::DoubleAngle),
                double2("projectionScale", "ps", 180, 1), real("radius", "r", 1, DataKind::DoubleLinear),
                double2("imageCenter", "ic", 0.5, 0.5), double2("imageScale", "is", 1, 1),
                real("rotationAngle", "ra", 0, DataKind::DoubleAngle), boolean("seamCorrect", "sc", true)});
  NodeType* sphProj = type("polySphProj", "polyModifierUV", MFn::kPolyModifier);
  add(sphProj, {triple("projectionCenter", "pc", DataKind::DoubleLinear), triple("rotate", "ro", DataKind::DoubleAngle),
                double2("projectionScale", "ps", 180, 90), real("radius", "r", 1, DataKind::DoubleLinear),
                double2("imageCenter", "ic", 0.5, 0.5), double2("imageScale", "is", 1, 1),
                real("rotationAngle", "ra", 0, DataKind::DoubleAngle), boolean("seamCorrect", "sc", true)});
  NodeType* autoProj = type("polyAutoProj", "polyModifierUV", MFn::kPolyModifier);
  add(autoProj, {triple("scale", "s", DataKind::Double, 1.0), triple("translate", "t", DataKind::DoubleLinear),
                 triple("rotate", "ro", DataKind::DoubleAngle), real("percentageSpace", "ps", 0.2, DataKind::Float),
                 enumeration("layout", "l", 2), integer("planes", "p", 6), boolean("optimize", "o", true),
                 enumeration("layoutMethod", "lm"), boolean("skipIntersect", "si"),
                 boolean("createNewMap", "cm"), integer("scaleMode", "sc", 1)});
  NodeType* layout = type("polyLayoutUV", "polyModifierUV", MFn::kPolyModifier);
  add(layout, {boolean("flipReversed", "fr", true), enumeration("layout", "l", 2),
               real("percentageSpace", "ps", 0, DataKind::Float), enumeration("scale", "sc", 1),
               enumeration("rotateForBestFit", "rbf"), enumeration("layoutMethod", "lm")});

  // Unfolding and optimising solvers: only their place in the history matters here.
  for (const char* t : {"polyOptUvs", "Unfold3DUnfold", "Unfold3DOptimize"}) type(t, "polyModifierUV", MFn::kPolyModifier);
  NodeType* mapDel = type("polyMapDel", "polyModifier", MFn::kPolyModifier);
  add(mapDel, {text("uvSetName", "uvs")});
  NodeType* npv = type("polyNormalPerVertex", "polyModifier", MFn::kPolyModifier);
  auto vfnl = makeCompound("vertexFaceNormal", "vfnl",
                           {makeTuple("vertexFaceNormalXYZ", "fnxy", DataKind::Float3,
                                      {{"vertexFaceNormalX", "fnx"}, {"vertexFaceNormalY", "fny"}, {"vertexFaceNormalZ", "fnz"}})},
                           true);
  auto vn = makeCompound("vertexNormal", "vn",
                         {makeTuple("vertexNormalXYZ", "nxyz", DataKind::Float3,
                                    {{"vertexNormalX", "nx"}, {"vertexNormalY", "ny"}, {"vertexNormalZ", "nz"}}),
                          vfnl},
                         true);
  add(npv, {makeCompound("normalPerVertex", "npvx", {vn})});
  NodeType* ccs = type("createColorSet", "node", MFn::kDependencyNode);
  add(ccs, {data("inputGeometry", "ig", DataKind::Mesh), output(data("outputGeometry", "og", DataKind::Mesh)),
            text("colorSetName", "colos", "colorSet1"), boolean("clamped", "clam"),
            enumeration("representation", "rprt", 4)});
  NodeType* cpv = type("polyColorPerVertex", "polyModifier", MFn::kPolyModifier);
  auto vfcl = makeCompound("vertexFaceColor", "vfcl",
                           {makeTuple("vertexFaceColorRGB", "frgb", DataKind::Float3,
                                      {{"vertexFaceColorR", "vfcr"}, {"vertexFaceColorG", "vfcg"}, {"vertexFaceColorB", "vfcb"}}),
                            real("vertexFaceAlpha", "vfal", 1, DataKind::Float)},
                           true);
  auto vclr = makeCompound("colorPerVertex", "vclr",
                           {makeTuple("vertexColorRGB", "vrgb", DataKind::Float3,
                                      {{"vertexColorR", "vxcr"}, {"vertexColorG", "vxcg"}, {"vertexColorB", "vxcb"}}),
                            real("vertexAlpha", "vxal", 1, DataKind::Float), vfcl},
                           true);
  add(cpv, {vclr, text("colorSetName", "cn"), boolean("clamped", "clam"),
            enumeration("representation", "rprt", 4)});
}

void declarePlumbing() {
  // groupParts is declared with the geometry types; the components it takes out of its
  // group belong to its history role.
  NodeType* gp = type("groupParts", "node", MFn::kGroupParts);
  add(gp, {data("inputRemoveComponent", "irc", DataKind::ComponentList)});
  NodeType* sep = type("polySeparate", "node", MFn::kPolySeparate);
  add(sep, {data("inputPoly", "ip", DataKind::Mesh), output(data("output", "out", DataKind::Mesh, true)),
            integer("inCount", "ic", 0)});
  NodeType* unite = type("polyUnite", "polyCreator", MFn::kPolyUnite);
  add(unite, {data("inputPoly", "ip", DataKind::Mesh, true), matrix("inputMat", "im", true),
              enumeration("mergeUVSets", "muv", 1), boolean("centerPivot", "cp")});
  NodeType* del = type("deleteComponent", "node", MFn::kDependencyNode);
  add(del, {data("deleteComponents", "dc", DataKind::ComponentList), data("inputGeometry", "ig", DataKind::Generic),
            output(data("outputGeometry", "og", DataKind::Generic)), boolean("useOldPolyArchitecture", "uopa")});
  NodeType* xg = type("transformGeometry", "node", MFn::kTransformGeometry);
  add(xg, {matrix("transform", "txf"), boolean("invertTransform", "itf"), enumeration("freezeNormals", "fn"),
           data("inputGeometry", "ig", DataKind::Generic), output(data("outputGeometry", "og", DataKind::Generic))});
}

void declareDeformers() {
  NodeType* filter = type("geometryFilter", "node", MFn::kGeometryFilt, true);
  auto input = makeCompound("input", "ip",
                            {data("inputGeometry", "ig", DataKind::Generic), integer("groupId", "gi")}, true);
  add(filter, {input, output(data("outputGeometry", "og", DataKind::Generic, true)),
               real("envelope", "en", 1, DataKind::Float), data("originalGeometry", "orggeom", DataKind::Generic, true)});

  NodeType* tweak = type("tweak", "geometryFilter", MFn::kTweak);
  auto cp = makeCompound("plist", "pl",
                         {float3Array("controlPoints", "cp", "xValue", "xv", "yValue", "yv", "zValue", "zv")}, true);
  auto vl = makeCompound("vlist", "vl",
                         {float3Array("vertex", "vt", "xVertex", "vx", "yVertex", "vy", "zVertex", "vz")}, true);
  add(tweak, {boolean("relativeTweak", "rtw", true), cp, vl});

  NodeType* skin = type("skinCluster", "geometryFilter", MFn::kSkinClusterFilter);
  auto wl = makeCompound("weightList", "wl", {makeAttr("weights", "w", DataKind::Double, true)}, true);
  add(skin, {wl, matrix("bindPreMatrix", "pm", true), matrix("matrix", "ma", true), matrix("geomMatrix", "gm"),
             makeAttr("dropoff", "dpf", DataKind::Double, true), makeAttr("lockWeights", "lw", DataKind::Bool, true),
             boolean("maintainMaxInfluences", "mmi"), integer("maxInfluences", "mi", 5), integer("bindMethod", "bm", 1),
             enumeration("normalizeWeights", "nw", 1), enumeration("skinningMethod", "skm"),
             boolean("useComponents", "uc"), boolean("useComponentsMatrix", "ucm"),
             makeAttr("blendWeights", "bw", DataKind::Double, true),
             makeTuple("influenceColor", "ifcl", DataKind::Float3,
                       {{"influenceColorR", "ifcr"}, {"influenceColorG", "ifcg"}, {"influenceColorB", "ifcb"}}, true),
             message("bindPose", "bp"), message("paintTrans", "ptt"), data("paintWeights", "ptw", DataKind::DoubleArray),
             data("baseDirty", "bsd", DataKind::Bool)});

  NodeType* blend = type("blendShape", "geometryFilter", MFn::kBlendShape);
  auto iti = makeCompound("inputTargetItem", "iti",
                          {data("inputGeomTarget", "igt", DataKind::Generic),
                           data("inputPointsTarget", "ipt", DataKind::PointArray),
                           data("inputComponentsTarget", "ict", DataKind::ComponentList)},
                          true);
  auto itg = makeCompound("inputTargetGroup", "itg",
                          {iti, makeAttr("targetWeights", "tw", DataKind::Float, true)}, true);
  auto it = makeCompound("inputTarget", "it",
                         {itg, makeAttr("baseWeights", "bw", DataKind::Float, true),
                          real("sculptInbetweenWeight", "siw", 1, DataKind::Float)},
                         true);
  auto tgdt = makeCompound("targetDirectory", "tgdt",
                           {text("directoryName", "dtn"), boolean("directoryVisibility", "dtv", true),
                            boolean("directoryParentVisibility", "dpvs", true)},
                           true);
  add(blend, {makeAttr("weight", "w", DataKind::Float, true), it, boolean("topologyCheck", "tc", true),
              integer("midLayerId", "mlid"), integer("midLayerParent", "mlpr"),
              makeAttr("pendingPlugs", "pndr", DataKind::Long, true),
              makeAttr("targetVisibility", "tgvs", DataKind::Bool, true),
              makeAttr("targetParentVisibility", "tpvs", DataKind::Bool, true), tgdt});
}

void declareHistoryTypes() {
  declarePolyBases();
  declarePrimitives();
  declareModifiers();
  declarePlumbing();
  declareDeformers();
  declareModellingTypes();
}

const bool kRegistered = (addSchemaHook(&declareHistoryTypes), true);

}  // namespace
}  // namespace mse
