// Reading the lossless JSON form of a scene (JsonSceneWriter.cpp writes it): ids that
// mean "none" are -1; non-finite floats the strings "nan", "inf", "-inf".
#include "FileAccess.h"
#include "SceneFormats.h"

#include <KivTools/CustomData.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <memory>

namespace kiv_io {
namespace {

using Json = nlohmann::ordered_json;

// ---- reading ---------------------------------------------------------------------------

struct BadScene {
  std::string problem;
};

[[noreturn]] void Bad(const std::string& where, const std::string& what) { throw BadScene{where + ": " + what}; }

const Json* Find(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const Json& Require(const Json& object, const char* key, const std::string& where) {
  const Json* value = Find(object, key);
  if (!value) Bad(where, std::string("missing \"") + key + "\"");
  return *value;
}

const Json& ArrayOf(const Json& value, const std::string& where) {
  if (!value.is_array()) Bad(where, "expected an array");
  return value;
}

float FloatOf(const Json& value, const std::string& where) {
  if (value.is_number()) return float(value.get<double>());
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
  }
  Bad(where, "expected a number");
}

DWORD UnsignedOf(const Json& value, const std::string& where) {
  if (value.is_number_unsigned() && value.get<uint64_t>() <= 0xFFFFFFFFull) return DWORD(value.get<uint64_t>());
  if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() <= 0xFFFFFFFFll)
    return DWORD(value.get<int64_t>());
  Bad(where, "expected an unsigned 32-bit integer");
}

DWORD IdOf(const Json& value, const std::string& where) {
  if (value.is_number_integer() && value.get<int64_t>() == -1) return KIV_NONE;
  DWORD id = UnsignedOf(value, where);
  return id;
}

int IntOf(const Json& value, const std::string& where) {
  if (value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
      value.get<int64_t>() <= std::numeric_limits<int>::max())
    return int(value.get<int64_t>());
  if (value.is_number_unsigned() && value.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max()))
    return int(value.get<uint64_t>());
  Bad(where, "expected a 32-bit integer");
}

DWORD OptionalUnsigned(const Json& object, const char* key, DWORD fallback, const std::string& where) {
  const Json* value = Find(object, key);
  return value ? UnsignedOf(*value, where + "." + key) : fallback;
}

CString StringOf(const Json& value, const std::string& where) {
  if (!value.is_string()) Bad(where, "expected a string");
  return CString::FromUtf8(value.get_ref<const std::string&>());
}

void ReadFloats(const Json& value, float* out, size_t count, const std::string& where) {
  if (!value.is_array() || value.size() != count) Bad(where, "expected " + std::to_string(count) + " numbers");
  for (size_t i = 0; i < count; ++i) out[i] = FloatOf(value[i], where);
}

CRGBColor ColorOf(const Json& value, const std::string& where) {
  float unit[4];
  ReadFloats(value, unit, 4, where);
  CRGBColor color;
  color.SetUnit(unit);
  return color;
}

void ReadCustom(const Json* value, CCustomData& data, const std::string& where) {
  if (!value || value->is_null()) return;
  if (!value->is_object()) Bad(where, "expected an object");
  for (auto it = value->begin(); it != value->end(); ++it) {
    DWORD tag;
    if (!KivTagFromText(it.key(), tag)) Bad(where, "\"" + it.key() + "\" is not a four-character tag");
    data.SetString(tag, StringOf(it.value(), where + "." + it.key()));
  }
}

void ReadFaces(const Json& value, CFaceList& faces, bool withMaterial, const std::string& where) {
  const Json& list = ArrayOf(value, where);
  if (list.size() >= KIV_NONE) Bad(where, "too many faces");
  // Sizes first, so the list is laid out in one allocation.
  std::vector<int> sizes(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    if (!list[i].is_object()) Bad(at, "expected an object");
    const Json& v = ArrayOf(Require(list[i], "v", at), at + ".v");
    if (v.size() > 0xFFFF) Bad(at + ".v", "more than 65535 corners");
    sizes[i] = int(v.size());
  }
  if (!faces.SetSize(UINT(list.size()), sizes.data(), 0, -1)) Bad(where, "out of memory");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    const Json& v = list[i]["v"];
    int* ids = faces.GetIndexes(UINT(i));
    for (size_t k = 0; k < v.size(); ++k) ids[k] = IntOf(v[k], at + ".v");
    faces.SetFaceFlags(UINT(i), OptionalUnsigned(list[i], "flags", 0, at));
    if (withMaterial) {
      const Json* material = Find(list[i], "material");
      faces.SetFaceMaterialID(UINT(i), material ? IdOf(*material, at + ".material") : KIV_NONE);
    }
  }
}

