#include "UnitNames.h"

namespace mse {

double cmPerLinearUnit(std::string_view u) {
  struct E { const char* a; const char* b; double s; };
  static const E t[] = {{"mm", "millimeter", 0.1}, {"cm", "centimeter", 1}, {"m", "meter", 100},
                        {"km", "kilometer", 100000}, {"in", "inch", 2.54}, {"ft", "foot", 30.48},
                        {"yd", "yard", 91.44}, {"mi", "mile", 160934.4}};
  for (const E& e : t)
    if (u == e.a || u == e.b) return e.s;
  return 0;
}

double radiansPerAngularUnit(std::string_view u) {
  constexpr double kDegree = 0.017453292519943295;
  if (u == "deg" || u == "degree") return kDegree;
  if (u == "rad" || u == "radian") return 1;
  if (u == "min" || u == "angMinutes") return kDegree / 60;
  if (u == "sec" || u == "angSeconds") return kDegree / 3600;
  return 0;
}

}  // namespace mse
