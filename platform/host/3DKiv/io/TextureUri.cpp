#include "TextureUri.h"

namespace kiv_io {
namespace {

bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// RFC 3986 unreserved, sub-delims, '/' and '@'; ':' is handled by the caller.
bool Allowed(unsigned char c) {
  if (IsAlpha(char(c)) || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-': case '.': case '_': case '~': case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=': case '/': case '@':
      return true;
    default:
      return false;
  }
}

void Encode(std::string& out, const std::string& text, bool colonAllowed) {
  static const char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (Allowed(c) || (c == ':' && colonAllowed)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    int hi, lo;
    if (text[i] == '%' && i + 2 < text.size() && (hi = HexValue(text[i + 1])) >= 0 &&
        (lo = HexValue(text[i + 2])) >= 0) {
      out += char(hi * 16 + lo);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool HasDrive(const std::string& path, size_t at) {
  return path.size() >= at + 3 && IsAlpha(path[at]) && path[at + 1] == ':' && path[at + 2] == '/';
}

}  // namespace

std::string FileNameToUri(const std::string& utf8) {
  std::string path = utf8;
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string uri;
  if (HasDrive(path, 0)) {
    uri = "file:///";
    Encode(uri, path, true);
  } else if (path.size() > 2 && path[0] == '/' && path[1] == '/' && path[2] != '/') {
    uri = "file:";  // a UNC path: "//server/share/..." is the authority form already
    Encode(uri, path, true);
  } else {
    // In a relative reference a colon before the first '/' would start a scheme.
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    Encode(uri, head, false);
    if (slash != std::string::npos) Encode(uri, path.substr(slash), true);
  }
  return uri;
}

std::string UriToFileName(const std::string& uri) {
  if (uri.compare(0, 5, "file:") != 0) return Decode(uri);
  std::string path = Decode(uri.substr(5));
  if (path.compare(0, 3, "///") == 0) {
    path.erase(0, 2);                        // "///x" is the local path "/x"
    if (HasDrive(path, 1)) path.erase(0, 1);  // "/C:/x" is "C:/x"
  }
  return path;
}

}  // namespace kiv_io
