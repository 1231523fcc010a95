// Geometry shapes and the component-group nodes.
#include "SchemaBuild.h"
#include "Schemas.h"

namespace mse {
using namespace schema;

void declareGeometryTypes() {
  NodeType* mesh = type("mesh", "surfaceShape", MFn::kMesh);
  add(mesh, {data("inMesh", "i", DataKind::Mesh), output(data("outMesh", "o", DataKind::Mesh)),
             data("cachedInMesh", "ci", DataKind::Mesh),
             output(data("worldMesh", "w", DataKind::Mesh, true)),
             makeTuple("vrts", "vt", DataKind::Float3, {{"vrtx", "vx"}, {"vrty", "vy"}, {"vrtz", "vz"}}, true),
             makeTuple("pnts", "pt", DataKind::Float3, {{"pntx", "px"}, {"pnty", "py"}, {"pntz", "pz"}}, true),
             makeTuple("edge", "ed", DataKind::Long3, {{"edg1", "e1"}, {"edg2", "e2"}, {"edgh", "eh"}}, true),
             data("face", "fc", DataKind::PolyFaces, true),
             makeTuple("normals", "n", DataKind::Float3, {{"normalx", "nx"}, {"normaly", "ny"}, {"normalz", "nz"}}, true),
             data("creaseData", "cd", DataKind::DataPolyComponent),
             data("creaseVertexData", "cvd", DataKind::DataPolyComponent),
             data("holeFaceData", "hfd", DataKind::DataPolyComponent),
             data("perUVSetData", "pd", DataKind::DataPolyComponent, true),
             withDefault(makeTuple("uvPivot", "pv", DataKind::Double2, {{"uvPivotX", "pvx"}, {"uvPivotY", "pvy"}}),
                         tuple(0, 0, 0, 0, 2)),
             boolean("displaySmoothMesh", "dsm"), integer("smoothLevel", "lev", 2),
             enumeration("vertexNormalMethod", "vnm", 3), enumeration("displayNormal", "dn"),
             boolean("displayFacesWithGroupId", "dfgi"), enumeration("backfaceCulling", "bck"),
             real("borderWidth", "bw", 2, DataKind::Float), enumeration("displayVertices", "dv"),
             enumeration("displayEdges", "de"), enumeration("displayBorders", "db"),
             enumeration("displayCenter", "dc"), enumeration("displayTriangles", "dt"),
             enumeration("displayUVs", "duv"), enumeration("displayRenderable", "dr"),
             boolean("keepBorder", "kb", true), boolean("keepHardEdge", "khe", true),
             boolean("keepMapBorders", "kmb"), integer("vertexColorSource", "vcs", 0, DataKind::Enum),
             enumeration("normalType", "ndt"), boolean("allowTopologyMod", "atm", true),
             boolean("quadSplit", "qsp"), boolean("useGlobalSmoothDrawType", "ugsdt", true),
             enumeration("smoothDrawType", "sdt"), real("normalSize", "ns", 0.4)});
  auto gtag = makeCompound("geometryTag", "gtag",
                           {text("geometryTagName", "gtagnm"),
                            data("geometryTagComp", "gtagcmp", DataKind::ComponentList)},
                           true);
  add(mesh, {gtag});

  NodeType* ns = type("nurbsSurface", "surfaceShape", MFn::kNurbsSurface);
  add(ns, {data("create", "cr", DataKind::NurbsSurface), data("cached", "cc", DataKind::NurbsSurface),
           output(data("local", "l", DataKind::NurbsSurface)),
           output(data("worldSpace", "ws", DataKind::NurbsSurface, true)),
           data("trimFace", "tf", DataKind::NurbsTrimFace, true), integer("divisionsU", "dvu", 0),
           integer("divisionsV", "dvv", 0), integer("curvePrecision", "cpr", 4),
           integer("curvePrecisionShaded", "cps", 1), boolean("explicitTessellationAttributes", "eta", true),
           real("numberU", "nufa", 3, DataKind::Float), real("numberV", "nvfa", 3, DataKind::Float),
           enumeration("uType", "ut", 3), enumeration("vType", "vt", 3),
           real("chordHeightRatio", "chr", 0.1), enumeration("displayRenderTessellation", "drt")});

  NodeType* nc = type("nurbsCurve", "curveShape", MFn::kNurbsCurve);
  add(nc, {data("create", "cr", DataKind::NurbsCurve), data("cached", "cc", DataKind::NurbsCurve),
           output(data("local", "l", DataKind::NurbsCurve)),
           output(data("worldSpace", "ws", DataKind::NurbsCurve, true)),
           enumeration("dispCV", "dcv"), enumeration("dispEP", "dep"), enumeration("dispHull", "dh"),
           real("lineWidth", "lw", -1)});

  NodeType* sd = type("subdiv", "surfaceShape", MFn::kSubdiv);
  add(sd, {data("create", "cr", DataKind::Subd), data("cached", "cc", DataKind::Subd),
           output(data("outSubdiv", "os", DataKind::Subd)),
           output(data("worldSubdiv", "ws", DataKind::Subd, true)),
           data("edgeCrease", "ecr", DataKind::OpaqueData), data("faceUVIds", "fuv", DataKind::OpaqueData, true),
           integer("dispResolution", "dr", 1), integer("dispEdges", "xsr", 0),
           integer("displayLevel", "dsr", 0)});

  NodeType* gid = type("groupId", "node", MFn::kGroupId);
  add(gid, {integer("groupId", "id")});
  NodeType* gp = type("groupParts", "node", MFn::kGroupParts);
  add(gp, {data("inputGeometry", "ig", DataKind::Generic), data("inputComponents", "ic", DataKind::ComponentList),
           integer("groupId", "gi"), output(data("outputGeometry", "og", DataKind::Generic))});
}

}  // namespace mse
