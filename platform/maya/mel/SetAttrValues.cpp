#include "SetAttrValues.h"

#include "Token.h"

#include "engine/ComponentList.h"
#include "engine/NurbsData.h"
#include "engine/TypedData.h"

#include <vector>

namespace mel {

using mse::DataKind;

double UnitScale::forKind(DataKind k) const {
  switch (k) {
    case DataKind::DoubleLinear:
    case DataKind::FloatLinear: return linear;
    case DataKind::DoubleAngle:
    case DataKind::FloatAngle: return angle;
    default: return 1.0;
  }
}

namespace {

bool fail(std::string* why, std::string msg) {
  if (why) *why = std::move(msg);
  return false;
}

// A count read from the text can never exceed what the rest of the text could hold.
bool readCount(NumberScan& ns, int64_t perItemTokens, int64_t& n, std::string* why) {
  if (!ns.nextInt64(n) || n < 0) return fail(why, "expected a count");
  if (perItemTokens > 0 && (uint64_t)n > ns.rest().size() / (2 * (uint64_t)perItemTokens) + 1)
    return fail(why, "count " + std::to_string(n) + " exceeds the data given");
  return true;
}

bool readDoubles(NumberScan& ns, size_t n, std::vector<double>& out, std::string* why) {
  out.reserve(out.size() + n);
  for (size_t i = 0; i < n; ++i) {
    double d;
    if (!ns.nextDouble(d)) return fail(why, "expected " + std::to_string(n) + " numbers");
    out.push_back(d);
  }
  return true;
}

bool readStringTok(NumberScan& ns, std::string& out) {
  std::string_view raw;
  bool esc;
  if (!ns.nextString(raw, esc)) return false;
  out = esc ? unescapeString(raw) : std::string(raw);
  return true;
}

int tupleWidthOfType(std::string_view t, DataKind& kind) {
  struct E { const char* n; DataKind k; int w; };
  static const E table[] = {
      {"double2", DataKind::Double2, 2}, {"double3", DataKind::Double3, 3}, {"double4", DataKind::Double4, 4},
      {"float2", DataKind::Float2, 2},   {"float3", DataKind::Float3, 3},   {"float4", DataKind::Float4, 4},
      {"long2", DataKind::Long2, 2},     {"long3", DataKind::Long3, 3},     {"short2", DataKind::Short2, 2},
      {"short3", DataKind::Short3, 3},   {"reflectanceRGB", DataKind::Float3, 3},
      {"spectrumRGB", DataKind::Float3, 3}};
  for (const E& e : table)
    if (t == e.n) { kind = e.k; return e.w; }
  return 0;
}

bool parseNurbsCurve(NumberScan& ns, mse::Value& out, std::string* why) {
  auto c = std::make_shared<mse::NurbsCurveData>();
  int32_t deg, spans, form, dim;
  bool rational;
  if (!ns.nextInt(deg) || !ns.nextInt(spans) || !ns.nextInt(form) || !ns.nextBool(rational) || !ns.nextInt(dim))
    return fail(why, "malformed nurbsCurve header");
  if (form < 0 || form > 2 || dim < 2 || dim > 3) return fail(why, "malformed nurbsCurve header");
  c->degree = deg; c->spans = spans; c->form = mse::NurbsForm(form); c->rational = rational; c->dimension = dim;
  int64_t nk, ncv;
  if (!readCount(ns, 1, nk, why) || !readDoubles(ns, size_t(nk), c->knots, why)) return false;
  const int per = dim + (rational ? 1 : 0);
  if (!readCount(ns, per, ncv, why) || !readDoubles(ns, size_t(ncv) * per, c->cvs, why)) return false;
  out = mse::DataPtr(c);
  return true;
}

bool parseNurbsSurface(NumberScan& ns, mse::Value& out, std::string* why) {
  auto s = std::make_shared<mse::NurbsSurfaceData>();
  int32_t du, dv, fu, fv;
  bool rational;
  if (!ns.nextInt(du) || !ns.nextInt(dv) || !ns.nextInt(fu) || !ns.nextInt(fv) || !ns.nextBool(rational))
    return fail(why, "malformed nurbsSurface header");
  if (fu < 0 || fu > 2 || fv < 0 || fv > 2 || du < 1 || dv < 1) return fail(why, "malformed nurbsSurface header");
  s->degreeU = du; s->degreeV = dv; s->formU = mse::NurbsForm(fu); s->formV = mse::NurbsForm(fv);
  s->rational = rational;
  int64_t nu, nv, ncv;
  if (!readCount(ns, 1, nu, why) || !readDoubles(ns, size_t(nu), s->knotsU, why)) return false;
  if (!readCount(ns, 1, nv, why) || !readDoubles(ns, size_t(nv), s->knotsV, why)) return false;
  const int per = rational ? 4 : 3;
  if (!readCount(ns, per, ncv, why)) return false;
  s->cvsU = int(nu) - du + 1;
  s->cvsV = int(nv) - dv + 1;
  if (s->cvsU < 1 || s->cvsV < 1 || (int64_t)s->cvsU * s->cvsV != ncv)
    return fail(why, "nurbsSurface CV count does not match its knots");
  s->cvs.reserve(size_t(ncv) * 4);
  for (int64_t i = 0; i < ncv; ++i) {
    double v[4] = {0, 0, 0, 1};
    for (int k = 0; k < per; ++k)
      if (!ns.nextDouble(v[k])) return fail(why, "expected nurbsSurface CVs");
    s->cvs.insert(s->cvs.end(), v, v + 4);
  }
  out = mse::DataPtr(s);
  return true;
}

bool parseSubd(NumberScan& ns, mse::Value& out, std::string* why) {
  auto s = std::make_shared<mse::SubdData>();
  int64_t nv, nf;
  if (!readCount(ns, 4, nv, why)) return false;
  for (int64_t i = 0; i < nv; ++i) {
    int64_t id;
    double x, y, z;
    if (!ns.nextInt64(id) || !ns.nextDouble(x) || !ns.nextDouble(y) || !ns.nextDouble(z))
      return fail(why, "malformed subd vertex");
    s->vertexIds.push_back(id);
    s->points.insert(s->points.end(), {x, y, z});
  }
  if (!readCount(ns, 1, nf, why)) return false;
  for (int64_t f = 0; f < nf; ++f) {
    int64_t n;
    if (!readCount(ns, 1, n, why)) return false;
    s->faceCounts.push_back((int32_t)n);
    for (int64_t k = 0; k < n; ++k) {
      int64_t id;
      if (!ns.nextInt64(id)) return fail(why, "malformed subd face");
      s->faceVerts.push_back(id);
    }
  }
  std::string_view rest = ns.rest();
  while (!rest.empty() && (unsigned char)rest.front() <= ' ') rest.remove_prefix(1);
  s->extra = std::string(rest);
  ns = NumberScan(std::string_view());
  out = mse::DataPtr(s);
  return true;
}

}  // namespace

bool parsePolyFaces(NumberScan& ns, mse::PolyFacesData& faces, int64_t expectFaces, std::string* why) {
  static thread_local std::vector<int32_t> idsStore;
  std::vector<int32_t>& ids = idsStore;  // one TLS lookup per chunk, not per record
  int64_t added = 0;
  bool haveLoop = false;
  std::string_view w;
  while (ns.nextWord(w)) {
    const bool isF = w == "f", isH = w == "h";
    if (isF || isH) {
      int64_t n;
      if (!readCount(ns, 1, n, why)) return false;
      if (n < 1) return fail(why, "polyFaces loop without edges");
      if (isF) { faces.beginFace(); ++added; }
      else {
        if (!haveLoop && faces.faceCount() == 0) return fail(why, "polyFaces hole before any face");
        faces.beginHole();
      }
      haveLoop = true;
      for (int64_t k = 0; k < n; ++k) {
        int32_t e;
        if (!ns.nextInt(e)) return fail(why, "expected polyFaces edge indices");
        faces.addEdge(e);
      }
      continue;
    }
    const bool isMu = w == "mu", isMc = w == "mc", isMf = w == "mf" || w == "mh", isFc = w == "fc";
    if (!(isMu || isMc || isMf || isFc)) return fail(why, "unknown polyFaces record '" + std::string(w) + "'");
    if (!haveLoop) return fail(why, "polyFaces ids before any face");
    int32_t set = 0;
    if ((isMu || isMc) && !ns.nextInt(set)) return fail(why, "expected a set index");
    if (set < 0 || set > 65535) return fail(why, "set index out of range");
    int64_t n;
    if (!readCount(ns, 1, n, why)) return false;
    ids.resize(size_t(n));
    for (int64_t k = 0; k < n; ++k)
      if (!ns.nextInt(ids[size_t(k)])) return fail(why, "expected polyFaces ids");
    bool ok = (isMu || isMf) ? faces.setLoopUVs(set, ids.data(), ids.size())
                             : faces.setLoopColors(set, ids.data(), ids.size());
    if (!ok) return fail(why, "polyFaces id count differs from the loop's edge count");
  }
  if (expectFaces >= 0 && added != expectFaces)
    return fail(why, "polyFaces holds " + std::to_string(added) + " faces, expected " + std::to_string(expectFaces));
  return true;
}

bool parseTypedData(std::string_view t, NumberScan& ns, mse::Value& out, std::string* why) {
  DataKind tk;
  if (int w = tupleWidthOfType(t, tk)) {
    mse::Tuple tu;
    tu.n = uint8_t(w);
    for (int i = 0; i < w; ++i)
      if (!ns.nextDouble(tu.v[i])) return fail(why, "expected " + std::to_string(w) + " numbers");
    out = tu;
    return true;
  }
  if (t == "string") {
    std::string s;
    if (!readStringTok(ns, s)) return fail(why, "expected a string");
    out = std::move(s);
    return true;
  }
  if (t == "stringArray") {
    auto d = std::make_shared<mse::StringArrayData>();
    int64_t n;
    if (!readCount(ns, 1, n, why)) return false;
    d->values.resize(size_t(n));
    for (auto& s : d->values)
      if (!readStringTok(ns, s)) return fail(why, "expected " + std::to_string(n) + " strings");
    out = mse::DataPtr(d);
    return true;
  }
  if (t == "Int32Array") {
    auto d = std::make_shared<mse::Int32ArrayData>();
    int64_t n;
    if (!readCount(ns, 1, n, why)) return false;
    d->values.resize(size_t(n));
    for (auto& v : d->values)
      if (!ns.nextInt(v)) return fail(why, "expected " + std::to_string(n) + " integers");
    out = mse::DataPtr(d);
    return true;
  }
  if (t == "doubleArray" || t == "floatArray" || t == "pointArray" || t == "vectorArray") {
    DataKind k = t == "doubleArray" ? DataKind::DoubleArray : t == "floatArray" ? DataKind::FloatArray
               : t == "pointArray" ? DataKind::PointArray : DataKind::VectorArray;
    auto d = std::make_shared<mse::NumberArrayData>(k);
    int64_t n;
    if (!readCount(ns, d->width(), n, why) || !readDoubles(ns, size_t(n) * d->width(), d->values, why)) return false;
    out = mse::DataPtr(d);
    return true;
  }
  if (t == "matrix") {
    auto d = std::make_shared<mse::MatrixData>();
    std::string_view rest = ns.rest();
    size_t i = 0;
    while (i < rest.size() && (unsigned char)rest[i] <= ' ') ++i;
    if (rest.substr(i, 7) == "\"xform\"") {
      std::string dummy;
      readStringTok(ns, dummy);
      for (int k = 0; k < 37; ++k) {
        double v;
        if (!ns.nextDouble(v)) return fail(why, "expected 37 xform values");
        d->xform.push_back(v);
      }
    } else {
      for (double& v : d->m)
        if (!ns.nextDouble(v)) return fail(why, "expected 16 matrix values");
    }
    out = mse::DataPtr(d);
    return true;
  }
  if (t == "componentList") {
    auto d = std::make_shared<mse::ComponentListData>();
    int64_t n;
    if (!readCount(ns, 1, n, why)) return false;
    for (int64_t i = 0; i < n; ++i) {
      std::string s;
      if (!readStringTok(ns, s)) return fail(why, "expected component strings");
      mse::ComponentRange r;
      if (!mse::ComponentListData::parseRange(s, r)) {
        r = {};
        r.type = mse::ComponentType::Other;
        r.text = s;
      }
      d->ranges.push_back(std::move(r));
    }
    out = mse::DataPtr(d);
    return true;
  }
  if (t == "dataPolyComponent") {
    auto d = std::make_shared<mse::PolyComponentData>();
    std::string_view w;
    if (!ns.nextWord(w) || w != "Index_Data" || !ns.nextWord(w)) return fail(why, "malformed dataPolyComponent");
    d->componentType = std::string(w);
    int64_t n;
    if (!readCount(ns, 2, n, why)) return false;
    for (int64_t i = 0; i < n; ++i) {
      int32_t idx;
      double v;
      if (!ns.nextInt(idx) || !ns.nextDouble(v)) return fail(why, "malformed dataPolyComponent entry");
      d->entries.emplace_back(idx, v);
    }
    out = mse::DataPtr(d);
    return true;
  }
  if (t == "nurbsCurve") return parseNurbsCurve(ns, out, why);
  if (t == "nurbsSurface") return parseNurbsSurface(ns, out, why);
  if (t == "subd") return parseSubd(ns, out, why);
  // Everything else (attributeAlias, dataReferenceEdits, nurbsTrimface, lattice, plug-in
  // types): kept as written.
  auto d = std::make_shared<mse::OpaqueData>();
  d->typeName = std::string(t);
  std::string_view rest = ns.rest();
  while (!rest.empty() && (unsigned char)rest.front() <= ' ') rest.remove_prefix(1);
  while (!rest.empty() && (unsigned char)rest.back() <= ' ') rest.remove_suffix(1);
  d->text = std::string(rest);
  ns = NumberScan(std::string_view());
  out = mse::DataPtr(d);
  return true;
}

bool parseAttrValue(const mse::AttrDef& def, std::string_view typeName, NumberScan& ns,
                    const UnitScale& units, mse::Value& out, std::string* why) {
  if (!typeName.empty()) {
    if (!parseTypedData(typeName, ns, out, why)) return false;
    if (auto* tu = std::get_if<mse::Tuple>(&out); tu && !def.children.empty()) {
      double s = units.forKind(def.children[0]->kind);
      for (int i = 0; i < tu->n; ++i) tu->v[i] *= s;
    }
    return true;
  }
  DataKind k = def.kind;
  if (mse::isTuple(k)) {
    mse::Tuple tu;
    tu.n = uint8_t(mse::tupleWidth(k));
    double s = def.children.empty() ? 1.0 : units.forKind(def.children[0]->kind);
    for (int i = 0; i < tu.n; ++i) {
      if (!ns.nextDouble(tu.v[i])) return fail(why, "expected " + std::to_string(tu.n) + " numbers");
      tu.v[i] *= s;
    }
    out = tu;
    return true;
  }
  switch (k) {
    case DataKind::Bool: {
      bool b;
      if (!ns.nextBool(b)) return fail(why, "expected a boolean");
      out = b;
      return true;
    }
    case DataKind::Byte: case DataKind::Char: case DataKind::Enum: case DataKind::Short:
    case DataKind::Long: {
      int64_t v;
      if (!ns.nextInt64(v)) return fail(why, "expected an integer");
      out = v;
      return true;
    }
    case DataKind::Float: case DataKind::Double: case DataKind::DoubleLinear: case DataKind::DoubleAngle:
    case DataKind::FloatLinear: case DataKind::FloatAngle: case DataKind::Time: {
      double d;
      if (!ns.nextDouble(d)) return fail(why, "expected a number");
      out = d * units.forKind(k);
      return true;
    }
    case DataKind::String: {
      std::string s;
      if (!readStringTok(ns, s)) return fail(why, "expected a string");
      out = std::move(s);
      return true;
    }
    case DataKind::Matrix: return parseTypedData("matrix", ns, out, why);
    case DataKind::Generic: {
      // untyped value of a generic attribute: a string or a number
      std::string s;
      if (readStringTok(ns, s)) { out = std::move(s); return true; }
      double d;
      if (!ns.nextDouble(d)) return fail(why, "expected a value");
      out = d;
      return true;
    }
    default: return fail(why, "attribute of type " + std::string(mse::dataKindName(k)) + " needs -type");
  }
}

}  // namespace mel
