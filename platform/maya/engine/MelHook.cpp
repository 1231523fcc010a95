#include "MelHook.h"

namespace mse {

namespace {
MelInterpreter& slot() {
  static MelInterpreter fn;
  return fn;
}
}  // namespace

void setMelInterpreter(MelInterpreter fn) { slot() = std::move(fn); }
const MelInterpreter* melInterpreter() { return slot() ? &slot() : nullptr; }

}  // namespace mse
