#include "MbValueText.h"

#include "ByteCursor.h"
#include "IffTag.h"
#include "MbAttrRecord.h"
#include "MbXformMatrix.h"

#include "mel/Token.h"

#include <cmath>
#include <vector>

namespace mse::mb {

namespace {

constexpr double kTicksPerSecond = 6000.0;

double finite(double v) { return std::isfinite(v) ? v : 0.0; }
float finite(float v) { return std::isfinite(v) ? v : 0.0f; }

void head(MelText& t, const MbAttrChunk& a, std::string_view stateWords) {
  t.word("setAttr");
  if (!stateWords.empty()) t.word(stateWords);
  if (a.hasCount) t.word("-s").num(int64_t(a.count));
  t.quoted("." + std::string(a.path));
}

// Number of elements a path addresses: a trailing "[a:b]" range, else 1.
uint64_t elementCount(std::string_view path) {
  if (path.empty() || path.back() != ']') return 1;
  size_t open = path.rfind('[');
  size_t colon = path.find(':', open);
  if (open == std::string_view::npos || colon == std::string_view::npos) return 1;
  int64_t a = 0, b = 0;
  auto digits = [](std::string_view s, int64_t& v) {
    if (s.empty() || s.size() > 10) return false;
    v = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    return true;
  };
  if (!digits(path.substr(open + 1, colon - open - 1), a) ||
      !digits(path.substr(colon + 1, path.size() - colon - 2), b) || b < a)
    return 1;
  return uint64_t(b - a + 1);
}

struct TupleTag {
  uint32_t tag;
  const char* type;
  int width;
  int bytes;  // per component
};
constexpr TupleTag kTuples[] = {
    {tag("DBL2"), "double2", 2, 8}, {tag("DBL3"), "double3", 3, 8}, {tag("DBL4"), "double4", 4, 8},
    {tag("FLT2"), "float2", 2, 4},  {tag("FLT3"), "float3", 3, 4},  {tag("FLT4"), "float4", 4, 4},
    {tag("SRT2"), "short2", 2, 2},  {tag("SRT3"), "short3", 3, 2},  {tag("LNG2"), "long2", 2, 4},
    {tag("LNG3"), "long3", 3, 4},
};

void component(ByteCursor& c, int bytes, bool floating, MelText& t) {
  if (bytes == 8) t.num(finite(c.f64()));
  else if (bytes == 4 && floating) t.num(finite(c.f32()));
  else if (bytes == 4) t.num(int64_t(c.i32()));
  else t.num(int64_t(int16_t(c.u16())));
}

bool strings(ByteCursor& c, uint32_t n, MelText& t) {
  for (uint32_t i = 0; i < n; ++i) {
    std::string_view s = c.cstr();
    if (c.failed()) return false;
    t.quoted(s);
  }
  return true;
}

// "wl[0:93].w": a multi inside each element of a range (skin weights). Per element a u32
// count, then that many (u32 index, f64 value) pairs; as text the same numbers, as the
// ASCII form writes them. False (t untouched) when the chunk is not of that layout.
bool sparseElements(const MbAttrChunk& a, MelText& t, const ValueTextContext& ctx) {
  std::string_view path = a.path;
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || path[dot - 1] != ']' ||
      path.find('[', dot) != std::string_view::npos)
    return false;
  const uint64_t n = elementCount(path.substr(0, dot));
  if (n < 1 || path.substr(0, dot).find(':') == std::string_view::npos) return false;
  ByteCursor c(a.data);
  for (uint64_t e = 0; e < n; ++e) {
    uint32_t k = c.u32();
    if (c.failed() || !c.needElements(k, 12)) return false;
    c.skip(size_t(k) * 12);
  }
  if (!c.atEnd()) return false;
  head(t, a, ctx.stateWords);
  ByteCursor r(a.data);
  for (uint64_t e = 0; e < n; ++e) {
    uint32_t k = r.u32();
    t.num(int64_t(k));
    for (uint32_t i = 0; i < k; ++i) {
      t.num(int64_t(r.u32()));
      t.num(finite(r.f64()));
    }
  }
  return true;
}

}  // namespace

