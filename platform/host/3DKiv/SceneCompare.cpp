#include <3DKiv/SceneCompare.h>

bool ScenesEqual(const C3DScene& a, const C3DScene& b, std::string* difference) {
  if (difference) *difference = "not compared yet";
  return false;
}
