#pragma once
// Library mode start and stop. initialize is inline so the program passes the Maya version
// it was built for; the library then reports that version and writes it into files.
#include <maya/MStatus.h>
#include <maya/MTypes.h>

class OPENMAYA_EXPORT MLibrary {
 public:
#if SKV_API_AT_LEAST(201400)
  static MStatus initialize(const char* applicationName, bool viewLicense = false) {
    return initializeForVersion(applicationName, viewLicense, MAYA_API_VERSION);
  }
  static MStatus initialize(bool /*wantScriptOutput*/, const char* applicationName,
                            bool viewLicense = false) {
    return initializeForVersion(applicationName, viewLicense, MAYA_API_VERSION);
  }
  static void cleanup(int exitStatus = 0, bool exitWhenDone = true);
#endif
#if SKV_API_BEFORE(201400)
  static MStatus initialize(char* applicationName, bool viewLicense = false) {
    return initializeForVersion(applicationName, viewLicense, MAYA_API_VERSION);
  }
  static void cleanup(int exitStatus = 0);
#endif

  static MStatus initializeForVersion(const char* applicationName, bool viewLicense, int apiVersion);
  static bool isInitialized();
};
