#pragma once
// File format registry: readers and writers register here, MFileIO dispatches.
#include "Report.h"

#include <functional>
#include <string>
#include <string_view>

namespace mse {

class Scene;

struct FileFormat {
  std::string name;  // "mayaAscii", "mayaBinary"
  // Whether the first bytes of a file are this format's.
  std::function<bool(std::string_view head)> detect;
  // Reads the file into a scene created by Scene::createForRead; false = the open fails.
  std::function<bool(Scene& scene, const std::string& path, Report& report)> read;
  // Writes the scene to path (the caller handles temporary file and rename).
  std::function<bool(const Scene& scene, const std::string& path, Report& report)> write;
};

void registerFileFormat(FileFormat format);
const FileFormat* findFileFormat(std::string_view name);
// The format whose detect accepts these first bytes, or null.
const FileFormat* detectFileFormat(std::string_view head);

// Opens a file into a fresh scene and makes it current only on success: a failed open
// leaves the current scene exactly as it was. Errors name the file.
bool openSceneFile(const std::string& path, Report& report);
// Saves the current scene in the named format through a temporary file in the same
// directory, renamed into place; an existing file survives a failed save.
bool saveSceneFile(const std::string& path, std::string_view formatName, Report& report);
// While saveSceneFile writes its temporary file: the path being saved, which the file's
// own name line and the messages should show; empty otherwise.
const std::string& savingAs();

}  // namespace mse