template <class LIST, class READ>
void ReadPoints(const Json& object, LIST& list, const std::string& where, READ read) {
  const Json& points = ArrayOf(Require(object, "points", where), where + ".points");
  const Json* flags = Find(object, "pointFlags");
  if (flags && (!flags->is_array() || flags->size() != points.size()))
    Bad(where + ".pointFlags", "expected one flag word per point");
  if (points.size() >= KIV_NONE || !list.Resize(UINT(points.size()))) Bad(where + ".points", "too many points");
  for (size_t i = 0; i < points.size(); ++i) {
    read(points[i], list[UINT(i)], where + ".points[" + std::to_string(i) + "]");
    if (flags) list[UINT(i)].SetFlags(UnsignedOf((*flags)[i], where + ".pointFlags"));
  }
}

CChannel* ReadChannel(const Json& value, const std::string& where) {
  if (!value.is_object()) Bad(where, "expected an object");
  const Json& type = Require(value, "type", where);
  const std::string kind = type.is_string() ? type.get<std::string>() : std::string();
  const Json* idValue = Find(value, "id");
  DWORD id = idValue ? IdOf(*idValue, where + ".id") : KIV_NONE;
  std::unique_ptr<CChannel> channel;
  if (kind == "uvw") {
    auto uvw = std::make_unique<CUVWChannel>(id);
    ReadPoints(value, *uvw->GetUVWPointList(), where, [](const Json& p, CUVWPoint& out, const std::string& at) {
      float v[3];
      ReadFloats(p, v, 3, at);
      out.Set(v[0], v[1], v[2]);
    });
    channel = std::move(uvw);
  } else if (kind == "vc") {
    auto vc = std::make_unique<CVCChannel>(id);
    ReadPoints(value, *vc->GetVCPointList(), where,
               [](const Json& p, CVCPoint& out, const std::string& at) { out.color = ColorOf(p, at); });
    channel = std::move(vc);
  } else if (kind == "normal") {
    auto normal = std::make_unique<CSpecNormalChannel>(id);
    ReadPoints(value, *normal->GetNormalVectorList(), where, [](const Json& p, C3DVector& out, const std::string& at) {
      float v[3];
      ReadFloats(p, v, 3, at);
      out.Set(v[0], v[1], v[2]);
    });
    channel = std::move(normal);
  } else {
    Bad(where + ".type", "expected \"uvw\", \"vc\" or \"normal\"");
  }
  ReadCustom(Find(value, "custom"), *channel->GetCustomData(), where + ".custom");
  if (const Json* faces = Find(value, "faces")) ReadFaces(*faces, *channel->GetChannelFaceList(), false, where + ".faces");
  return channel.release();
}

C3DBaseObject* ReadObject(const Json& value, const std::string& where) {
  if (value.is_null()) return nullptr;
  if (!value.is_object()) Bad(where, "expected an object or null");
  DWORD kind = UnsignedOf(Require(value, "kind", where), where + ".kind");
  switch (kind) {
    case KIV_OBJECT_GROUP:
      return new C3DGroupObject;
    case KIV_OBJECT_PATCH:
    case KIV_OBJECT_CURVE:
    case KIV_OBJECT_CAMERA:
    case KIV_OBJECT_LIGHT:
    case KIV_OBJECT_DUMMY:
      return new C3DKindObject(kind);
    case KIV_OBJECT_POLYGONAL:
      break;
    default:
      Bad(where + ".kind", "unknown object kind " + std::to_string(kind));
  }
  auto geom = std::make_unique<C3DGeomObject>();
  if (Find(value, "points"))
    ReadPoints(value, *geom->GetPointList(), where, [](const Json& p, C3DPoint& out, const std::string& at) {
      float v[3];
      ReadFloats(p, v, 3, at);
      out.Set(v[0], v[1], v[2]);
    });
  if (const Json* faces = Find(value, "faces")) ReadFaces(*faces, *geom->GetFaceList(), true, where + ".faces");
  if (const Json* channels = Find(value, "channels")) {
    const Json& list = ArrayOf(*channels, where + ".channels");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string at = where + ".channels[" + std::to_string(i) + "]";
      CChannel* channel = ReadChannel(list[i], at);
      DWORD wanted = channel->GetChannelID();
      if (wanted != KIV_NONE && geom->GetChannels()->GetChannelByID(wanted)) {
        delete channel;
        Bad(at + ".id", "channel id " + std::to_string(wanted) + " used twice");
      }
      geom->AddChannel(channel);
    }
  }
  const Json* uvw = Find(value, "globalUVW");
  geom->SetGlobalUVWChannel(uvw ? IdOf(*uvw, where + ".globalUVW") : geom->GetGlobalUVWChannel());
  const Json* vc = Find(value, "globalVC");
  const Json* factor = Find(value, "globalVCFactor");
  geom->SetGlobalVCChannel(vc ? IdOf(*vc, where + ".globalVC") : KIV_NONE,
                           factor ? FloatOf(*factor, where + ".globalVCFactor") : 1.0f);
  return geom.release();
}

