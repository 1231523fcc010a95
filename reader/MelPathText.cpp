#include "reader/MelPathText.h"

namespace {

// Non-ASCII code units other than the control, space and format characters a tokenizer
// might treat as separators.
bool IsPlainNonAscii(char16_t c) {
  if (c < 0x80) return false;
  if (c <= 0xA0) return false;                   // C1 controls, no-break space
  if (c >= 0x2000 && c <= 0x206F) return false;  // spaces, separators, format marks
  if (c == 0x1680 || c == 0x3000 || c == 0xFEFF) return false;
  return true;
}

}  // namespace

bool IsSafeMelPathText(const CString& path) {
  const int n = path.GetLength();
  if (n == 0) return false;
  const char16_t* s = path.GetString();
  for (int i = 0; i < n; ++i) {
    const char16_t c = s[i];
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                    (c >= u'0' && c <= u'9') || c == u'_' || c == u':' || c == u'|' || IsPlainNonAscii(c);
    if (!ok) return false;
  }
  return true;
}
