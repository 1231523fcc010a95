#pragma once
// The setAttr text of stored values: value lists, "-type" forms, chunked arrays.
#include "TextSink.h"

#include "engine/AttrStore.h"
#include "engine/PlugPath.h"

#include <string>

namespace mse { class Node; }

namespace ma {

struct WriteUnits {
  double radiansToAngle = 57.295779513082323;  // degrees in the written file
  double cmToLinear = 1.0;                      // the file's linear unit per centimetre
};

// Appends the setAttr lines (each "\tsetAttr ...;\n") for one top-level slot of a node.
void writeSlot(TextSink& sink, const mse::Node& node, const mse::AttrDef& def, const mse::PlugPath& path,
               const mse::Slot& slot, const WriteUnits& units);

}  // namespace ma