void ReadMaterial(const Json& value, C3DScene& scene, const std::string& where) {
  if (!value.is_object()) Bad(where, "expected an object");
  const Json* idValue = Find(value, "id");
  DWORD id = idValue ? IdOf(*idValue, where + ".id") : KIV_NONE;
  C3DMaterial* m = scene.CreateNewMaterial(id);
  if (!m) Bad(where + ".id", "material id " + std::to_string(id) + " used twice");
  if (const Json* name = Find(value, "name")) m->SetName(StringOf(*name, where + ".name"));
  if (const Json* c = Find(value, "ambient")) m->SetAmbientColor(0, ColorOf(*c, where + ".ambient"));
  if (const Json* c = Find(value, "diffuse")) m->SetDiffuseColor(0, ColorOf(*c, where + ".diffuse"));
  if (const Json* c = Find(value, "specular")) m->SetSpecularColor(0, ColorOf(*c, where + ".specular"));
  if (const Json* f = Find(value, "specularFactor")) m->SetSpecularFactor(0, FloatOf(*f, where + ".specularFactor"));
  if (const Json* f = Find(value, "transparency")) m->SetTransparencyFactor(0, FloatOf(*f, where + ".transparency"));
  if (const Json* maps = Find(value, "maps")) {
    const Json& list = ArrayOf(*maps, where + ".maps");
    for (size_t k = 0; k < list.size(); ++k) {
      const std::string at = where + ".maps[" + std::to_string(k) + "]";
      if (!list[k].is_object()) Bad(at, "expected an object");
      const Json* file = Find(list[k], "file");
      const Json* channel = Find(list[k], "channel");
      m->AddMaterialMap(file ? StringOf(*file, at + ".file") : CString(),
                        channel ? IdOf(*channel, at + ".channel") : KIV_NONE,
                        OptionalUnsigned(list[k], "type", KIV_MAP_DIFFUSE, at),
                        OptionalUnsigned(list[k], "projection", 1, at));
    }
  }
}

C3DScene* SceneOf(const Json& root) {
  if (!root.is_object()) Bad("scene", "expected an object with \"materials\" and \"nodes\"");
  auto scene = std::make_unique<C3DScene>();
  if (const Json* materials = Find(root, "materials")) {
    const Json& list = ArrayOf(*materials, "materials");
    for (size_t i = 0; i < list.size(); ++i) ReadMaterial(list[i], *scene, "materials[" + std::to_string(i) + "]");
  }
  const Json& nodes = ArrayOf(Require(root, "nodes", "scene"), "nodes");
  for (size_t i = 0; i < nodes.size(); ++i) {
    const std::string where = "nodes[" + std::to_string(i) + "]";
    const Json& value = nodes[i];
    if (!value.is_object()) Bad(where, "expected an object");
    C3DSceneNode* parent = nullptr;
    if (const Json* p = Find(value, "parent")) {
      int index = IntOf(*p, where + ".parent");
      if (index >= 0) {
        if (size_t(index) >= i) Bad(where + ".parent", std::to_string(index) + " is not an earlier node");
        parent = scene->GetNodeAt(UINT(index));
      } else if (index != -1) {
        Bad(where + ".parent", "expected a node index or -1");
      }
    }
    auto node = std::make_unique<C3DSceneNode>();
    if (const Json* name = Find(value, "name")) node->SetName(StringOf(*name, where + ".name"));
    node->SetFlags(OptionalUnsigned(value, "flags", 0, where));
    ReadCustom(Find(value, "custom"), *node->GetCustomData(), where + ".custom");
    if (const Json* object = Find(value, "object")) node->SetObject(ReadObject(*object, where + ".object"), true);
    if (!scene->AddNode(parent, node.get())) Bad(where, "cannot be added");
    node.release();
  }
  return scene.release();
}

}  // namespace

C3DScene* SceneFromJsonText(const std::string& text, std::string& problem) {
  try {
    Json root = Json::parse(text);
    return SceneOf(root);
  } catch (const BadScene& bad) {
    problem = "bad scene: " + bad.problem;
  } catch (const Json::parse_error& e) {
    problem = std::string("not JSON: ") + e.what();
  } catch (const std::bad_alloc&) {
    problem = "out of memory";
  } catch (const std::exception& e) {
    problem = std::string("bad scene: ") + e.what();
  }
  return nullptr;
}

C3DScene* LoadJson(const std::string& path, std::string& problem) {
  std::string text;
  if (!ReadWholeFile(path, text, problem)) return nullptr;
  return SceneFromJsonText(text, problem);
}

}  // namespace kiv_io
