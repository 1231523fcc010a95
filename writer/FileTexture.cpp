// File texture nodes: a material's diffuse map becomes a "file" texture node.
#include "bindings/HostApi.h"
#include "core/MayaConverter.h"
#include "writer/MelLiteral.h"

MObject CMayaConverter::CreateFileTexture(CMaterialMap* map) {
  if (map == nullptr) return MObject();

  CString hostName;
  map->GetFileName(hostName);
  hostName.Replace(u'\\', u'/');
  const MString fileName(hostName.GetString());

  MString result;
  MGlobal::executeCommand(MString("shadingNode -asTexture -name \"map\" file"), result, false, false);
  MObject texture = FindNodeByName(result);

  MStatus status;
  MFnDependencyNode fn(texture, &status);
  if (status != MS::kSuccess) {
    MGlobal::displayError("Error creating texture file node");
  } else {
    MPlug plug = fn.findPlug("fileTextureName");
    plug.setValue(fileName);
  }

  // A name with a percent sign is set once more through setAttr, the name as a literal.
  if (hostName.Find(u'%') >= 0 && IsPlainNodeName(result)) {
    MGlobal::executeCommand("setAttr -type \"string\" " + result + ".fileTextureName " +
                                MelStringLiteral(fileName) + ";",
                            result, false, false);
  }
  return texture;
}
