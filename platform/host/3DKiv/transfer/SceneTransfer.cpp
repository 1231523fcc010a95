// Scene transfer form, version 1:
//   u32 magic "KVSC", u32 version, u64 total length (header included);
//   materials: u32 count, each: u32 id, text name, 3 colours (4 f32), f32 specular,
//     f32 transparency, u32 map count, each map: u32 type, text file, u32 channel,
//     u32 projection;
//   nodes: u32 count, each: text name, u32 parent (index of an earlier node or none),
//     u32 flags, custom data, u8 has object, then u32 kind and for polygonal objects:
//     points, face list, u32 channel count, each: u32 kind, u32 id, custom data,
//     points, face list; u32 global UVW, u32 global VC, f32 factor.
//   Points: u32 count then per element its floats and u32 flags. Face list: u32 count,
//   per face u16 size, u32 flags, u32 material, then all indices (i32).
//   Texts: u32 UTF-16 length and code units. Custom data: u32 count, each u32 id, text.
// Nothing may follow the last node.
#include <3DKiv/SceneTransfer.h>

#include "TransferWire.h"

#include <memory>
#include <new>

namespace {

using kiv_transfer::DecodeError;
using kiv_transfer::Reader;
using kiv_transfer::Writer;

// ---- encoding --------------------------------------------------------------------------

void PutColor(Writer& w, const CRGBColor& color) {
  for (int i = 0; i < 4; ++i) w.F32(color.GetUnit()[i]);
}

void PutCustom(Writer& w, const CCustomData& data) {
  w.U32(data.GetCount());
  for (UINT i = 0; i < data.GetCount(); ++i) {
    w.U32(data.GetIDAt(i));
    w.Text(data.GetTextAt(i));
  }
}

void PutFaces(Writer& w, const CFaceList& faces) {
  w.Reserve(size_t(faces.GetCount()) * 26);  // a quad: size, flags, material, four indices
  w.U32(faces.GetCount());
  for (UINT i = 0; i < faces.GetCount(); ++i) {
    w.U16(faces.GetFaceSize(i));
    w.U32(faces.GetFaceFlags(i));
    w.U32(faces.GetFaceMaterialID(i));
  }
  for (UINT i = 0; i < faces.GetCount(); ++i) {
    const int* ids = faces.GetIndexes(i);
    for (unsigned short k = 0; k < faces.GetFaceSize(i); ++k) w.I32(ids[k]);
  }
}

template <class LIST, class PUT>
void PutPoints(Writer& w, const LIST& list, PUT put) {
  w.Reserve(size_t(list.GetCount()) * 16);
  w.U32(list.GetCount());
  for (UINT i = 0; i < list.GetCount(); ++i) {
    put(list[i]);
    w.U32(list[i].GetFlags());
  }
}

void PutChannel(Writer& w, const CChannel& channel) {
  w.U32(channel.GetKind());
  w.U32(channel.GetChannelID());
  PutCustom(w, *channel.GetCustomData());
  switch (channel.GetKind()) {
    case KIV_CHANNEL_UVW:
      PutPoints(w, *static_cast<const CUVWChannel&>(channel).GetUVWPointList(), [&](const CUVWPoint& p) {
        w.F32(p.u);
        w.F32(p.v);
        w.F32(p.w);
      });
      break;
    case KIV_CHANNEL_VC:
      PutPoints(w, *static_cast<const CVCChannel&>(channel).GetVCPointList(),
                [&](const CVCPoint& p) { PutColor(w, p.color); });
      break;
    default:
      PutPoints(w, *static_cast<const CSpecNormalChannel&>(channel).GetNormalVectorList(), [&](const C3DVector& p) {
        w.F32(p.x);
        w.F32(p.y);
        w.F32(p.z);
      });
      break;
  }
  PutFaces(w, *channel.GetChannelFaceList());
}

void PutObject(Writer& w, const C3DBaseObject* object) {
  w.U8(object ? 1 : 0);
  if (!object) return;
  w.U32(object->GetKindOf());
  if (object->GetKindOf() != KIV_OBJECT_POLYGONAL) return;
  const C3DGeomObject& geom = static_cast<const C3DGeomObject&>(*object);
  PutPoints(w, *geom.GetPointList(), [&](const C3DPoint& p) {
    w.F32(p.x);
    w.F32(p.y);
    w.F32(p.z);
  });
  PutFaces(w, *geom.GetFaceList());
  const CDependentChannels& channels = *geom.GetChannels();
  w.U32(channels.GetChannelCount());
  for (UINT i = 0; i < channels.GetChannelCount(); ++i) PutChannel(w, *channels.GetChannelAt(i));
  w.U32(geom.GetGlobalUVWChannel());
  w.U32(geom.GetGlobalVCChannel());
  w.F32(geom.GetGlobalVCFactor());
}

// ---- decoding --------------------------------------------------------------------------

CRGBColor GetColor(Reader& r, const char* what) {
  float unit[4];
  for (float& f : unit) f = r.F32(what);
  CRGBColor color;
  color.SetUnit(unit);
  return color;
}

void GetCustom(Reader& r, CCustomData& data) {
  uint32_t count = r.Count(8, "custom data");
  for (uint32_t i = 0; i < count; ++i) {
    DWORD id = r.U32("custom data id");
    if (data.HasData(id)) throw DecodeError{"custom data: id used twice"};
    data.SetString(id, CString(r.Text("custom data text")));
  }
}

void GetFaces(Reader& r, CFaceList& faces) {
  uint32_t count = r.Count(10, "face list");
  std::vector<int> sizes(count);
  std::vector<DWORD> flags(count), materials(count);
  uint64_t corners = 0;
  for (uint32_t i = 0; i < count; ++i) {
    sizes[i] = r.U16("face size");
    flags[i] = r.U32("face flags");
    materials[i] = r.U32("face material");
    corners += uint64_t(sizes[i]);
  }
  if (corners > r.Left() / 4) throw DecodeError{"face list: indices exceed the data left"};
  if (!faces.SetSize(count, sizes.data(), 0, -1)) throw std::bad_alloc();
  for (uint32_t i = 0; i < count; ++i) {
    faces.SetFaceFlags(i, flags[i]);
    faces.SetFaceMaterialID(i, materials[i]);
    int* ids = faces.GetIndexes(i);
    for (int k = 0; k < sizes[i]; ++k) ids[k] = r.I32("face index");
  }
}

template <class LIST, class GET>
void GetPoints(Reader& r, LIST& list, size_t floats, GET get) {
  uint32_t count = r.Count(floats * 4 + 4, "point list");
  if (!list.Resize(count)) throw std::bad_alloc();
  for (uint32_t i = 0; i < count; ++i) {
    get(list[i]);
    list[i].SetFlags(r.U32("point flags"));
  }
}

CChannel* GetChannel(Reader& r) {
  DWORD kind = r.U32("channel kind");
  DWORD id = r.U32("channel id");
  std::unique_ptr<CChannel> channel;
  switch (kind) {
    case KIV_CHANNEL_UVW: {
      auto uvw = std::make_unique<CUVWChannel>(id);
      GetCustom(r, *uvw->GetCustomData());
      GetPoints(r, *uvw->GetUVWPointList(), 3, [&](CUVWPoint& p) {
        float u = r.F32("uvw point"), v = r.F32("uvw point"), w = r.F32("uvw point");
        p.Set(u, v, w);
      });
      channel = std::move(uvw);
      break;
    }
    case KIV_CHANNEL_VC: {
      auto vc = std::make_unique<CVCChannel>(id);
      GetCustom(r, *vc->GetCustomData());
      GetPoints(r, *vc->GetVCPointList(), 4, [&](CVCPoint& p) { p.color = GetColor(r, "colour point"); });
      channel = std::move(vc);
      break;
    }
    case KIV_CHANNEL_NORMAL: {
      auto normal = std::make_unique<CSpecNormalChannel>(id);
      GetCustom(r, *normal->GetCustomData());
      GetPoints(r, *normal->GetNormalVectorList(), 3, [&](C3DVector& p) {
        float x = r.F32("normal"), y = r.F32("normal"), z = r.F32("normal");
        p.Set(x, y, z);
      });
      channel = std::move(normal);
      break;
    }
    default:
      throw DecodeError{"unknown channel kind " + std::to_string(kind)};
  }
  GetFaces(r, *channel->GetChannelFaceList());
  return channel.release();
}

C3DBaseObject* GetObject(Reader& r) {
  uint8_t has = r.U8("object marker");
  if (has == 0) return nullptr;
  if (has != 1) throw DecodeError{"bad object marker"};
  DWORD kind = r.U32("object kind");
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
      throw DecodeError{"unknown object kind " + std::to_string(kind)};
  }
  auto geom = std::make_unique<C3DGeomObject>();
  GetPoints(r, *geom->GetPointList(), 3, [&](C3DPoint& p) {
    float x = r.F32("point"), y = r.F32("point"), z = r.F32("point");
    p.Set(x, y, z);
  });
  GetFaces(r, *geom->GetFaceList());
  // A channel takes at least kind, id, custom count, point count and face count.
  uint32_t channels = r.Count(20, "channel list");
  for (uint32_t i = 0; i < channels; ++i) {
    std::unique_ptr<CChannel> channel(GetChannel(r));
    if (channel->GetChannelID() == KIV_NONE || geom->GetChannels()->GetChannelByID(channel->GetChannelID()))
      throw DecodeError{"channel id missing or used twice"};
    if (geom->AddChannel(channel.get()) == KIV_NONE) throw std::bad_alloc();
    channel.release();
  }
  geom->SetGlobalUVWChannel(r.U32("global UVW channel"));
  DWORD vc = r.U32("global colour channel");
  geom->SetGlobalVCChannel(vc, r.F32("colour factor"));
  return geom.release();
}

