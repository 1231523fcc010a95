#include "writer/MelLiteral.h"

#include <string>

MString MelStringLiteral(const MString& text) {
  const std::string in = text.asChar();
  std::string out;
  out.reserve(in.size() + 2);
  out += '"';
  for (const char c : in) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  out += '"';
  return MString(out.c_str(), static_cast<int>(out.size()));
}

bool IsPlainNodeName(const MString& name) {
  const std::string s = name.asChar();
  if (s.empty()) return false;
  for (const char c : s) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == ':';
    if (!ok) return false;
  }
  return true;
}