double framesPerSecond(std::string_view u) {
  struct U {
    const char* n;
    double fps;
  };
  static const U units[] = {{"game", 15}, {"film", 24}, {"pal", 25}, {"ntsc", 30}, {"show", 48},
                            {"palf", 50}, {"ntscf", 60}, {"sec", 1}, {"min", 1.0 / 60}, {"hour", 1.0 / 3600},
                            {"millisec", 1000}};
  for (const U& x : units)
    if (u == x.n) return x.fps;
  if (u.size() > 3 && u.substr(u.size() - 3) == "fps") {
    double v = 0;
    for (char ch : u.substr(0, u.size() - 3)) {
      if (ch < '0' || ch > '9') return 24;
      v = v * 10 + (ch - '0');
    }
    return v > 0 ? v : 24;
  }
  return 24;
}

std::string_view componentPrefixOfTag(uint32_t t) {
  switch (t) {
    case tag("CMDF"): return "f";
    case tag("CMDE"): return "e";
    case tag("CMDV"): return "vtx";
    default: return {};
  }
}

uint32_t componentTagOfPrefix(std::string_view p) {
  if (p == "f") return tag("CMDF");
  if (p == "e") return tag("CMDE");
  if (p == "vtx") return tag("CMDV");
  return 0;
}

ValueTextResult setAttrText(const MbAttrChunk& a, const ValueTextContext& ctx, MelText& t, std::string& why) {
  ByteCursor c(a.data);
  const size_t size = a.data.size();
  t.clear();
  auto keep = [&](std::string w) {
    why = std::move(w);
    return ValueTextResult::Keep;
  };
  switch (a.tag) {
    case tag("FLGS"):
      if (!a.hasCount) return ValueTextResult::Skip;
      head(t, a, ctx.stateWords);
      return ValueTextResult::Statement;
    case tag("DBLE"): {
      if (sparseElements(a, t, ctx)) return ValueTextResult::Statement;
      // Times: 32-bit ticks of 1/6000 s, or from 2018 64-bit ticks of 1/TDUR s. Eight
      // bytes of an attribute this reader does not know are ticks only when as a double
      // they would be a denormal, which no stored value is.
      if (size == 4) {
        head(t, a, ctx.stateWords);
        t.num(double(c.i32()) * ctx.fps / kTicksPerSecond);
        return ValueTextResult::Statement;
      }
      if (size == 8 && ctx.ticksPerSecond > 0) {
        uint64_t bits = ByteCursor(a.data).u64();
        const bool denormal = bits && (bits >> 52) == 0;
        if (ctx.timeAttr || denormal) {
          head(t, a, ctx.stateWords);
          t.num(double(int64_t(bits)) * ctx.fps / ctx.ticksPerSecond);
          return ValueTextResult::Statement;
        }
      }
      if (size % 8) return keep("double data of " + std::to_string(size) + " bytes");
      head(t, a, ctx.stateWords);
      for (size_t i = 0; i < size / 8; ++i) t.num(finite(c.f64()));
      return ValueTextResult::Statement;
    }
    case tag("STR "): {
      std::string_view s = a.data.substr(0, a.data.find('\0'));
      head(t, a, ctx.stateWords);
      t.word("-type").quoted("string").quoted(s);
      return ValueTextResult::Statement;
    }
    case tag("EDIT"): {
      // Reference edits in their text form: one statement's values, never more.
      std::string_view s = a.data.substr(0, a.data.find('\0'));
      if (!mel::staysOneStatement(s)) return keep("reference edits that are not one statement's values");
      head(t, a, ctx.stateWords);
      t.word("-type").quoted("dataReferenceEdits").word(s);
      return ValueTextResult::Statement;
    }
    case tag("STR#"): {
      uint32_t n = c.u32();
      if (c.failed() || !c.needElements(n, 1)) return keep("string array count past its data");
      head(t, a, ctx.stateWords);
      t.word("-type").quoted("stringArray").num(int64_t(n));
      if (!strings(c, n, t)) return keep("string array cut off");
      return ValueTextResult::Statement;
    }
    case tag("I32#"): case tag("DBL#"): case tag("VEC#"): case tag("PNT#"): {
      const char* type = a.tag == tag("I32#") ? "Int32Array" : a.tag == tag("DBL#") ? "doubleArray"
                         : a.tag == tag("VEC#") ? "vectorArray" : "pointArray";
      size_t per = a.tag == tag("I32#") ? 4 : a.tag == tag("DBL#") ? 8 : a.tag == tag("VEC#") ? 24 : 32;
      if (size % per) return keep(std::string(type) + " data of " + std::to_string(size) + " bytes");
      head(t, a, ctx.stateWords);
      t.word("-type").quoted(type).num(int64_t(size / per));
      if (a.tag == tag("I32#"))
        for (size_t i = 0; i < size / 4; ++i) t.num(int64_t(c.i32()));
      else
        for (size_t i = 0; i < size / 8; ++i) t.num(finite(c.f64()));
      return ValueTextResult::Statement;
    }
    case tag("MATR"): {
      std::vector<double> xf;
      if (decodeXformMatrix(a.data, xf)) {
        head(t, a, ctx.stateWords);
        t.word("-type").quoted("matrix").quoted("xform");
        for (size_t i = 0; i + 1 < xf.size(); ++i) t.num(xf[i]);
        t.word(xf.back() != 0 ? "yes" : "no");
        return ValueTextResult::Statement;
      }
      if (size != 128) return keep("matrix data of " + std::to_string(size) + " bytes");
      head(t, a, ctx.stateWords);
      t.word("-type").quoted("matrix");
      for (int i = 0; i < 16; ++i) t.num(finite(c.f64()));
      return ValueTextResult::Statement;
    }
    case tag("CMPD"): {
      uint64_t n = elementCount(a.path);
      if (size == 0) {
        if (!a.hasCount) return ValueTextResult::Skip;
        head(t, a, ctx.stateWords);
        return ValueTextResult::Statement;
      }
      if (size % n) return keep("compound data does not split into its elements");
      size_t elem = size / n;
      head(t, a, ctx.stateWords);
      if (elem % 8 == 0) {
        for (size_t i = 0; i < size / 8; ++i) t.num(finite(c.f64()));
      } else if (elem >= 12 && (elem - 4) % 8 == 0) {
        // animation keys: the time in ticks, then the values
        for (uint64_t e = 0; e < n; ++e) {
          t.num(double(c.i32()) * ctx.fps / kTicksPerSecond);
          for (size_t k = 0; k < (elem - 4) / 8; ++k) t.num(finite(c.f64()));
        }
      } else {
        return keep("compound elements of " + std::to_string(elem) + " bytes");
      }
      return ValueTextResult::Statement;
    }
    case tag("CMP#"): {
      uint32_t groups = c.u32();
      if (!c.needElements(groups, 8)) return keep("component list count past its data");
      MelText list;
      uint64_t total = 0;
      for (uint32_t g = 0; g < groups; ++g) {
        uint32_t ct = c.u32();
        uint32_t n = c.u32();
        if (c.failed() || !c.needElements(n, 8)) return keep("component list cut off");
        std::string_view prefix = componentPrefixOfTag(ct);
        if (prefix.empty()) return keep("component type " + tagText(ct));
        for (uint32_t i = 0; i < n; ++i) {
          int32_t first = c.i32(), last = c.i32();
          std::string s(prefix);
          if (first < 0)
            s += "[*]";
          else if (first == last)
            s += "[" + std::to_string(first) + "]";
          else
            s += "[" + std::to_string(first) + ":" + std::to_string(last) + "]";
          list.quoted(s);
          ++total;
        }
      }
      if (!c.atEnd()) return keep("component list with trailing data");
      head(t, a, ctx.stateWords);
      t.word("-type").quoted("componentList").num(int64_t(total)).raw(" ").raw(list.str());
      return ValueTextResult::Statement;
    }
    case tag("NRBC"): {
      int32_t degree = c.i32(), spans = c.i32(), form = c.i32();
      uint8_t rational = c.u8();
      int32_t dim = c.i32();
      uint32_t nk = c.u32();
      if (c.failed() || !c.needElements(nk, 8) || degree < 0 || spans < 0 || dim < 1 || dim > 4)
        return keep("nurbs curve header out of range");
      head(t, a, ctx.stateWords);
      t.word("-type").quoted("nurbsCurve").num(int64_t(degree)).num(int64_t(spans)).num(int64_t(form));
      t.word(rational ? "yes" : "no").num(int64_t(dim)).num(int64_t(nk));
      for (uint32_t i = 0; i < nk; ++i) t.num(finite(c.f64()));
      uint32_t ncv = c.u32();
      uint64_t per = uint64_t(dim) + (rational ? 1 : 0);
      if (c.failed() || !c.needElements(uint64_t(ncv) * per, 8)) return keep("nurbs curve CVs cut off");
      t.num(int64_t(ncv));
      for (uint64_t i = 0; i < ncv * per; ++i) t.num(finite(c.f64()));
      if (!c.atEnd()) return keep("nurbs curve with trailing data");
      return ValueTextResult::Statement;
    }
    case tag("NRBS"): {
      int32_t du = c.i32(), dv = c.i32(), fu = c.i32(), fv = c.i32();
      uint8_t rational = c.u8();
      if (c.failed() || du < 1 || dv < 1) return keep("nurbs surface header out of range");
      head(t, a, ctx.stateWords);
      t.word("-type").quoted("nurbsSurface").num(int64_t(du)).num(int64_t(dv)).num(int64_t(fu)).num(int64_t(fv));
      t.word(rational ? "yes" : "no");
      for (int dir = 0; dir < 2; ++dir) {
        uint32_t nk = c.u32();
        if (c.failed() || !c.needElements(nk, 8)) return keep("nurbs surface knots cut off");
        t.num(int64_t(nk));
        for (uint32_t i = 0; i < nk; ++i) t.num(finite(c.f64()));
      }
      uint32_t ncv = c.u32();
      uint64_t per = rational ? 4 : 3;
      if (c.failed() || !c.needElements(uint64_t(ncv) * per, 8)) return keep("nurbs surface CVs cut off");
      t.num(int64_t(ncv));
      for (uint64_t i = 0; i < ncv * per; ++i) t.num(finite(c.f64()));
      if (!c.atEnd()) return keep("nurbs surface with trailing data");
      return ValueTextResult::Statement;
    }
    case tag("ATAL"): {
      uint32_t n = c.u32();
      if (c.failed() || !c.needElements(n, 1) || n % 2) return keep("alias list count past its data");
      std::string text = "{";
      for (uint32_t i = 0; i < n; ++i) {
        std::string_view s = c.cstr();
        if (c.failed()) return keep("alias list cut off");
        MelText q;
        q.quoted(s);
        if (i) text += ",";
        text += q.str();
      }
      text += "}";
      head(t, a, ctx.stateWords);
      t.word("-type").quoted("attributeAlias").word(text);
      return ValueTextResult::Statement;
    }
    default:
      break;
  }
  for (const TupleTag& tt : kTuples) {
    if (a.tag != tt.tag) continue;
    size_t per = size_t(tt.width * tt.bytes);
    if (size % per || size == 0) return keep(std::string(tt.type) + " data of " + std::to_string(size) + " bytes");
    head(t, a, ctx.stateWords);
    t.word("-type").quoted(tt.type);
    const bool floating = tt.tag == tag("FLT2") || tt.tag == tag("FLT3") || tt.tag == tag("FLT4");
    for (size_t i = 0; i < size / tt.bytes; ++i) component(c, tt.bytes, floating, t);
    return ValueTextResult::Statement;
  }
  return keep("data chunk " + tagText(a.tag) + " not understood");
}