C3DScene* GetScene(Reader& r) {
  auto scene = std::make_unique<C3DScene>();
  // A material takes at least 4 + 4 + 48 + 8 + 4 bytes.
  uint32_t materials = r.Count(68, "material list");
  for (uint32_t i = 0; i < materials; ++i) {
    DWORD id = r.U32("material id");
    if (id == KIV_NONE) throw DecodeError{"material without id"};
    C3DMaterial* m = scene->CreateNewMaterial(id);
    if (!m) throw DecodeError{"material id used twice"};
    m->SetName(CString(r.Text("material name")));
    m->SetAmbientColor(0, GetColor(r, "ambient colour"));
    m->SetDiffuseColor(0, GetColor(r, "diffuse colour"));
    m->SetSpecularColor(0, GetColor(r, "specular colour"));
    m->SetSpecularFactor(0, r.F32("specular factor"));
    m->SetTransparencyFactor(0, r.F32("transparency"));
    uint32_t maps = r.Count(16, "map list");
    for (uint32_t k = 0; k < maps; ++k) {
      DWORD type = r.U32("map type");
      CString file(r.Text("map file"));
      DWORD channel = r.U32("map channel");
      DWORD projection = r.U32("map projection");
      m->AddMaterialMap(file, channel, type, projection);
    }
  }
  // A node takes at least name length, parent, flags, custom count and object marker.
  uint32_t nodes = r.Count(17, "node list");
  for (uint32_t i = 0; i < nodes; ++i) {
    auto node = std::make_unique<C3DSceneNode>();
    node->SetName(CString(r.Text("node name")));
    DWORD parent = r.U32("node parent");
    if (parent != KIV_NONE && parent >= i) throw DecodeError{"node parent is not an earlier node"};
    node->SetFlags(r.U32("node flags"));
    GetCustom(r, *node->GetCustomData());
    node->SetObject(GetObject(r), true);
    if (!scene->AddNode(parent == KIV_NONE ? nullptr : scene->GetNodeAt(parent), node.get()))
      throw DecodeError{"node cannot be added"};
    node.release();
  }
  if (r.Left() != 0) throw DecodeError{std::to_string(r.Left()) + " bytes after the last node"};
  return scene.release();
}

}  // namespace

