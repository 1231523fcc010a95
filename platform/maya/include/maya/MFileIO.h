#pragma once
#include <maya/MStatus.h>
#include <maya/MString.h>

class OPENMAYA_EXPORT MFileIO {
 public:
  enum ReferenceMode { kLoadDefault = 0, kLoadDefaultReferences = kLoadDefault, kLoadAllReferences,
                       kLoadNoReferences };

  // Discards the open scene (force: without asking) for a new scene with default nodes.
  static MStatus newFile(bool force = false);
  // Opens a file of any type Maya reads, detected from its content. All or nothing: on
  // failure the open scene stays exactly as it was.
  static MStatus open(const MString& fileName, const char* type = NULL, bool force = false,
                      ReferenceMode refMode = kLoadDefaultReferences, bool ignoreVersion = false);
  // Saves as "mayaAscii" or "mayaBinary" (type null: from the extension); the scene then
  // takes the new name.
  static MStatus saveAs(const MString& fileName, const char* type = NULL, bool force = false);
  static MStatus save(bool force = false);
  static MString currentFile();
  static MString fileType();
  static bool isNewingFile();
  static bool isReadingFile();
  static bool isWritingFile();
  static bool isOpeningFile();
  // Warnings and errors of the last open or save.
  static MString lastMessages();
};
