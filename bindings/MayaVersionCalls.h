// Maya calls whose signatures differ between the Maya versions the system is built for.
// Each wrapper makes the one call that the build's MAYA_API_VERSION declares.
#pragma once

#include "bindings/MayaApi.h"

// MFnDependencyNode::setName without namespace creation; returns the name Maya assigned.
MString SetNodeName(MFnDependencyNode& node, const MString& name, MStatus* status = nullptr);

// MSelectionList::add of an object name (no component search on the versions that have
// the flag).
MStatus AddToSelection(MSelectionList& list, const MString& name);

// Sets and their member components of one instance of a mesh: on MFnDagNode from 2015
// on, on MFnMesh before.
MStatus GetConnectedSetsAndMembers(MFnMesh& mesh, unsigned int instanceNumber, MObjectArray& sets,
                                   MObjectArray& components, bool renderableSetsOnly);

// Creates a colour set; the representation is given only on the versions that take it.
// Maya may change the name to the one it assigned.
MStatus CreateColorSetDataMesh(MFnMesh& mesh, MString& name,
                               MFnMesh::MColorRepresentation representation);