bool EncodeScene(const C3DScene& scene, std::vector<uint8_t>& out) {
  try {
    out.clear();
    Writer w(out);
    w.U32(KIV_TRANSFER_MAGIC);
    w.U32(KIV_TRANSFER_VERSION);
    w.U64(0);  // total length, patched below
    w.U32(scene.GetMaterialNbr());
    for (UINT i = 0; i < scene.GetMaterialNbr(); ++i) {
      const C3DMaterial& m = *scene.GetMaterialAt(i);
      w.U32(m.GetMaterialID());
      w.Text(m.GetName().Str());
      PutColor(w, m.GetAmbientColor());
      PutColor(w, m.GetDiffuseColor());
      PutColor(w, m.GetSpecularColor());
      w.F32(m.GetSpecularFactor());
      w.F32(m.GetTransparencyFactor());
      w.U32(m.GetMapCount());
      for (UINT k = 0; k < m.GetMapCount(); ++k) {
        const CMaterialMap& map = *m.GetMapAt(k);
        w.U32(map.GetType());
        w.Text(map.GetFileName().Str());
        w.U32(map.GetChannelID());
        w.U32(map.GetProjection());
      }
    }
    w.U32(scene.GetNodeCount());
    for (UINT i = 0; i < scene.GetNodeCount(); ++i) {
      const C3DSceneNode& node = *scene.GetNodeAt(i);
      w.Text(node.GetName().Str());
      w.U32(scene.GetNodeIndex(node.GetParent()));
      w.U32(node.GetFlags());
      PutCustom(w, *node.GetCustomData());
      PutObject(w, node.GetObject());
    }
    w.PatchU64(8, w.Size());
    w.Finish();
    return true;
  } catch (const std::exception&) {
    out.clear();
    return false;
  }
}

C3DScene* DecodeScene(const uint8_t* data, size_t size, std::string* error) {
  try {
    Reader r(data, size);
    if (r.U32("header") != KIV_TRANSFER_MAGIC) throw DecodeError{"not a scene transfer (bad magic)"};
    uint32_t version = r.U32("header");
    if (version != KIV_TRANSFER_VERSION)
      throw DecodeError{"unsupported scene transfer version " + std::to_string(version)};
    uint64_t total = r.U64("header");
    if (total != size)
      throw DecodeError{"length field says " + std::to_string(total) + " bytes, got " + std::to_string(size)};
    C3DScene* scene = GetScene(r);
    if (error) error->clear();
    return scene;
  } catch (const DecodeError& e) {
    if (error) *error = "scene transfer: " + e.problem;
  } catch (const std::bad_alloc&) {
    if (error) *error = "scene transfer: out of memory";
  } catch (const std::exception& e) {
    if (error) *error = std::string("scene transfer: ") + e.what();
  }
  return nullptr;
}
