// Registers Maya ASCII with the engine's file formats.
#include "MaReader.h"
#include "MaWriter.h"

#include "engine/FileFormat.h"

namespace ma {
namespace {

const bool kRegistered = [] {
  mse::FileFormat f;
  f.name = "mayaAscii";
  f.detect = isMayaAscii;
  f.read = readMayaAscii;
  f.write = writeMayaAscii;
  mse::registerFileFormat(std::move(f));
  return true;
}();

}  // namespace
}  // namespace ma
