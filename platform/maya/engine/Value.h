#pragma once
// A single attribute value: scalar, tuple, string or shared typed data.
#include "DataKind.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace mse {

struct TypedData;

// Numeric tuple (float2/3/4, double2/3/4, short2/3, long2/3) kept in double precision.
struct Tuple {
  double v[4] = {0, 0, 0, 0};
  uint8_t n = 0;
  bool operator==(const Tuple& o) const;
};

using DataPtr = std::shared_ptr<TypedData>;

using Value = std::variant<std::monostate, bool, int64_t, double, std::string, Tuple, DataPtr>;

bool valueIsEmpty(const Value& v);
// Numeric views; false when the value is not numeric.
bool valueAsDouble(const Value& v, double& out);
bool valueAsInt(const Value& v, int64_t& out);
// Deep equality (typed data compared by content).
bool valuesEqual(const Value& a, const Value& b);

}  // namespace mse
