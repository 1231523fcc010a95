#pragma once
// The MEL interpreter lives in mel/; MGlobal::executeCommand reaches it through this hook.
#include "Report.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mse {

class Scene;

struct MelResult {
  enum class Kind { None, Int, Float, String, StringArray, IntArray, FloatArray } kind = Kind::None;
  int64_t i = 0;
  double f = 0;
  std::string s;
  std::vector<std::string> strings;
  std::vector<int64_t> ints;
  std::vector<double> floats;
};

// Runs a command text; false on failure (the interpreter reports why in report).
using MelInterpreter =
    std::function<bool(Scene& scene, std::string_view command, MelResult& result, Report& report)>;

void setMelInterpreter(MelInterpreter fn);
const MelInterpreter* melInterpreter();

}  // namespace mse
