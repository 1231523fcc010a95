// Maya node names from host names.
#include "bindings/MayaStrings.h"
#include "core/MayaConverter.h"

namespace {

bool IsScanSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// True when a "%d" scan of the text reads an integer: optional white space, an optional
// sign, at least one decimal digit.
bool StartsWithInteger(const CString& text) {
  const char16_t* s = text.GetString();
  const int n = text.GetLength();
  int i = 0;
  while (i < n && IsScanSpace(s[i])) ++i;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
  return i < n && s[i] >= u'0' && s[i] <= u'9';
}

}  // namespace

MString CMayaConverter::MakeMayaNodeName(CString name, const CString& prefix) {
  name.Replace(u' ', u'_');
  if (StartsWithInteger(name)) name = prefix + name;
  return ToMString(name);
}
