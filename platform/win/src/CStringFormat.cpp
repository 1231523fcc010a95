// CString::Format: printf-style formatting over typed arguments.
#include <afxstr.h>

#include <cstdio>
#include <string>

namespace {

struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = -1;
  int precision = -1;
};

void Pad(std::u16string& out, size_t len, const Spec& spec, const std::u16string_view body) {
  size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
  if (!spec.left && len < width) out.append(width - len, u' ');
  out.append(body);
  if (spec.left && len < width) out.append(width - len, u' ');
}

void AppendText(std::u16string& out, std::u16string_view text, const Spec& spec) {
  if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision))
    text = text.substr(0, static_cast<size_t>(spec.precision));
  Pad(out, text.size(), spec, text);
}

// Numbers go through the C library with a rebuilt narrow spec; the result is ASCII.
void AppendNumber(std::u16string& out, const Spec& spec, char conv, const CStringFormatArg& arg) {
  char fmt[32];
  size_t k = 0;
  fmt[k++] = '%';
  if (spec.left) fmt[k++] = '-';
  if (spec.plus) fmt[k++] = '+';
  if (spec.space) fmt[k++] = ' ';
  if (spec.alt) fmt[k++] = '#';
  if (spec.zero) fmt[k++] = '0';
  fmt[k++] = '*';
  fmt[k++] = '.';
  fmt[k++] = '*';
  char buf[512];
  int n = 0;
  const int width = spec.width < 0 ? 0 : (spec.width > 256 ? 256 : spec.width);
  int precision = spec.precision > 100 ? 100 : spec.precision;
  switch (conv) {
    case 'd':
    case 'i': {
      long long v = arg.kind == CStringFormatArg::kDouble ? static_cast<long long>(arg.d) : arg.i;
      fmt[k++] = 'l', fmt[k++] = 'l', fmt[k++] = 'd', fmt[k] = 0;
      n = std::snprintf(buf, sizeof buf, fmt, width, precision, v);
      break;
    }
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
      unsigned long long v = arg.kind == CStringFormatArg::kDouble ? static_cast<unsigned long long>(arg.d) : arg.u;
      fmt[k++] = 'l', fmt[k++] = 'l', fmt[k++] = conv, fmt[k] = 0;
      n = std::snprintf(buf, sizeof buf, fmt, width, precision, v);
      break;
    }
    default: {  // f e g F E G a A
      double v = arg.kind == CStringFormatArg::kDouble     ? arg.d
                 : arg.kind == CStringFormatArg::kSigned   ? static_cast<double>(arg.i)
                 : arg.kind == CStringFormatArg::kUnsigned ? static_cast<double>(arg.u)
                                                           : 0.0;
      fmt[k++] = conv, fmt[k] = 0;
      n = std::snprintf(buf, sizeof buf, fmt, width, precision, v);
      break;
    }
  }
  if (n < 0) return;
  if (static_cast<size_t>(n) >= sizeof buf) n = sizeof buf - 1;
  for (int i = 0; i < n; ++i) out += static_cast<char16_t>(static_cast<unsigned char>(buf[i]));
}

bool IsNumeric(const CStringFormatArg& a) {
  return a.kind == CStringFormatArg::kSigned || a.kind == CStringFormatArg::kUnsigned ||
         a.kind == CStringFormatArg::kDouble;
}

int ArgAsInt(const CStringFormatArg& a) {
  if (a.kind == CStringFormatArg::kSigned) return static_cast<int>(a.i);
  if (a.kind == CStringFormatArg::kUnsigned) return static_cast<int>(a.u);
  return 0;
}

}  // namespace

