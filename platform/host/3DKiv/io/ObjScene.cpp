// Wavefront OBJ with its MTL. Written by hand (one object per polygonal node, v/vt/vn
// with vt from the default UV channel, usemtl per material run); read with tinyobjloader,
// one polygonal node per shape. Vertex colours ("v x y z r g b") are the colour set when
// they are per point and not all white. OBJ carries no hierarchy, flags, custom data or second UV set:
// those are not kept.
#include "FileAccess.h"
#include "SceneFormats.h"

#include <KivTools/CustomData.h>

#include <tiny_obj_loader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kiv_io {
namespace {

// ---- writing ---------------------------------------------------------------------------

void Number(std::string& out, float value) {
  if (!std::isfinite(value)) value = 0.0f;
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void Integer(std::string& out, long long value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// OBJ names end at white space.
std::string ObjName(const CString& name, const std::string& fallback) {
  std::string text = name.ToUtf8();
  for (char& c : text)
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = '_';
  return text.empty() ? fallback : text;
}

void Color(std::string& out, const char* key, const CRGBColor& color) {
  float c[4];
  color.GetColor4f(c, 255.0f);
  out += key;
  for (int i = 0; i < 3; ++i) {
    out += ' ';
    Number(out, c[i]);
  }
  out += '\n';
}

// The channel a face list of a node uses for vt: the global UV channel, else the first.
const CUVWChannel* UVChannelOf(const C3DGeomObject& geom) {
  const CDependentChannels& channels = *geom.GetChannels();
  CChannel* global = channels.GetChannelByIndex(geom.GetGlobalUVWChannel(), KIV_CHANNEL_UVW, true);
  if (global) return static_cast<const CUVWChannel*>(global);
  for (UINT i = 0; i < channels.GetChannelCount(); ++i)
    if (channels.GetChannelAt(i)->GetKind() == KIV_CHANNEL_UVW) return static_cast<const CUVWChannel*>(channels.GetChannelAt(i));
  return nullptr;
}

// Channel corners usable for face i: the channel face has data, the same size as the
// geometry face, and indices inside the channel's points.
bool CornersUsable(const CFaceList* faces, UINT i, unsigned short size, UINT points) {
  if (!faces || i >= faces->GetCount()) return false;
  if (faces->GetFaceFlags(i) & (KIV_FACE_EXCLUDED | KIV_FACE_NO_DATA)) return false;
  if (faces->GetFaceSize(i) != size) return false;
  const int* ids = faces->GetIndexes(i);
  for (unsigned short k = 0; k < size; ++k)
    if (ids[k] < 0 || UINT(ids[k]) >= points) return false;
  return true;
}

// OBJ colours belong to the vertices ("v x y z r g b"): the displayed colour set is
// written when each point of a face has one colour, the same at all its corners, and no
// face lacks colours; points of no face are white. Empty otherwise. An all-white set
// reads back as none.
std::vector<float> PointColors(const C3DGeomObject& geom) {
  const CDependentChannels& channels = *geom.GetChannels();
  const CChannel* channel = channels.GetChannelByIndex(geom.GetGlobalVCChannel(), KIV_CHANNEL_VC, true);
  for (UINT i = 0; !channel && i < channels.GetChannelCount(); ++i)
    if (channels.GetChannelAt(i)->GetKind() == KIV_CHANNEL_VC) channel = channels.GetChannelAt(i);
  if (!channel) return {};
  const CVCPointList& list = *static_cast<const CVCChannel*>(channel)->GetVCPointList();
  const CFaceList& faces = *geom.GetFaceList();
  const CFaceList& colorFaces = *channel->GetChannelFaceList();
  const UINT pointCount = geom.GetPointList()->GetCount();
  std::vector<float> colors(size_t(pointCount) * 3, 1.0f);
  std::vector<bool> set(pointCount, false);
  for (UINT i = 0; i < faces.GetCount(); ++i) {
    const unsigned short size = faces.GetFaceSize(i);
    if (size < 3 || (faces.GetFaceFlags(i) & (KIV_FACE_EXCLUDED | KIV_FACE_NO_DATA))) continue;
    if (!CornersUsable(&colorFaces, i, size, list.GetCount())) return {};
    const int* ids = faces.GetIndexes(i);
    for (unsigned short k = 0; k < size; ++k) {
      if (ids[k] < 0 || UINT(ids[k]) >= pointCount) continue;
      float c[4];
      list[UINT(colorFaces.GetIndexes(i)[k])].GetColor4f(c, 255.0f);
      float* out = &colors[size_t(ids[k]) * 3];
      if (set[size_t(ids[k])] && !std::equal(c, c + 3, out)) return {};
      std::copy(c, c + 3, out);
      set[size_t(ids[k])] = true;
    }
  }
  return colors;
}

void Corner(std::string& out, long long v, long long vt, long long vn) {
  out += ' ';
  Integer(out, v);
  if (vt > 0 || vn > 0) {
    out += '/';
    if (vt > 0) Integer(out, vt);
    if (vn > 0) {
      out += '/';
      Integer(out, vn);
    }
  }
}

}  // namespace

bool SaveObj(const C3DScene& scene, const std::string& path, std::string& problem) {
  // Material names must be unique in the MTL; a repeated name gets its id appended.
  std::unordered_map<DWORD, std::string> mtlNames;
  std::unordered_set<std::string> used;
  std::string mtl = "# Materials of the scene\n";
  for (UINT i = 0; i < scene.GetMaterialNbr(); ++i) {
    const C3DMaterial& m = *scene.GetMaterialAt(i);
    std::string name = ObjName(m.GetName(), "material");
    if (!used.insert(name).second) {
      name += "_" + std::to_string(m.GetMaterialID());
      used.insert(name);
    }
    mtlNames[m.GetMaterialID()] = name;
    mtl += "\nnewmtl " + name + "\n";
    Color(mtl, "Ka", m.GetAmbientColor(0, false));
    Color(mtl, "Kd", m.GetDiffuseColor(0, false));
    Color(mtl, "Ks", m.GetSpecularColor(0, false));
    mtl += "Ns ";
    Number(mtl, m.GetSpecularFactor(0) * 100.0f);
    mtl += "\nd ";
    Number(mtl, 1.0f - m.GetTransparencyFactor(0));
    mtl += "\nillum 2\n";
    if (const CMaterialMap* map = m.GetMaterialMap(KIV_MAP_DIFFUSE)) {
      std::string file = map->GetFileName().ToUtf8();
      for (char& c : file)
        if (c == '\n' || c == '\r') c = '_';
      if (!file.empty()) mtl += "map_Kd " + file + "\n";
    }
  }

  const size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = base.rfind('.');
  const std::string mtlFile = (dot == std::string::npos || dot == 0 ? base : base.substr(0, dot)) + ".mtl";
  const std::string mtlPath = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + mtlFile;

  std::string obj = "# Scene written as Wavefront OBJ\n";
  if (scene.GetMaterialNbr()) obj += "mtllib " + mtlFile + "\n";
  // Readers keep vertex colours only when every vertex of the file has them: once one
  // object has colours, the others are written white (and read back without).
  std::vector<std::vector<float>> pointColors(scene.GetNodeCount());
  bool anyColors = false;
  for (UINT n = 0; n < scene.GetNodeCount(); ++n)
    if (const C3DGeomObject* geom = scene.GetNodeAt(n)->GetGeomObject(0)) {
      pointColors[n] = PointColors(*geom);
      anyColors = anyColors || !pointColors[n].empty();
    }
  long long vBase = 0, vtBase = 0, vnBase = 0;
  for (UINT n = 0; n < scene.GetNodeCount(); ++n) {
    const C3DSceneNode& node = *scene.GetNodeAt(n);
    const C3DGeomObject* geom = node.GetGeomObject(0);
    if (!geom) continue;
    obj += "o " + ObjName(node.GetName(), "object" + std::to_string(n)) + "\n";
    const CPointList& points = *geom->GetPointList();
    std::vector<float> colors = std::move(pointColors[n]);
    if (anyColors && colors.empty()) colors.assign(size_t(points.GetCount()) * 3, 1.0f);
    for (UINT i = 0; i < points.GetCount(); ++i) {
      obj += "v ";
      Number(obj, points[i].x);
      obj += ' ';
      Number(obj, points[i].y);
      obj += ' ';
      Number(obj, points[i].z);
      for (size_t c = 0; c < 3 && !colors.empty(); ++c) {
        obj += ' ';
        Number(obj, colors[size_t(i) * 3 + c]);
      }
      obj += '\n';
    }
    const CUVWChannel* uv = UVChannelOf(*geom);
    const UINT uvCount = uv ? uv->GetUVWPointList()->GetCount() : 0;
    for (UINT i = 0; i < uvCount; ++i) {
      const CUVWPoint& p = (*uv->GetUVWPointList())[i];
      obj += "vt ";
      Number(obj, p.u);
      obj += ' ';
      Number(obj, -p.v);  // the host's v runs opposite to OBJ's
      obj += '\n';
    }
    const CSpecNormalChannel* normals = geom->GetChannels()->GetSpecNormalChannel();
    const UINT vnCount = normals ? normals->GetNormalVectorList()->GetCount() : 0;
    for (UINT i = 0; i < vnCount; ++i) {
      const C3DVector& p = (*normals->GetNormalVectorList())[i];
      obj += "vn ";
      Number(obj, p.x);
      obj += ' ';
      Number(obj, p.y);
      obj += ' ';
      Number(obj, p.z);
      obj += '\n';
    }
    const CFaceList& faces = *geom->GetFaceList();
    const CFaceList* uvFaces = uv ? uv->GetUVWFaceList() : nullptr;
    const CFaceList* vnFaces = normals ? normals->GetNormalFaceList() : nullptr;
    const UINT pointCount = points.GetCount();
    bool first = true;
    DWORD current = KIV_NONE;
    for (UINT i = 0; i < faces.GetCount(); ++i) {
      const unsigned short size = faces.GetFaceSize(i);
      if (size < 3 || (faces.GetFaceFlags(i) & (KIV_FACE_EXCLUDED | KIV_FACE_NO_DATA))) continue;
      const int* ids = faces.GetIndexes(i);
      bool valid = true;
      for (unsigned short k = 0; k < size; ++k)
        if (ids[k] < 0 || UINT(ids[k]) >= pointCount) valid = false;
      if (!valid) continue;
      const DWORD material = faces.GetFaceMaterialID(i);
      if (first || material != current) {
        auto it = mtlNames.find(material);
        // A name missing from the MTL gives the following faces no material.
        obj += "usemtl " + (it == mtlNames.end() ? std::string("(none)") : it->second) + "\n";
        current = material;
        first = false;
      }
      const bool withUV = CornersUsable(uvFaces, i, size, uvCount);
      bool withVN = CornersUsable(vnFaces, i, size, vnCount);
      for (unsigned short k = 0; withVN && k < size; ++k)
        withVN = !(*normals->GetNormalVectorList())[UINT(vnFaces->GetIndexes(i)[k])].IsFlagSet(KIV_ELEMENT_UNDEFINED);
      auto corner = [&](unsigned short k) {
        Corner(obj, vBase + ids[k] + 1, withUV ? vtBase + uvFaces->GetIndexes(i)[k] + 1 : 0,
               withVN ? vnBase + vnFaces->GetIndexes(i)[k] + 1 : 0);
      };
      if (size <= 255) {
        obj += 'f';
        for (unsigned short k = 0; k < size; ++k) corner(k);
        obj += '\n';
      } else {
        // Readers count corners in a byte: larger faces go out as their fan.
        for (unsigned short k = 1; k + 1 < size; ++k) {
          obj += 'f';
          corner(0);
          corner(k);
          corner(k + 1);
          obj += '\n';
        }
      }
    }
    vBase += pointCount;
    vtBase += uvCount;
    vnBase += vnCount;
  }
  if (scene.GetMaterialNbr() && !WriteFileAtomically(mtlPath, mtl.data(), mtl.size(), problem)) {
    problem = mtlFile + ": " + problem;
    return false;
  }
  return WriteFileAtomically(path, obj.data(), obj.size(), problem);
}

// ---- reading ---------------------------------------------------------------------------

namespace {

// OBJ has one UV set: it becomes Maya's default set "map1", the channel every map uses.
constexpr DWORD kUVChannelID = 1;

std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// Per-shape renumbering of a global OBJ array, linear over all shapes: an entry is
// valid for the shape whose stamp it carries.
struct Remap {
  std::vector<int> local;
  std::vector<int> stamp;
  std::vector<int> order;  // global indices in local order
  explicit Remap(size_t count) : local(count, -1), stamp(count, -1) {}
  int Get(int global, int shape) {
    if (stamp[size_t(global)] != shape) {
      stamp[size_t(global)] = shape;
      local[size_t(global)] = int(order.size());
      order.push_back(global);
    }
    return local[size_t(global)];
  }
};

}  // namespace

C3DScene* LoadObj(const std::string& path, std::string& problem) {
  if (!CheckReadable(path, problem)) return nullptr;
  tinyobj::ObjReaderConfig config;
  config.triangulate = false;
  config.vertex_color = false;  // colours only when every vertex has them
  const size_t slash = path.rfind('/');
  config.mtl_search_path = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
  tinyobj::ObjReader reader;
  if (!reader.ParseFromFile(path, config)) {
    problem = "bad OBJ: " + FirstLine(reader.Error().empty() ? std::string("cannot parse") : reader.Error());
    return nullptr;
  }
  const tinyobj::attrib_t& attrib = reader.GetAttrib();
  const size_t vertexCount = attrib.vertices.size() / 3;
  const size_t uvCount = attrib.texcoords.size() / 2;
  const size_t normalCount = attrib.normals.size() / 3;

  auto scene = std::make_unique<C3DScene>();
  std::vector<DWORD> materialIDs;
  for (const tinyobj::material_t& m : reader.GetMaterials()) {
    C3DMaterial* material = scene->CreateNewMaterial(KIV_NONE);
    if (!material) throw std::bad_alloc();
    material->SetName(CString::FromUtf8(m.name));
    material->SetAmbientColor(0, CRGBColor(float(m.ambient[0]), float(m.ambient[1]), float(m.ambient[2]), 1.0f, 255.0f));
    material->SetDiffuseColor(0, CRGBColor(float(m.diffuse[0]), float(m.diffuse[1]), float(m.diffuse[2]), 1.0f, 255.0f));
    material->SetSpecularColor(0,
                               CRGBColor(float(m.specular[0]), float(m.specular[1]), float(m.specular[2]), 1.0f, 255.0f));
    material->SetSpecularFactor(0, float(m.shininess) / 100.0f);
    material->SetTransparencyFactor(0, 1.0f - float(m.dissolve));
    if (!m.diffuse_texname.empty())
      material->AddMaterialMap(CString::FromUtf8(m.diffuse_texname), kUVChannelID, KIV_MAP_DIFFUSE, 1);
    materialIDs.push_back(material->GetMaterialID());
  }

  Remap vertices(vertexCount), uvs(uvCount), normals(normalCount);
  const auto& shapes = reader.GetShapes();
  for (size_t s = 0; s < shapes.size(); ++s) {
    const tinyobj::mesh_t& mesh = shapes[s].mesh;
    if (mesh.num_face_vertices.empty()) continue;
    const int stamp = int(s);
    vertices.order.clear();
    uvs.order.clear();
    normals.order.clear();
    std::vector<int> sizes(mesh.num_face_vertices.begin(), mesh.num_face_vertices.end());
    auto geom = std::make_unique<C3DGeomObject>();
    CFaceList& faces = *geom->GetFaceList();
    CFaceList uvFaces, vnFaces;
    if (!faces.SetSize(UINT(sizes.size()), sizes.data(), 0, -1) || !uvFaces.SetSize(faces, -1) ||
        !vnFaces.SetSize(faces, -1))
      throw std::bad_alloc();
    size_t offset = 0;
    bool anyUV = false, anyNormal = false;
    for (UINT f = 0; f < faces.GetCount(); ++f) {
      const size_t size = size_t(sizes[f]);
      if (offset + size > mesh.indices.size()) {
        problem = "bad OBJ: face list shorter than its counts";
        return nullptr;
      }
      bool hasUV = true, hasNormal = true;
      for (size_t k = 0; k < size; ++k) {
        const tinyobj::index_t& index = mesh.indices[offset + k];
        if (index.vertex_index < 0 || size_t(index.vertex_index) >= vertexCount) {
          problem = "bad OBJ: face " + std::to_string(f + 1) + " of \"" + shapes[s].name + "\" refers to a missing vertex";
          return nullptr;
        }
        faces.GetIndexes(f)[k] = vertices.Get(index.vertex_index, stamp);
        hasUV = hasUV && index.texcoord_index >= 0 && size_t(index.texcoord_index) < uvCount;
        hasNormal = hasNormal && index.normal_index >= 0 && size_t(index.normal_index) < normalCount;
      }
      for (size_t k = 0; hasUV && k < size; ++k) uvFaces.GetIndexes(f)[k] = uvs.Get(mesh.indices[offset + k].texcoord_index, stamp);
      for (size_t k = 0; hasNormal && k < size; ++k)
        vnFaces.GetIndexes(f)[k] = normals.Get(mesh.indices[offset + k].normal_index, stamp);
      if (!hasUV) {
        uvFaces.SetFaceSize(f, 0);
        uvFaces.SetFaceFlags(f, KIV_FACE_NO_DATA);
      }
      if (!hasNormal) {
        vnFaces.SetFaceSize(f, 0);
        vnFaces.SetFaceFlags(f, KIV_FACE_NO_DATA);
      }
      anyUV = anyUV || hasUV;
      anyNormal = anyNormal || hasNormal;
      const int material = f < mesh.material_ids.size() ? mesh.material_ids[f] : -1;
      faces.SetFaceMaterialID(f, material >= 0 && size_t(material) < materialIDs.size() ? materialIDs[size_t(material)]
                                                                                         : KIV_NONE);
      offset += size;
    }
    CPointList& points = *geom->GetPointList();
    if (!points.Resize(UINT(vertices.order.size()))) throw std::bad_alloc();
    for (size_t i = 0; i < vertices.order.size(); ++i) {
      const size_t g = size_t(vertices.order[i]) * 3;
      points[UINT(i)].Set(float(attrib.vertices[g]), float(attrib.vertices[g + 1]), float(attrib.vertices[g + 2]));
    }
    if (anyUV) {
      auto* channel = new CUVWChannel(kUVChannelID);
      geom->AddChannel(channel);
      channel->GetCustomData()->SetString(KivTag("MYCN"), u"map1");
      CUVWPointList& list = *channel->GetUVWPointList();
      if (!list.Resize(UINT(uvs.order.size()))) throw std::bad_alloc();
      for (size_t i = 0; i < uvs.order.size(); ++i) {
        const size_t g = size_t(uvs.order[i]) * 2;
        list[UINT(i)].Set(float(attrib.texcoords[g]), -float(attrib.texcoords[g + 1]), 0.0f);
      }
      *channel->GetUVWFaceList() = std::move(uvFaces);
      channel->GetUVWFaceList()->FreeExtra();
    }
    bool colored = attrib.colors.size() == attrib.vertices.size();
    if (colored) {
      // A shape all white is one that had no colours in a file where others have.
      colored = false;
      for (size_t i = 0; i < vertices.order.size() && !colored; ++i)
        for (size_t c = 0; c < 3; ++c) colored = colored || attrib.colors[size_t(vertices.order[i]) * 3 + c] != 1.0;
    }
    if (colored) {
      // Vertex colours: one colour point per geometry point, faces alike.
      auto* channel = new CVCChannel(KIV_NONE);
      const DWORD id = geom->AddChannel(channel);
      channel->GetCustomData()->SetString(KivTag("MYCN"), u"colorSet1");
      CVCPointList& list = *channel->GetVCPointList();
      if (!list.Resize(UINT(vertices.order.size()))) throw std::bad_alloc();
      for (size_t i = 0; i < vertices.order.size(); ++i) {
        const size_t g = size_t(vertices.order[i]) * 3;
        list[UINT(i)].SetColor(float(attrib.colors[g]), float(attrib.colors[g + 1]), float(attrib.colors[g + 2]), 1.0f);
      }
      CFaceList& colorFaces = *channel->GetVCFaceList();
      colorFaces = faces;
      for (UINT f = 0; f < colorFaces.GetCount(); ++f) colorFaces.SetFaceMaterialID(f, KIV_NONE);
      geom->SetGlobalVCChannel(id, 1.0f);
    }
    if (anyNormal) {
      auto channel = std::make_unique<CSpecNormalChannel>(KIV_NONE);
      CVectorList& list = *channel->GetNormalVectorList();
      if (!list.Resize(UINT(normals.order.size()))) throw std::bad_alloc();
      for (size_t i = 0; i < normals.order.size(); ++i) {
        const size_t g = size_t(normals.order[i]) * 3;
        list[UINT(i)].Set(float(attrib.normals[g]), float(attrib.normals[g + 1]), float(attrib.normals[g + 2]));
      }
      *channel->GetNormalFaceList() = std::move(vnFaces);
      channel->GetNormalFaceList()->FreeExtra();
      if (channel->Normalize()) geom->AddChannel(channel.release());
    }
    auto node = std::make_unique<C3DSceneNode>();
    node->SetName(CString::FromUtf8(shapes[s].name));
    node->SetObject(geom.release(), true);
    if (!scene->AddNode(nullptr, node.get())) throw std::bad_alloc();
    node.release();
  }
  return scene.release();
}

}  // namespace kiv_io
