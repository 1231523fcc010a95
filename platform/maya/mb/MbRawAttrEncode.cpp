#include "MbRawAttrEncode.h"

#include "IffTag.h"
#include "MbAttrChunk.h"
#include "MbValueText.h"
#include "MbXformMatrix.h"

#include <charconv>
#include <vector>

namespace mse::mb {

namespace {

struct Token {
  bool quoted = false;
  std::string text;
};

// Splits setAttr text into words and string literals (escapes undone).
bool tokenize(std::string_view s, std::vector<Token>& out) {
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      while (i < s.size() && s[i] != '"') {
        if (s[i] == '\\' && i + 1 < s.size()) {
          char e = s[++i];
          t.text.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e);
        } else {
          t.text.push_back(s[i]);
        }
        ++i;
      }
      if (i >= s.size()) return false;
      ++i;
    } else {
      size_t j = i;
      while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\n' && s[j] != '\r') ++j;
      t.text = std::string(s.substr(i, j - i));
      i = j;
    }
    out.push_back(std::move(t));
  }
  return true;
}

bool number(const std::string& s, double& v) {
  if (s == "yes" || s == "on" || s == "true") { v = 1; return true; }
  if (s == "no" || s == "off" || s == "false") { v = 0; return true; }
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;
  auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e;
}

bool numbers(const std::vector<Token>& t, size_t from, std::vector<double>& out) {
  for (size_t i = from; i < t.size(); ++i) {
    double v;
    if (t[i].quoted || !number(t[i].text, v)) return false;
    out.push_back(v);
  }
  return true;
}

}  // namespace