void CString::FormatList(LPCWSTR format, const CStringFormatArg* args, size_t count) {
  if (!format) return;
  size_t next = 0;
  auto take = [&](const CStringFormatArg** a) {
    if (next >= count) return false;
    *a = &args[next++];
    return true;
  };
  for (const WCHAR* p = format; *p;) {
    if (*p != u'%') {
      m_str += *p++;
      continue;
    }
    ++p;
    if (*p == u'%') {
      m_str += u'%';
      ++p;
      continue;
    }
    Spec spec;
    for (;; ++p) {
      if (*p == u'-') spec.left = true;
      else if (*p == u'+') spec.plus = true;
      else if (*p == u' ') spec.space = true;
      else if (*p == u'#') spec.alt = true;
      else if (*p == u'0') spec.zero = true;
      else break;
    }
    const CStringFormatArg* a = nullptr;
    if (*p == u'*') {
      ++p;
      if (take(&a)) spec.width = ArgAsInt(*a);
      if (spec.width < 0) spec.left = true, spec.width = -spec.width;
    } else {
      while (*p >= u'0' && *p <= u'9') {
        spec.width = (spec.width < 0 ? 0 : spec.width) * 10 + (*p - u'0');
        if (spec.width > 100000) spec.width = 100000;
        ++p;
      }
    }
    if (*p == u'.') {
      ++p;
      spec.precision = 0;
      if (*p == u'*') {
        ++p;
        if (take(&a)) spec.precision = ArgAsInt(*a);
        if (spec.precision < 0) spec.precision = -1;
      } else {
        while (*p >= u'0' && *p <= u'9') {
          spec.precision = spec.precision * 10 + (*p - u'0');
          if (spec.precision > 100000) spec.precision = 100000;
          ++p;
        }
      }
    }
    // Length modifiers carry no meaning here: the arguments know their types.
    for (;;) {
      if (*p == u'h' || *p == u'l' || *p == u'L' || *p == u'z' || *p == u'j' || *p == u't' || *p == u'q') {
        ++p;
      } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
        p += 3;
      } else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2') {
        p += 3;
      } else if (*p == u'I') {
        ++p;
      } else {
        break;
      }
    }
    const WCHAR conv = *p;
    if (!conv) break;
    ++p;
    if (!take(&a)) continue;  // missing argument: the conversion prints nothing
    switch (conv) {
      case u's':
      case u'S': {
        if (a->kind == CStringFormatArg::kWide) {
          AppendText(m_str, a->ws ? std::u16string_view(a->ws) : std::u16string_view(u"(null)"), spec);
        } else if (a->kind == CStringFormatArg::kNarrow) {
          AppendText(m_str, SkvUtf8ToUtf16(a->ns ? a->ns : "(null)"), spec);
        } else if (a->kind == CStringFormatArg::kPointer && !a->p) {
          AppendText(m_str, u"(null)", spec);
        } else if (IsNumeric(*a)) {
          AppendNumber(m_str, Spec{}, a->kind == CStringFormatArg::kDouble ? 'g' : (a->kind == CStringFormatArg::kSigned ? 'd' : 'u'), *a);
        }
        break;
      }
      case u'c':
      case u'C': {
        WCHAR ch = a->kind == CStringFormatArg::kSigned ? static_cast<WCHAR>(a->i)
                   : a->kind == CStringFormatArg::kUnsigned ? static_cast<WCHAR>(a->u)
                                                            : u'?';
        Pad(m_str, 1, spec, std::u16string_view(&ch, 1));
        break;
      }
      case u'd':
      case u'i':
      case u'u':
      case u'x':
      case u'X':
      case u'o':
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A':
        if (IsNumeric(*a)) {
          AppendNumber(m_str, spec, static_cast<char>(conv), *a);
        } else if (a->kind == CStringFormatArg::kPointer) {
          CStringFormatArg u{};
          u.kind = CStringFormatArg::kUnsigned;
          u.u = reinterpret_cast<uintptr_t>(a->p);
          AppendNumber(m_str, spec, conv == u'd' || conv == u'i' ? 'u' : static_cast<char>(conv), u);
        }
        break;
      case u'p': {
        CStringFormatArg u{};
        u.kind = CStringFormatArg::kUnsigned;
        u.u = a->kind == CStringFormatArg::kPointer ? reinterpret_cast<uintptr_t>(a->p) : a->u;
        Spec s = spec;
        s.precision = 16;
        AppendNumber(m_str, s, 'X', u);
        break;
      }
      default:
        // Unknown conversion: shown as written so the mistake is visible.
        m_str += u'%';
        m_str += conv;
        break;
    }
  }
}
