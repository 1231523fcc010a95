#pragma once
#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MIntArray.h>
#include <maya/MDoubleArray.h>

class OPENMAYA_EXPORT MGlobal {
 public:
  enum MMayaState { kInteractive, kBatch, kLibraryApp, kBaseUIMode };
  enum ListAdjustment { kReplaceList, kXORWithList, kAddToList, kRemoveFromList, kAddToHeadOfList };

  static MStatus executeCommand(const MString& command, bool displayEnabled = false,
                                bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, MString& result,
                                bool displayEnabled = false, bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, MStringArray& result,
                                bool displayEnabled = false, bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, int& result, bool displayEnabled = false,
                                bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, MIntArray& result,
                                bool displayEnabled = false, bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, double& result,
                                bool displayEnabled = false, bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, MDoubleArray& result,
                                bool displayEnabled = false, bool undoEnabled = false);

  // "// Error: <message>" on standard error; kept for lastErrors().
  static void displayError(const MString& message);
  static void displayWarning(const MString& message);
  static void displayInfo(const MString& message);

  // The version of the running build ("2016", "2015" ...).
  static MString mayaVersion();
  static int apiVersion();
  static MMayaState mayaState(MStatus* status = NULL);

  static MStatus selectByName(const MString& name, ListAdjustment mode = kAddToList);
  static MStatus getActiveSelectionList(MSelectionList& dest, bool orderedSelectionIfAvailable = false);
  static MStatus setActiveSelectionList(const MSelectionList& src, ListAdjustment mode = kReplaceList);
  static MStatus clearSelectionList();
  static MStatus getSelectionListByName(const MString& name, MSelectionList& list);

  // The stand-in's message log, for tests.
  static const MStringArray& errorLog();
  static const MStringArray& warningLog();
  static void clearLogs();
};