bool addAttrText(std::string_view payload, MelText& t, std::string& why) {
  MbAttrRecord r;
  if (!decodeAttrRecord(payload, r, why)) return false;
  struct Kind {
    uint32_t tag;
    const char* type;
  };
  static const Kind numeric[] = {
      {tag("aBOL"), "bool"},        {tag("aBYT"), "byte"},         {tag("aCHR"), "char"},
      {tag("aSHT"), "short"},       {tag("aLNG"), "long"},         {tag("aENM"), "enum"},
      {tag("aFLT"), "float"},       {tag("aFLN"), "floatLinear"},  {tag("aFAN"), "floatAngle"},
      {tag("aDBL"), "double"},      {tag("aDLN"), "doubleLinear"}, {tag("aDAN"), "doubleAngle"},
      {tag("aTIM"), "time"}};
  static const Kind compounds[] = {
      {tag("CMPD"), "compound"}, {tag("FLT2"), "float2"}, {tag("FLT3"), "float3"}, {tag("FLT4"), "float4"},
      {tag("DBL2"), "double2"},  {tag("DBL3"), "double3"}, {tag("DBL4"), "double4"}, {tag("SRT2"), "short2"},
      {tag("SRT3"), "short3"},   {tag("LNG2"), "long2"},   {tag("LNG3"), "long3"}};
  static const Kind typed[] = {
      {tag("STR "), "string"},       {tag("STR#"), "stringArray"}, {tag("DBL#"), "doubleArray"},
      {tag("FLT#"), "floatArray"},   {tag("I32#"), "Int32Array"},  {tag("VEC#"), "vectorArray"},
      {tag("PNT#"), "pointArray"},   {tag("MATR"), "matrix"},      {tag("ATAL"), "attributeAlias"},
      {tag("CMP#"), "componentList"}, {tag("MESH"), "mesh"},       {tag("NRBC"), "nurbsCurve"},
      {tag("NRBS"), "nurbsSurface"}};
  auto find = [](const auto& table, uint32_t k) -> const char* {
    for (const Kind& e : table)
      if (e.tag == k) return e.type;
    return nullptr;
  };
  t.clear();
  t.word("addAttr").word("-ci").word("true");
  if (!r.shortName.empty()) t.word("-sn").quoted(r.shortName);
  t.word("-ln").quoted(r.longName);
  if (r.flags & kAttrRecMulti) t.word("-m");
  if (const char* at = find(numeric, r.kind)) {
    t.word("-at").quoted(at);
    if (r.flags & kAttrRecDefault) {
      double dv = std::isfinite(r.defaultValue) ? r.defaultValue : 0;
      if (dv != 0) t.word("-dv").num(dv);
    }
    if ((r.flags & kAttrRecMin) && std::isfinite(r.min)) t.word("-min").num(r.min);
    if ((r.flags & kAttrRecMax) && std::isfinite(r.max)) t.word("-max").num(r.max);
    if (!r.enumFields.empty()) {
      std::string en;
      for (const auto& [v, name] : r.enumFields) {
        if (!en.empty()) en += ':';
        en += name + "=" + std::to_string(v);
      }
      t.word("-en").quoted(en);
    }
  } else if (r.kind == tag("aMSG")) {
    t.word("-at").quoted("message");
  } else if (r.kind == tag("aCPD")) {
    const char* at = find(compounds, r.dataTag);
    if (!at) {
      why = "is a compound of data type " + tagText(r.dataTag) + " this reader does not know";
      return false;
    }
    t.word("-at").quoted(at);
    if (r.dataTag == tag("CMPD")) t.word("-nc").num(int64_t(r.children));
  } else if (r.kind == tag("aTYP")) {
    if (r.dataTag == 0) {
      t.word("-at").quoted("generic");
    } else if (const char* dt = find(typed, r.dataTag)) {
      t.word("-dt").quoted(dt);
    } else {
      why = "has data type " + tagText(r.dataTag) + " this reader does not know";
      return false;
    }
  } else {
    why = "is of kind " + tagText(r.kind) + " this reader does not know";
    return false;
  }
  if (!r.parent.empty()) t.word("-p").quoted(r.parent);
  return true;
}

}  // namespace mse::mb
