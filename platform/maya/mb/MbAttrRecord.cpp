#include "MbAttrRecord.h"

#include "ByteCursor.h"
#include "IffTag.h"

#include "engine/AttrDef.h"

#include <cstring>

namespace mse::mb {

namespace {

void putU32(std::string& s, uint32_t v) {
  char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  s.append(b, 4);
}

void putF64(std::string& s, double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  putU32(s, uint32_t(b >> 32));
  putU32(s, uint32_t(b));
}

void putCstr(std::string& s, std::string_view v) {
  s.append(v);
  s.push_back('\0');
}

bool isNumericKind(uint32_t kind) {
  switch (kind) {
    case tag("aBOL"): case tag("aBYT"): case tag("aCHR"): case tag("aSHT"): case tag("aLNG"): case tag("aENM"):
    case tag("aFLT"): case tag("aFLN"): case tag("aFAN"): case tag("aDBL"): case tag("aDLN"): case tag("aDAN"):
    case tag("aTIM"):
      return true;
    default:
      return false;
  }
}

}  // namespace

bool decodeAttrRecord(std::string_view payload, MbAttrRecord& r, std::string& why) {
  ByteCursor c(payload);
  r = MbAttrRecord();
  r.kind = c.u32();
  r.flags = c.u32();
  if (r.kind == tag("aCPD")) r.children = c.u32();
  c.u32();  // 1 in every file seen
  r.dataTag = c.u32();
  r.longName = std::string(c.cstr());
  r.shortName = std::string(c.cstr());
  r.parent = std::string(c.cstr());
  if (c.failed() || r.longName.empty()) {
    why = "is cut off";
    return false;
  }
  if (!isNumericKind(r.kind)) return true;
  // Maya's records put a few bytes (not always four) between the names and the values:
  // the values are found from the end.
  const size_t tail = ((r.flags & kAttrRecMin) ? 8 : 0) + ((r.flags & kAttrRecMax) ? 8 : 0) +
                      ((r.flags & kAttrRecDefault) ? 12 : 0);
  if (r.kind == tag("aENM")) {
    c.skip(4);
  } else if (c.remaining() < tail) {
    why = "is cut off";
    return false;
  } else {
    c.skip(c.remaining() - tail);
  }
  if (r.flags & kAttrRecMin) r.min = c.f64();
  if (r.flags & kAttrRecMax) r.max = c.f64();
  if (r.flags & kAttrRecDefault) {
    if (c.u32() != tag("DBLE")) {
      why = "has a default value of a layout this reader does not know";
      return false;
    }
    r.defaultValue = c.f64();
  }
  if (r.kind == tag("aENM") && !c.atEnd()) {
    uint32_t n = c.u32();
    if (!c.needElements(n, 5)) {
      why = "has more enum fields than data";
      return false;
    }
    r.enumFields.reserve(n);
    for (uint32_t i = 0; i < n && !c.failed(); ++i) {
      int32_t v = c.i32();
      r.enumFields.emplace_back(v, std::string(c.cstr()));
    }
  }
  if (c.failed()) {
    why = "is cut off";
    return false;
  }
  return true;
}

std::string encodeAttrRecord(const MbAttrRecord& r) {
  std::string s;
  putU32(s, r.kind);
  putU32(s, r.flags);
  if (r.kind == tag("aCPD")) putU32(s, r.children);
  putU32(s, 1);
  putU32(s, r.dataTag);
  putCstr(s, r.longName);
  putCstr(s, r.shortName);
  putCstr(s, r.parent);
  putU32(s, 0);
  if (!isNumericKind(r.kind)) return s;
  if (r.flags & kAttrRecMin) putF64(s, r.min);
  if (r.flags & kAttrRecMax) putF64(s, r.max);
  if (r.flags & kAttrRecDefault) {
    putU32(s, tag("DBLE"));
    putF64(s, r.defaultValue);
  }
  if (r.kind == tag("aENM")) {
    putU32(s, uint32_t(r.enumFields.size()));
    for (const auto& [v, name] : r.enumFields) {
      putU32(s, uint32_t(v));
      putCstr(s, name);
    }
  }
  return s;
}

bool attrRecordOfDef(const AttrDef& d, MbAttrRecord& r, std::string& why) {
  r = MbAttrRecord();
  r.longName = d.longName;
  r.shortName = d.shortName;
  if (d.parent) {
    r.parent = d.parent->longName;
    r.flags |= kAttrRecChild;
  }
  if (d.array) r.flags |= kAttrRecMulti;
  uint32_t numeric = 0;
  switch (d.kind) {
    case DataKind::Bool: numeric = tag("aBOL"); break;
    case DataKind::Byte: numeric = tag("aBYT"); break;
    case DataKind::Char: numeric = tag("aCHR"); break;
    case DataKind::Short: numeric = tag("aSHT"); break;
    case DataKind::Long: numeric = tag("aLNG"); break;
    case DataKind::Enum: numeric = tag("aENM"); break;
    case DataKind::Float: numeric = tag("aFLT"); break;
    case DataKind::FloatLinear: numeric = tag("aFLN"); break;
    case DataKind::FloatAngle: numeric = tag("aFAN"); break;
    case DataKind::Double: numeric = tag("aDBL"); break;
    case DataKind::DoubleLinear: numeric = tag("aDLN"); break;
    case DataKind::DoubleAngle: numeric = tag("aDAN"); break;
    case DataKind::Time: numeric = tag("aTIM"); break;
    default: break;
  }
  if (numeric) {
    r.kind = numeric;
    r.flags |= kAttrRecDefault;
    double dv = 0;
    if (auto* b = std::get_if<bool>(&d.defaultValue)) dv = *b ? 1 : 0;
    else if (auto* i = std::get_if<int64_t>(&d.defaultValue)) dv = double(*i);
    else if (auto* x = std::get_if<double>(&d.defaultValue)) dv = *x;
    r.defaultValue = dv;
    if (d.hasMin) { r.flags |= kAttrRecMin; r.min = d.minValue; }
    if (d.hasMax) { r.flags |= kAttrRecMax; r.max = d.maxValue; }
    for (size_t i = 0; i < d.enumNames.size(); ++i)
      r.enumFields.emplace_back(i < d.enumValues.size() ? d.enumValues[i] : int32_t(i), d.enumNames[i]);
    return true;
  }
  auto compound = [&](uint32_t dataTag) {
    r.kind = tag("aCPD");
    r.flags |= kAttrRecCompound;
    r.children = uint32_t(d.children.size());
    r.dataTag = dataTag;
    return true;
  };
  auto typed = [&](uint32_t dataTag) {
    r.kind = tag("aTYP");
    r.dataTag = dataTag;
    return true;
  };
  switch (d.kind) {
    case DataKind::Message: r.kind = tag("aMSG"); r.dataTag = tag("aMSG"); return true;
    case DataKind::Compound: return compound(tag("CMPD"));
    case DataKind::Float2: return compound(tag("FLT2"));
    case DataKind::Float3: return compound(tag("FLT3"));
    case DataKind::Float4: return compound(tag("FLT4"));
    case DataKind::Double2: return compound(tag("DBL2"));
    case DataKind::Double3: return compound(tag("DBL3"));
    case DataKind::Double4: return compound(tag("DBL4"));
    case DataKind::Short2: return compound(tag("SRT2"));
    case DataKind::Short3: return compound(tag("SRT3"));
    case DataKind::Long2: return compound(tag("LNG2"));
    case DataKind::Long3: return compound(tag("LNG3"));
    case DataKind::Generic: return typed(0);
    case DataKind::String: return typed(tag("STR "));
    case DataKind::StringArray: return typed(tag("STR#"));
    case DataKind::DoubleArray: return typed(tag("DBL#"));
    case DataKind::FloatArray: return typed(tag("FLT#"));
    case DataKind::Int32Array: return typed(tag("I32#"));
    case DataKind::VectorArray: return typed(tag("VEC#"));
    case DataKind::PointArray: return typed(tag("PNT#"));
    case DataKind::Matrix: return typed(tag("MATR"));
    case DataKind::ComponentList: return typed(tag("CMP#"));
    case DataKind::Mesh: return typed(tag("MESH"));
    case DataKind::NurbsCurve: return typed(tag("NRBC"));
    case DataKind::NurbsSurface: return typed(tag("NRBS"));
    case DataKind::OpaqueData:
      // The one data type the engine keeps opaque that such records carry.
      if (d.shortName == "aal") return typed(tag("ATAL"));
      break;
    default: break;
  }
  why = "attributes of kind " + std::string(dataKindName(d.kind));
  return false;
}

}  // namespace mse::mb
