// Plug lookup and connection helpers: the writer's dependency-graph primitives. Each
// connection change runs through an MDGModifier of its own unless noted.
#include "core/MayaConverter.h"

namespace {

// Logical indices a free-element search tries before giving up.
constexpr int kElementSearchSpan = 100;

}  // namespace

MStatus CMayaConverter::SetIntPlugValue(const MObject& node, const MString& attribute, int value) {
  MFnDependencyNode fn(node);
  MStatus status;
  MPlug plug = fn.findPlug(attribute, &status);
  if (status != MS::kSuccess) return status;
  return plug.setValue(value);
}

MStatus CMayaConverter::ConnectPlugsByName(const MObject& source, const MString& sourceAttribute,
                                           const MObject& destination,
                                           const MString& destinationAttribute) {
  MStatus status;
  MFnDependencyNode sourceFn(source);
  MPlug sourcePlug = sourceFn.findPlug(sourceAttribute, &status);
  if (status != MS::kSuccess) return status;
  MFnDependencyNode destinationFn(destination);
  MPlug destinationPlug = destinationFn.findPlug(destinationAttribute, &status);
  if (status != MS::kSuccess) return status;
  MDGModifier modifier;
  modifier.connect(sourcePlug, destinationPlug);
  return modifier.doIt();
}

MStatus CMayaConverter::ConnectAttrToPlug(const MObject& source, const MString& sourceAttribute,
                                          const MPlug& destination) {
  MStatus status;
  MFnDependencyNode sourceFn(source);
  MPlug sourcePlug = sourceFn.findPlug(sourceAttribute, &status);
  if (status != MS::kSuccess) return status;
  MDGModifier modifier;
  modifier.connect(sourcePlug, destination);
  return modifier.doIt();
}

MStatus CMayaConverter::ConnectPlugToAttr(const MPlug& source, const MObject& destination,
                                          const MString& destinationAttribute) {
  MStatus status;
  MFnDependencyNode destinationFn(destination);
  MPlug destinationPlug = destinationFn.findPlug(destinationAttribute, &status);
  if (status != MS::kSuccess) return status;
  MDGModifier modifier;
  status = modifier.connect(source, destinationPlug);
  if (status != MS::kSuccess) return status;
  return modifier.doIt();
}

MStatus CMayaConverter::ConnectToArrayElement(const MPlug& source, const MObject& node,
                                              const MString& arrayAttribute, int* index) {
  MStatus status;
  MFnDependencyNode fn(node);
  MPlug array = fn.findPlug(arrayAttribute, &status);
  if (status != MS::kSuccess) return status;
  if (!array.isArray()) return MS::kFailure;

  if (index != nullptr && *index >= 0) {
    // An explicit index is taken as given, connected or not.
    MDGModifier modifier;
    modifier.connect(source, array.elementByLogicalIndex(static_cast<unsigned int>(*index)));
    return modifier.doIt();
  }

  for (int k = 0; k < kElementSearchSpan; ++k) {
    const unsigned int logical = array.numElements() + static_cast<unsigned int>(k);
    MPlug element = array.elementByLogicalIndex(logical);
    if (element.isConnected()) continue;
    MDGModifier modifier;
    modifier.connect(source, element);
    status = modifier.doIt();
    if (index != nullptr) *index = static_cast<int>(logical);
    return status;
  }
  return MS::kFailure;
}

MStatus CMayaConverter::DisconnectPlugs(const MPlug& source, const MPlug& destination) {
  MDGModifier modifier;
  modifier.disconnect(source, destination);
  return modifier.doIt();
}

MStatus CMayaConverter::DisconnectAll(const MPlug& plug, bool incoming, bool outgoing) {
  MDGModifier modifier;
  if (incoming) {
    MPlugArray sources;
    plug.connectedTo(sources, true, false);
    for (unsigned int i = 0; i < sources.length(); ++i) modifier.disconnect(sources[i], plug);
  }
  if (outgoing) {
    MPlugArray destinations;
    plug.connectedTo(destinations, false, true);
    for (unsigned int i = 0; i < destinations.length(); ++i)
      modifier.disconnect(plug, destinations[i]);
  }
  return modifier.doIt();
}

int CMayaConverter::FindFreeElement(const MPlug& arrayPlug, int start) {
  const int first = start > 0 ? start : 0;
  for (int k = 0; k < kElementSearchSpan; ++k) {
    const int logical = first + k;
    MPlug element = arrayPlug.elementByLogicalIndex(static_cast<unsigned int>(logical));
    MPlugArray connected;
    element.connectedTo(connected, true, true);
    if (connected.length() == 0 && element.numConnectedChildren() == 0) return logical;
  }
  return -1;
}

MObject CMayaConverter::ConnectedNode(const MPlug& plug) {
  MPlugArray connected;
  MStatus status;
  plug.connectedTo(connected, true, true, &status);
  if (status != MS::kSuccess || connected.length() == 0) return MObject::kNullObj;
  return connected[0].node();
}

MStatus CMayaConverter::ConnectedPlug(const MPlug& plug, MPlug& connectedPlug) {
  MPlugArray connected;
  MStatus status;
  plug.connectedTo(connected, true, true, &status);
  if (status != MS::kSuccess || connected.length() == 0) return MS::kFailure;
  connectedPlug = connected[0];
  return MS::kSuccess;
}

MPlug CMayaConverter::FindNamedPlug(MFnDependencyNode& node, const MString& name, MStatus* status) {
  MStatus found;
  MPlug plug = node.findPlug(name, &found);
  if (found == MS::kSuccess) {
    if (status) *status = MS::kSuccess;
    return plug;
  }
  // Dynamic or renamed attributes that findPlug misses may still show among the node's
  // connected plugs.
  MPlugArray connections;
  found = node.getConnections(connections);
  if (found != MS::kSuccess) {
    if (status) *status = found;
    return plug;
  }
  for (unsigned int i = 0; i < connections.length(); ++i) {
    MFnAttribute attribute(connections[i].attribute());
    if (attribute.name() == name) {
      if (status) *status = MS::kSuccess;
      return connections[i];
    }
  }
  if (status) *status = MS::kNotFound;
  return plug;
}

MPlug CMayaConverter::FindChildPlug(const MPlug& compound, const MString& name, MStatus* status) {
  MStatus result;
  const unsigned int count = compound.numChildren(&result);
  if (result != MS::kSuccess) {
    if (status) *status = result;
    return compound;
  }
  // Short names first: "og" must find objectGroups' short-named child before any child
  // whose long name happens to be "og".
  for (int pass = 0; pass < 2; ++pass) {
    for (unsigned int i = 0; i < count; ++i) {
      MPlug child = compound.child(i, &result);
      if (result != MS::kSuccess) {
        if (status) *status = result;
        return compound;
      }
      MFnAttribute attribute(child.attribute());
      const MString childName = pass == 0 ? attribute.shortName() : attribute.name();
      if (childName == name) {
        if (status) *status = MS::kSuccess;
        return child;
      }
    }
  }
  if (status) *status = MS::kNotFound;
  return compound;
}
