#pragma once
// Finding the file a reference line names. Reference paths are the author's machine paths;
// a moved project is found through the tail of the written path under the referencing
// scene's folder or one of its ancestors.
#include <string>

namespace mse {

// Environment variables in a path ($NAME, ${NAME}, %NAME%) replaced by their values;
// undefined ones stay as written.
std::string expandPathVariables(const std::string& path);

// The file to load, or empty when none is found. In order: the path as written, with its
// variables expanded; then the longest tail of its folders and file name ("//" read as
// "/") found under the referencing scene's folder or an ancestor of it, nearest first,
// letter-case differences of folder and file names tolerated. A written path that names
// something other than a regular file (a directory, a device, a socket) is refused: why
// says so, and nothing is returned.
std::string resolveReferencePath(const std::string& written, const std::string& referencingFile, std::string& why);

}  // namespace mse
