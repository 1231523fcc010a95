// Texture UV-set linking: a file texture gets its place2dTexture and uvChooser the first
// time a UV set is linked to it; every further link adds one "uvSets" element.
#include "core/MayaConverter.h"

namespace {

struct PlugPair {
  const char* source;
  const char* destination;
};

// place2dTexture -> file, in the order Maya's own placement is wired.
constexpr PlugPair kPlacementToFile[] = {
    {"outUV", "uvCoord"},           {"outUvFilterSize", "uvFilterSize"},
    {"vertexUvOne", "vertexUvOne"}, {"vertexUvTwo", "vertexUvTwo"},
    {"vertexUvThree", "vertexUvThree"}, {"vertexCameraOne", "vertexCameraOne"},
    {"offset", "offset"},           {"stagger", "stagger"},
    {"coverage", "coverage"},       {"translateFrame", "translateFrame"},
    {"mirrorV", "mirrorV"},         {"mirrorU", "mirrorU"},
    {"wrapU", "wrapU"},             {"wrapV", "wrapV"},
    {"noiseUV", "noiseUV"},         {"rotateUV", "rotateUV"},
    {"repeatUV", "repeatUV"},
};

// uvChooser -> place2dTexture.
constexpr PlugPair kChooserToPlacement[] = {
    {"outUv", "uvCoord"},
    {"outVertexUvOne", "vertexUvOne"},
    {"outVertexUvTwo", "vertexUvTwo"},
    {"outVertexUvThree", "vertexUvThree"},
    {"outVertexCameraOne", "vertexCameraOne"},
};

}  // namespace

MObject CMayaConverter::CreatePlace2dTexture(MObject fileTexture) {
  MFnDependencyNode file(fileTexture);
  MFnDependencyNode placement;
  MStatus status;
  MObject node = placement.create("place2dTexture", &status);
  if (status != MS::kSuccess) {
    MGlobal::displayError("Unable to create place2dTexture node");
    return MObject::kNullObj;
  }
  MDGModifier modifier;
  for (const PlugPair& pair : kPlacementToFile) {
    MPlug source = placement.findPlug(pair.source, &status);
    if (status != MS::kSuccess) {
      MGlobal::displayError(MString("Unable to locate ") + pair.source +
                            " attribute on new place2dTexture node.");
      return MObject::kNullObj;
    }
    MPlug destination = file.findPlug(pair.destination, &status);
    if (status != MS::kSuccess) {
      MGlobal::displayError(MString("Unable to locate ") + pair.destination +
                            " attribute on file texture node: " + file.name());
      return MObject::kNullObj;
    }
    modifier.connect(source, destination);
  }
  modifier.doIt();
  return node;
}

MObject CMayaConverter::LinkTextureToUVSet(MObject fileTexture, MObject mesh, unsigned int index) {
  MFnDependencyNode meshFn(mesh);
  MFnDependencyNode fileFn(fileTexture);
  MDGModifier modifier;
  MStatus status;

  MPlug fileCoord = FindNamedPlug(fileFn, "uvCoord", &status);
  if (status != MS::kSuccess) {
    MGlobal::displayError("Unable to find file texture uvCoord plug.");
    return MObject::kNullObj;
  }

  MPlugArray connected;
  MObject placement;
  if (fileCoord.isConnected()) {
    connected.clear();
    fileCoord.connectedTo(connected, true, false);
    if (connected.length() > 0) placement = connected[0].node();
  } else {
    placement = CreatePlace2dTexture(fileTexture);
  }

  MFnDependencyNode placementFn(placement);
  MPlug placementCoord = FindNamedPlug(placementFn, "uvCoord", &status);
  if (placement.isNull() || status != MS::kSuccess) {
    MGlobal::displayError("Unable to get the place2dTexture uvCoord plug");
    return MObject::kNullObj;
  }

  MObject chooser;
  if (!placementCoord.isConnected()) {
    MFnDependencyNode chooserFn;
    chooser = chooserFn.create("uvChooser", &status);
    if (status != MS::kSuccess) {
      MGlobal::displayError("Unable to create uvChooser node");
      return MObject::kNullObj;
    }
    for (const PlugPair& pair : kChooserToPlacement) {
      MPlug source = chooserFn.findPlug(pair.source, &status);
      if (status != MS::kSuccess) {
        MGlobal::displayError(MString("Unable to locate ") + pair.source +
                              " attribute on new uvChooser node.");
        return MObject::kNullObj;
      }
      MPlug destination = placementFn.findPlug(pair.destination, &status);
      if (status != MS::kSuccess) {
        MGlobal::displayError(MString("Unable to locate ") + pair.destination +
                              " attribute on place2dTexture node: " + placementFn.name());
        return MObject::kNullObj;
      }
      modifier.connect(source, destination);
    }
    modifier.doIt();
  } else {
    connected.clear();
    placementCoord.connectedTo(connected, true, false, &status);
    if (status != MS::kSuccess || connected.length() == 0) {
      MGlobal::displayError("Unable to get the place2dTexture uvCoord plug connections.");
      return MObject::kNullObj;
    }
    chooser = connected[0].node();
  }

  MPlug uvSets = meshFn.findPlug("uvSet", &status);
  if (status != MS::kSuccess) {
    MGlobal::displayError("Unable to locate mesh uvSet attribute");
    return MObject::kNullObj;
  }
  MPlug element = uvSets.elementByPhysicalIndex(index, &status);
  if (status != MS::kSuccess) {
    MGlobal::displayError("Unable to locate specific mesh uvSet attribute");
    return MObject::kNullObj;
  }
  MPlug setName = FindChildPlug(element, "uvSetName");

  MFnDependencyNode chooserFn(chooser);
  MPlug chooserSets = FindNamedPlug(chooserFn, "uvSets", &status);
  if (status != MS::kSuccess) {
    MGlobal::displayError("Unable to locate uvChooser uvSets attribute");
    return MObject::kNullObj;
  }
  const unsigned int next = chooserSets.numConnectedElements();
  MPlug slot = chooserSets.elementByLogicalIndex(next, &status);
  if (status != MS::kSuccess) {
    MGlobal::displayError("Unable to create array element plug for uvChooser uvSets attribute");
    return MObject::kNullObj;
  }
  modifier.connect(setName, slot);
  modifier.doIt();
  return chooser;
}
