// The lossless JSON form of a scene. Keys are a published contract: materials and nodes
// at the top; ids that mean "none" are written as -1; non-finite floats as the strings
// "nan", "inf", "-inf" so that nothing is lost.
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

// ---- writing ---------------------------------------------------------------------------

Json FloatValue(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  return double(f);
}

Json IdValue(DWORD id) { return id == KIV_NONE ? Json(-1) : Json(id); }

Json Utf8(const CString& text) { return text.ToUtf8(); }

Json ColorValue(const CRGBColor& color) {
  const float* unit = color.GetUnit();
  return Json::array({FloatValue(unit[0]), FloatValue(unit[1]), FloatValue(unit[2]), FloatValue(unit[3])});
}

Json CustomValue(const CCustomData& data) {
  Json custom = Json::object();
  for (UINT i = 0; i < data.GetCount(); ++i)
    custom[KivTagToText(data.GetIDAt(i))] = SkvUtf16ToUtf8(data.GetTextAt(i));
  return custom;
}

Json FacesValue(const CFaceList& faces, bool withMaterial) {
  Json list = Json::array();
  for (UINT i = 0; i < faces.GetCount(); ++i) {
    const int* ids = faces.GetIndexes(i);
    Json v = Json::array();
    for (unsigned short k = 0; k < faces.GetFaceSize(i); ++k) v.push_back(ids[k]);
    Json face = {{"v", std::move(v)}, {"flags", faces.GetFaceFlags(i)}};
    if (withMaterial) face["material"] = IdValue(faces.GetFaceMaterialID(i));
    list.push_back(std::move(face));
  }
  return list;
}

template <class LIST, class VALUES>
void PointsValue(const LIST& list, Json& channel, VALUES values) {
  Json points = Json::array();
  Json flags = Json::array();
  for (UINT i = 0; i < list.GetCount(); ++i) {
    points.push_back(values(list[i]));
    flags.push_back(list[i].GetFlags());
  }
  channel["points"] = std::move(points);
  channel["pointFlags"] = std::move(flags);
}

Json ChannelValue(const CChannel& channel) {
  Json value = Json::object();
  switch (channel.GetKind()) {
    case KIV_CHANNEL_UVW:
      value["type"] = "uvw";
      break;
    case KIV_CHANNEL_VC:
      value["type"] = "vc";
      break;
    default:
      value["type"] = "normal";
      break;
  }
  value["id"] = IdValue(channel.GetChannelID());
  value["custom"] = CustomValue(*channel.GetCustomData());
  switch (channel.GetKind()) {
    case KIV_CHANNEL_UVW:
      PointsValue(*static_cast<const CUVWChannel&>(channel).GetUVWPointList(), value, [](const CUVWPoint& p) {
        return Json::array({FloatValue(p.u), FloatValue(p.v), FloatValue(p.w)});
      });
      break;
    case KIV_CHANNEL_VC:
      PointsValue(*static_cast<const CVCChannel&>(channel).GetVCPointList(), value,
                  [](const CVCPoint& p) { return ColorValue(p.color); });
      break;
    default:
      PointsValue(*static_cast<const CSpecNormalChannel&>(channel).GetNormalVectorList(), value,
                  [](const C3DVector& p) { return Json::array({FloatValue(p.x), FloatValue(p.y), FloatValue(p.z)}); });
      break;
  }
  value["faces"] = FacesValue(*channel.GetChannelFaceList(), false);
  return value;
}

Json ObjectValue(const C3DBaseObject* object) {
  if (!object) return nullptr;
  Json value = {{"kind", object->GetKindOf()}};
  if (object->GetKindOf() != KIV_OBJECT_POLYGONAL) return value;
  const C3DGeomObject& geom = static_cast<const C3DGeomObject&>(*object);
  Json points = Json::array();
  Json flags = Json::array();
  const CPointList& list = *geom.GetPointList();
  for (UINT i = 0; i < list.GetCount(); ++i) {
    points.push_back(Json::array({FloatValue(list[i].x), FloatValue(list[i].y), FloatValue(list[i].z)}));
    flags.push_back(list[i].GetFlags());
  }
  value["points"] = std::move(points);
  value["pointFlags"] = std::move(flags);
  value["faces"] = FacesValue(*geom.GetFaceList(), true);
  Json channels = Json::array();
  const CDependentChannels& all = *geom.GetChannels();
  for (UINT i = 0; i < all.GetChannelCount(); ++i) channels.push_back(ChannelValue(*all.GetChannelAt(i)));
  value["channels"] = std::move(channels);
  value["globalUVW"] = IdValue(geom.GetGlobalUVWChannel());
  value["globalVC"] = IdValue(geom.GetGlobalVCChannel());
  value["globalVCFactor"] = FloatValue(geom.GetGlobalVCFactor());
  return value;
}

Json SceneValue(const C3DScene& scene) {
  Json materials = Json::array();
  for (UINT i = 0; i < scene.GetMaterialNbr(); ++i) {
    const C3DMaterial& m = *scene.GetMaterialAt(i);
    Json maps = Json::array();
    for (UINT k = 0; k < m.GetMapCount(); ++k) {
      const CMaterialMap& map = *m.GetMapAt(k);
      maps.push_back({{"type", map.GetType()},
                      {"file", Utf8(map.GetFileName())},
                      {"channel", IdValue(map.GetChannelID())},
                      {"projection", map.GetProjection()}});
    }
    materials.push_back({{"id", IdValue(m.GetMaterialID())},
                         {"name", Utf8(m.GetName())},
                         {"ambient", ColorValue(m.GetAmbientColor())},
                         {"diffuse", ColorValue(m.GetDiffuseColor())},
                         {"specular", ColorValue(m.GetSpecularColor())},
                         {"specularFactor", FloatValue(m.GetSpecularFactor())},
                         {"transparency", FloatValue(m.GetTransparencyFactor())},
                         {"maps", std::move(maps)}});
  }
  Json nodes = Json::array();
  for (UINT i = 0; i < scene.GetNodeCount(); ++i) {
    const C3DSceneNode& node = *scene.GetNodeAt(i);
    DWORD parent = scene.GetNodeIndex(node.GetParent());
    nodes.push_back({{"name", Utf8(node.GetName())},
                     {"parent", parent == KIV_NONE ? Json(-1) : Json(parent)},
                     {"flags", node.GetFlags()},
                     {"custom", CustomValue(*node.GetCustomData())},
                     {"object", ObjectValue(node.GetObject())}});
  }
  return {{"materials", std::move(materials)}, {"nodes", std::move(nodes)}};
}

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

bool SceneToJsonText(const C3DScene& scene, std::string& text, std::string& problem) {
  try {
    text = SceneValue(scene).dump(-1, ' ', false, Json::error_handler_t::replace);
    text += '\n';
    return true;
  } catch (const std::exception& e) {
    problem = std::string("cannot encode the scene: ") + e.what();
    return false;
  }
}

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

bool SaveJson(const C3DScene& scene, const std::string& path, std::string& problem) {
  std::string text;
  return SceneToJsonText(scene, text, problem) && WriteFileAtomically(path, text.data(), text.size(), problem);
}

C3DScene* LoadJson(const std::string& path, std::string& problem) {
  std::string text;
  if (!ReadWholeFile(path, text, problem)) return nullptr;
  return SceneFromJsonText(text, problem);
}

}  // namespace kiv_io
