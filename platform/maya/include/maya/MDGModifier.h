#pragma once
// A batch of graph edits: queued, then applied together by doIt.
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <memory>
#include <vector>

class OPENMAYA_EXPORT MDGModifier {
 public:
  MDGModifier();
  virtual ~MDGModifier();
  MDGModifier(const MDGModifier&) = delete;
  MDGModifier& operator=(const MDGModifier&) = delete;

  MObject createNode(const MString& type, MStatus* status = NULL);
  MStatus deleteNode(const MObject& node);
  MStatus renameNode(const MObject& node, const MString& newName);
  MStatus connect(const MPlug& source, const MPlug& dest);
  MStatus connect(const MObject& sourceNode, const MObject& sourceAttr, const MObject& destNode,
                  const MObject& destAttr);
  MStatus disconnect(const MPlug& source, const MPlug& dest);
  MStatus disconnect(const MObject& sourceNode, const MObject& sourceAttr, const MObject& destNode,
                     const MObject& destAttr);
  MStatus newPlugValueInt(const MPlug& plug, int value);
  MStatus newPlugValueFloat(const MPlug& plug, float value);
  MStatus newPlugValueDouble(const MPlug& plug, double value);
  MStatus newPlugValueBool(const MPlug& plug, bool value);
  MStatus newPlugValueString(const MPlug& plug, const MString& value);
  MStatus commandToExecute(const MString& command);

  // Checks the whole batch first and applies nothing when any edit would fail.
  MStatus doIt();
  MStatus undoIt();

 private:
  struct Op;
  std::vector<std::unique_ptr<Op>> m_ops;
  std::vector<std::unique_ptr<Op>> m_done;
};