bool encodeRawAttr(std::string_view path, std::string_view text, double fps, IffWriter& w, std::string& why) {
  std::vector<Token> tok;
  if (!tokenize(text, tok)) {
    why = "unterminated string";
    return false;
  }
  int64_t size = -1;
  std::string type;
  uint8_t stateFlags = 0;  // -l, -cb, -k of a flags-only statement
  size_t i = 0;
  while (i < tok.size() && !tok[i].quoted && tok[i].text.size() > 1 && tok[i].text[0] == '-' &&
         !(tok[i].text[1] >= '0' && tok[i].text[1] <= '9') && tok[i].text[1] != '.') {
    const std::string& f = tok[i].text;
    if (i + 1 >= tok.size()) {
      ++i;
      break;
    }
    if (f == "-s" || f == "-size") {
      double v;
      if (number(tok[i + 1].text, v)) size = int64_t(v);
    } else if (f == "-type" || f == "-typ") {
      type = tok[i + 1].text;
    } else if (f == "-av" || f == "-alteredValue") {
      ++i;
      continue;
    } else if (f == "-l" || f == "-lock" || f == "-k" || f == "-keyable" || f == "-cb" || f == "-channelBox") {
      double on;
      if (number(tok[i + 1].text, on)) {
        const char c = f[1];
        if (c == 'l' && on) stateFlags |= kAttrFlagLocked;
        else if (c == 'c' && on) stateFlags |= kAttrFlagChannelBox;
        else if (c == 'k') stateFlags |= on ? kAttrFlagKeyable : kAttrFlagNotKeyable;
      }
    }
    i += 2;
  }
  if (stateFlags) stateFlags |= kAttrFlagStated;
  const std::string p(path.substr(path.size() && path[0] == '.' ? 1 : 0));
  const bool hasSize = size >= 0;
  auto begin = [&](const char (&t)[5]) {
    w.beginChunk(tag(t));
    w.bytes(attrChunkHead(p, uint8_t(kAttrFlagBase | stateFlags), hasSize, uint32_t(hasSize ? size : 0)));
  };
  std::vector<double> nums;
  if (type.empty()) {
    if (i == tok.size()) {
      if (!hasSize && !stateFlags) return true;
      w.beginChunk(tag("FLGS"));
      w.bytes(attrChunkHead(p, uint8_t(kAttrFlagBase | stateFlags), hasSize, uint32_t(hasSize ? size : 0)));
      w.endChunk();
      return true;
    }
    if (!numbers(tok, i, nums)) {
      why = "values that are not numbers";
      return false;
    }
    const bool range = !p.empty() && p.back() == ']' && p.find(':', p.rfind('[')) != std::string::npos;
    if (nums.size() == 1 || range) begin("DBLE");
    else begin("CMPD");
    for (double v : nums) w.f64(v);
    w.endChunk();
    return true;
  }
  struct Tuple {
    const char* name;
    const char tagName[5];
    int bytes;
  };
  static const Tuple tuples[] = {{"double2", "DBL2", 8}, {"double3", "DBL3", 8}, {"double4", "DBL4", 8},
                                 {"float2", "FLT2", 4},  {"float3", "FLT3", 4},  {"float4", "FLT4", 4},
                                 {"short2", "SRT2", 2},  {"short3", "SRT3", 2},  {"long2", "LNG2", 4},
                                 {"long3", "LNG3", 4}};
  for (const Tuple& tt : tuples) {
    if (type != tt.name) continue;
    if (!numbers(tok, i, nums)) {
      why = "values that are not numbers";
      return false;
    }
    begin(tt.tagName);
    for (double v : nums) {
      if (tt.bytes == 8) w.f64(v);
      else if (tt.bytes == 4 && tt.name[0] == 'f') w.f32(float(v));
      else if (tt.bytes == 4) w.i32(int32_t(v));
      else {
        w.u8(uint8_t(uint16_t(int16_t(v)) >> 8));
        w.u8(uint8_t(int16_t(v)));
      }
    }
    w.endChunk();
    return true;
  }
  if (type == "string") {
    // One literal, or a concatenation ( "a" + "b" ... ) as long strings are written.
    std::string value;
    bool ok = i + 1 == tok.size() && tok[i].quoted;
    if (ok) {
      value = tok[i].text;
    } else if (i < tok.size() && !tok[i].quoted && tok[i].text == "(" && !tok.back().quoted && tok.back().text == ")") {
      ok = true;
      for (size_t k = i + 1; k + 1 < tok.size() && ok; ++k) {
        const bool operand = (k - i) % 2 == 1;
        ok = operand ? tok[k].quoted : (!tok[k].quoted && tok[k].text == "+");
        if (operand) value += tok[k].text;
      }
    }
    if (!ok) {
      why = "a string value that is not one literal";
      return false;
    }
    begin("STR ");
    w.cstr(value);
    w.endChunk();
    return true;
  }
  if (type == "dataReferenceEdits") {
    // The edit records in their text form, as one string.
    const std::string_view rest = text.substr(text.find("dataReferenceEdits") + 19);
    begin("EDIT");
    w.cstr(rest);
    w.endChunk();
    return true;
  }
  if (type == "stringArray") {
    begin("STR#");
    w.u32(uint32_t(tok.size() > i + 1 ? tok.size() - i - 1 : 0));
    for (size_t k = i + 1; k < tok.size(); ++k) w.cstr(tok[k].text);
    w.endChunk();
    return true;
  }
  if (type == "matrix" && i < tok.size() && tok[i].quoted && tok[i].text == "xform") {
    if (!numbers(tok, i + 1, nums) || nums.size() != kXformValues) {
      why = "an xform matrix that is not 37 numbers";
      return false;
    }
    begin("MATR");
    w.bytes(encodeXformMatrix(nums));
    w.endChunk();
    return true;
  }
  if (type == "Int32Array" || type == "doubleArray" || type == "floatArray" || type == "vectorArray" ||
      type == "pointArray" || type == "matrix") {
    if (!numbers(tok, type == "matrix" ? i : i + 1, nums)) {
      why = "array values that are not numbers";
      return false;
    }
    if (type == "matrix" && nums.size() != 16) {
      why = "a matrix that is not 16 values";
      return false;
    }
    if (type == "Int32Array") {
      begin("I32#");
      for (double v : nums) w.i32(int32_t(v));
    } else {
      if (type == "matrix") begin("MATR");
      else if (type == "vectorArray") begin("VEC#");
      else if (type == "pointArray") begin("PNT#");
      else begin("DBL#");
      for (double v : nums) w.f64(v);
    }
    w.endChunk();
    return true;
  }
  if (type == "componentList") {
    std::vector<std::pair<uint32_t, std::pair<int32_t, int32_t>>> ranges;
    for (size_t k = i + 1; k < tok.size(); ++k) {
      const std::string& s = tok[k].text;
      size_t br = s.find('[');
      if (br == std::string::npos || s.back() != ']') {
        why = "component \"" + s + "\"";
        return false;
      }
      uint32_t ct = componentTagOfPrefix(s.substr(0, br));
      if (!ct) {
        why = "component type \"" + s.substr(0, br) + "\"";
        return false;
      }
      std::string inner = s.substr(br + 1, s.size() - br - 2);
      int32_t a = -1, b = 0;
      if (inner != "*") {
        size_t colon = inner.find(':');
        double x, y;
        if (!number(inner.substr(0, colon), x) || !number(colon == std::string::npos ? inner : inner.substr(colon + 1), y)) {
          why = "component \"" + s + "\"";
          return false;
        }
        a = int32_t(x);
        b = int32_t(y);
      }
      ranges.push_back({ct, {a, b}});
    }
    begin("CMP#");
    // One group per run of the same component type.
    std::vector<std::pair<uint32_t, std::vector<std::pair<int32_t, int32_t>>>> groups;
    for (auto& r : ranges) {
      if (groups.empty() || groups.back().first != r.first) groups.push_back({r.first, {}});
      groups.back().second.push_back(r.second);
    }
    w.u32(uint32_t(groups.size()));
    for (auto& g : groups) {
      w.u32(g.first);
      w.u32(uint32_t(g.second.size()));
      for (auto& r : g.second) {
        w.i32(r.first);
        w.i32(r.second);
      }
    }
    w.endChunk();
    return true;
  }
  if (type == "attributeAlias") {
    std::vector<std::string> names;
    std::string all;
    for (size_t k = i; k < tok.size(); ++k) all += tok[k].text;
    // {"a","b",...} written as one word by MEL: take the quoted parts.
    std::vector<Token> inner;
    std::string body = all;
    for (char& ch : body)
      if (ch == '{' || ch == '}' || ch == ',') ch = ' ';
    // the quotes were dropped by the outer split only when the list was one word
    if (!tokenize(body, inner)) {
      why = "an alias list that does not parse";
      return false;
    }
    begin("ATAL");
    w.u32(uint32_t(inner.size()));
    for (auto& n : inner) w.cstr(n.text);
    w.endChunk();
    return true;
  }
  (void)fps;
  why = "data of type \"" + type + "\"";
  return false;
}

}  // namespace mse::mb
