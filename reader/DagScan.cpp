// The DAG scan: pass 0 turns accepted NURBS and subdivision surfaces into polygon meshes,
// pass 1 collects the accepted paths for scene node building.
#include "bindings/MayaStrings.h"
#include "core/MayaConverter.h"
#include "reader/MelPathText.h"

MStatus CMayaConverter::ScanDag() {
  MStatus status;
  MItDag it(MItDag::kDepthFirst, MFn::kInvalid, &status);
  if (status == MS::kFailure) {
    MGlobal::displayError("MItDag::MItDag");
    return MS::kFailure;
  }

  MDagPathArray accepted;
  for (int pass = 0; pass < 2; ++pass) {
    CHashTable<CString> visited(101);
    MDagPath path;
    it.reset();
    while (!it.isDone()) {
      it.getPath(path);
      path.extendToShape();
      // A shape below a single-shape transform is met twice: through its transform (by
      // the extension above) and on its own. The visited set handles it once.
      const CString key = ToCString(path.fullPathName());
      if (!visited.HasKey(key)) {
        visited.Add(key);
        MFnDagNode node(path);
        if (!IsDagNodeVisible(node)) {
          it.prune();
        } else if (pass == 0) {
          ConvertToPolygons(path);
        } else {
          accepted.append(path);
        }
      }
      it.next();
    }
  }
  return BuildSceneNodes(accepted);
}

bool CMayaConverter::IsDagNodeVisible(MFnDagNode& node) {
  if (node.isIntermediateObject()) return false;
  MStatus status;
  MPlug plug = node.findPlug("visibility", &status);
  if (status == MS::kFailure) {
    MGlobal::displayError("MPlug::findPlug");
    return false;
  }
  bool visible = true;
  if (plug.getValue(visible, MDGContext::fsNormal) != MS::kSuccess)
    MGlobal::displayError("MPlug::getValue");
  return visible;
}

void CMayaConverter::ConvertToPolygons(const MDagPath& path) {
  const MFn::Type type = path.apiType();
  if (type != MFn::kNurbsSurface && type != MFn::kSubdiv) return;

  const CString name = ToCString(path.fullPathName());
  // The path goes into MEL text; a name that could end the word or the literal it stands
  // in is not converted.
  if (!IsSafeMelPathText(name)) {
    MGlobal::displayError(MString("ConvertToPolygons: ") + path.fullPathName() +
                          ": not a valid DAG path, left unconverted");
    return;
  }

  CString command;
  command.Format(u"select -r %s", name);
  MGlobal::executeCommand(ToMString(command), false, false);
  if (type == MFn::kNurbsSurface) {
    command.Format(
        u"nurbsToPoly -pc 200 -chr 0.9 -ft 0.01 -mel 0.001 -d 0.1 -ut 1 -un 3 -vt 1 -vn 3 "
        u"-uch 0 -ucr 0 -cht 0.2 -es 0 -ntr 0 -mrt 0 -uss 1 \"%s\"",
        name);
  } else {
    command.Format(
        u"subdToPoly -ch off -aut on -format 1 -depth 0 -sampleCount 1 -maxPolys 1 "
        u"-extractPointPosition 0 -shareUVs 1 -subdNormals 0 %s",
        name);
  }
  MGlobal::executeCommand(ToMString(command), false, false);
}
