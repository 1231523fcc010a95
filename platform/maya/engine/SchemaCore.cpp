// node, dagNode, world, transform, joint and the abstract shape types.
#include "SchemaBuild.h"
#include "Schemas.h"

namespace mse {
using namespace schema;

void declareCoreTypes() {
  NodeType* node = type("node", "", MFn::kDependencyNode, true);
  add(node, {message("message", "msg"), boolean("caching", "cch"),
             integer("isHistoricallyInteresting", "ihi", 2, DataKind::Byte),
             enumeration("nodeState", "nds"), boolean("frozen", "fzn"),
             text("binMembership", "bnm")});

  NodeType* unknown = type("unknown", "node", MFn::kUnknown);
  (void)unknown;

  NodeType* dag = type("dagNode", "node", MFn::kDagNode, true);
  auto og = makeCompound("objectGroups", "og",
                         {data("objectGrpCompList", "gcl", DataKind::ComponentList),
                          integer("objectGroupId", "gid"),
                          integer("objectGrpColor", "gco", 0, DataKind::Short)},
                         true);
  auto iog = makeCompound("instObjGroups", "iog", {og}, true);
  auto cog = makeCompound("compObjectGroups", "cog", {integer("compObjectGroupId", "cgid")}, true);
  auto ciog = makeCompound("compInstObjGroups", "ciog", {cog}, true);
  auto drawOverride = makeCompound(
      "drawOverride", "do",
      {enumeration("overrideDisplayType", "ovdt"), enumeration("overrideLevelOfDetail", "ovlod"),
       boolean("overrideShading", "ovs", true), boolean("overrideTexturing", "ovt", true),
       boolean("overridePlayback", "ovp", true), boolean("overrideEnabled", "ove"),
       boolean("overrideVisibility", "ovv", true), boolean("hideOnPlayback", "hpb"),
       boolean("overrideRGBColors", "ovrgbf"), integer("overrideColor", "ovc", 0, DataKind::Byte),
       color("overrideColorRGB", "ovrgb")});
  auto rlio = makeCompound("renderLayerInfo", "rlio",
                           {integer("renderLayerId", "rli", 0, DataKind::Short),
                            boolean("renderLayerRenderable", "rlr"),
                            integer("renderLayerColor", "rlc", 0, DataKind::Byte)},
                           true);
  add(dag, {boolean("visibility", "v", true), boolean("intermediateObject", "io"),
            boolean("template", "tmp"), boolean("ghosting", "gh"), iog, ciog,
            boolean("useObjectColor", "uoc"), integer("objectColor", "oc", 0, DataKind::Short),
            color("wireColorRGB", "wfcc"), drawOverride, boolean("lodVisibility", "lodv", true),
            boolean("hiddenInOutliner", "hio"), rlio,
            output(data("worldMatrix", "wm", DataKind::Matrix, true)),
            output(data("worldInverseMatrix", "wim", DataKind::Matrix, true)),
            output(data("parentMatrix", "pm", DataKind::Matrix, true)),
            output(data("parentInverseMatrix", "pim", DataKind::Matrix, true)),
            output(data("matrix", "m", DataKind::Matrix)),
            output(data("inverseMatrix", "im", DataKind::Matrix)),
            output(triple("boundingBoxMin", "bbmn", DataKind::Double3)),
            output(triple("boundingBoxMax", "bbmx", DataKind::Double3))});

  type("world", "dagNode", MFn::kWorld);
  type("unknownDag", "dagNode", MFn::kUnknownDag);
  // Holds the nodes a file parents under nodes of a reference until that reference loads.
  type("fosterParent", "unknownDag", MFn::kUnknownDag);

  NodeType* xf = type("transform", "dagNode", MFn::kTransform);
  add(xf, {triple("translate", "t", DataKind::DoubleLinear),
           triple("rotate", "r", DataKind::DoubleAngle),
           triple("scale", "s", DataKind::Double, 1.0),
           withDefault(makeTuple("shear", "sh", DataKind::Double3,
                                 {{"shearXY", "shxy"}, {"shearXZ", "shxz"}, {"shearYZ", "shyz"}}),
                       tuple(0, 0, 0)),
           enumeration("rotateOrder", "ro"), triple("rotatePivot", "rp", DataKind::DoubleLinear),
           triple("rotatePivotTranslate", "rpt", DataKind::DoubleLinear),
           triple("scalePivot", "sp", DataKind::DoubleLinear),
           triple("scalePivotTranslate", "spt", DataKind::DoubleLinear),
           triple("rotateAxis", "ra", DataKind::DoubleAngle), boolean("inheritsTransform", "it", true),
           boolean("displayHandle", "dh"), boolean("displayScalePivot", "dsp"),
           boolean("displayRotatePivot", "drp"), boolean("displayLocalAxis", "dla"),
           triple("selectHandle", "hdl", DataKind::DoubleLinear),
           enumeration("rotationInterpolation", "roi", 1), boolean("showManipDefault", "smd"),
           data("xformMatrix", "xm", DataKind::Matrix),
           triple("minTransLimit", "mntl", DataKind::DoubleLinear, -1.0),
           triple("maxTransLimit", "mxtl", DataKind::DoubleLinear, 1.0),
           triple("minRotLimit", "mnrl", DataKind::DoubleAngle, -6.2831853071795862),
           triple("maxRotLimit", "mxrl", DataKind::DoubleAngle, 6.2831853071795862),
           triple("minScaleLimit", "mnsl", DataKind::Double, -1.0),
           triple("maxScaleLimit", "mxsl", DataKind::Double, 1.0),
           boolean("offsetParentMatrixEnabled", "opme")});
  type("unknownTransform", "transform", MFn::kUnknownTransform);

  NodeType* joint = type("joint", "transform", MFn::kJoint);
  add(joint, {triple("jointOrient", "jo", DataKind::DoubleAngle),
              triple("inverseScale", "is", DataKind::Double, 1.0),
              boolean("segmentScaleCompensate", "ssc", true), data("bindPose", "bps", DataKind::Matrix),
              triple("preferredAngle", "pa", DataKind::DoubleAngle),
              triple("stiffness", "st", DataKind::Double),
              enumeration("drawStyle", "ds"), real("radius", "radi", 1.0),
              enumeration("side", "sd"), enumeration("type", "typ"), text("otherType", "otp", "jaw"),
              boolean("drawLabel", "dl"), boolean("jointTypeX", "jtx", true),
              boolean("jointTypeY", "jty", true), boolean("jointTypeZ", "jtz", true),
              text("jointOrientType", "jot", "xyz")});

  type("ikEffector", "transform", MFn::kIkEffector);
  type("ikHandle", "transform", MFn::kIkHandle);
  NodeType* cons = type("constraint", "transform", MFn::kConstraint, true);
  (void)cons;
  type("parentConstraint", "constraint", MFn::kParentConstraint);
  type("pointConstraint", "constraint", MFn::kPointConstraint);
  type("orientConstraint", "constraint", MFn::kOrientConstraint);
  type("scaleConstraint", "constraint", MFn::kScaleConstraint);
  type("aimConstraint", "constraint", MFn::kAimConstraint);
  type("poleVectorConstraint", "pointConstraint", MFn::kPoleVectorConstraint);

  NodeType* shape = type("shape", "dagNode", MFn::kShape, true);
  add(shape, {boolean("isHistoricallyInteresting_unused", "ihiu")});
  type("geometryShape", "shape", MFn::kGeometric, true);
  type("deformableShape", "geometryShape", MFn::kGeometric, true);
  NodeType* cp = type("controlPoint", "deformableShape", MFn::kControlPoint, true);
  auto uvsp = makeTuple("uvSetPoints", "uvsp", DataKind::Float2, {{"uvSetPointsU", "uvspu"}, {"uvSetPointsV", "uvspv"}}, true);
  auto uvtw = makeTuple("uvSetTweakLocation", "uvtw", DataKind::Float2,
                        {{"uvSetTweakLocationU", "uvtu"}, {"uvSetTweakLocationV", "uvtv"}}, true);
  auto uvst = makeCompound("uvSet", "uvst", {text("uvSetName", "uvsn"), uvsp, uvtw}, true);
  auto clsp = makeTuple("colorSetPoints", "clsp", DataKind::Float4,
                        {{"colorSetPointsR", "clpr"}, {"colorSetPointsG", "clpg"},
                         {"colorSetPointsB", "clpb"}, {"colorSetPointsA", "clpa"}},
                        true);
  auto clst = makeCompound("colorSet", "clst",
                           {text("colorName", "clsn"), boolean("clamped", "clam"),
                            enumeration("representation", "rprt", 4), clsp},
                           true);
  add(cp, {makeTuple("controlPoints", "cp", DataKind::Double3,
                     {{"xValue", "xv"}, {"yValue", "yv"}, {"zValue", "zv"}}, true),
           data("weights", "wt", DataKind::Double, true), boolean("tweak", "tw"),
           boolean("relativeTweak", "rtw", true), uvst, text("currentUVSet", "cuvs", "map1"),
           boolean("displayImmediate", "dmi"), boolean("displayColors", "dcol"),
           text("displayColorChannel", "dcc", "color"), text("currentColorSet", "ccls"), clst,
           // Saved under its long name: the shapes' motionBlur already answers to "mb".
           enumeration("materialBlend", "materialBlend", 0)});
  NodeType* surf = type("surfaceShape", "controlPoint", MFn::kSurface, true);
  add(surf, {boolean("doubleSided", "ds", true), boolean("opposite", "op"),
             boolean("smoothShading", "smo", true), boolean("motionBlur", "mb", true),
             boolean("visibleInReflections", "vir"), boolean("visibleInRefractions", "vif"),
             boolean("castsShadows", "csh", true), boolean("receiveShadows", "rcsh", true),
             boolean("primaryVisibility", "vis", true), boolean("holdOut", "hot"),
             triple("collisionOffsetVelocityMultiplier", "covm", DataKind::Float3, 0, true),
             triple("collisionDepthVelocityMultiplier", "cdvm", DataKind::Float3, 0, true),
             boolean("ignoreSelfShadowing", "iss"), boolean("maxVisibilitySamplesOverride", "vso")});
  NodeType* curveShape = type("curveShape", "controlPoint", MFn::kCurve, true);
  (void)curveShape;
}

}  // namespace mse
