// Whole-file reads and all-or-nothing writes for the scene formats.
#pragma once

#include <cstddef>
#include <string>

namespace kiv_io {

// Reads the file into bytes; false with a reason (no file name) on failure or when the
// file is larger than limit.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& problem,
                   size_t limit = size_t(4) << 30);

// True when the path names a regular file that can be opened for reading.
bool CheckReadable(const std::string& path, std::string& problem);

// Writes a new file beside the target and renames it over the target, so a failed
// write leaves any existing file as it was.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string& problem);

}  // namespace kiv_io
