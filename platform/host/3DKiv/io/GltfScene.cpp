// glTF 2.0 (.gltf with embedded buffers, .glb), through tinygltf. Written: one glTF node
// per host node, one mesh per polygonal node, triangulated as fans, one primitive per
// material, POSITION with NORMAL, TEXCOORD_0 and COLOR_0 when the geometry has them.
// Read: node transforms are baked into the points (the host has no transforms), each
// mesh becomes one polygonal node with a material id per primitive.
#include "FileAccess.h"
#include "SceneFormats.h"

#include <tiny_gltf.h>

#include <limits.h>
#include <stdlib.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <streambuf>
#include <unordered_map>

namespace kiv_io {
namespace {

// ---- writing ---------------------------------------------------------------------------

struct CornerKey {
  int point, uv, normal, color;
  bool operator==(const CornerKey& o) const {
    return point == o.point && uv == o.uv && normal == o.normal && color == o.color;
  }
};

// The distinct corners of a mesh, numbered in the order they are first seen: an open
// addressing table of numbers into the corner list, so a corner costs no allocation.
class CornerTable {
 public:
  explicit CornerTable(size_t expected) {
    size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    m_slots.assign(capacity, kEmpty);
    m_corners.reserve(expected);
  }

  // The corner's number, and whether it is new.
  std::pair<uint32_t, bool> Add(const CornerKey& key) {
    if ((m_corners.size() + 1) * 2 > m_slots.size()) Grow();
    const size_t mask = m_slots.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      const uint32_t at = m_slots[i];
      if (at == kEmpty) {
        m_slots[i] = uint32_t(m_corners.size());
        m_corners.push_back(key);
        return {m_slots[i], true};
      }
      if (m_corners[at] == key) return {at, false};
    }
  }
  const std::vector<CornerKey>& Corners() const { return m_corners; }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  static uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
  }
  // Linear probing needs every bit of the key in the low bits.
  static size_t Hash(const CornerKey& k) {
    const uint64_t a = uint64_t(uint32_t(k.point)) | uint64_t(uint32_t(k.uv)) << 32;
    const uint64_t b = uint64_t(uint32_t(k.normal)) | uint64_t(uint32_t(k.color)) << 32;
    return size_t(Mix(a ^ Mix(b + 0x9E3779B97F4A7C15ull)));
  }
  void Grow() {
    std::vector<uint32_t> slots(m_slots.size() * 2, kEmpty);
    const size_t mask = slots.size() - 1;
    for (uint32_t v = 0; v < m_corners.size(); ++v) {
      size_t i = Hash(m_corners[v]) & mask;
      while (slots[i] != kEmpty) i = (i + 1) & mask;
      slots[i] = v;
    }
    m_slots.swap(slots);
  }
  std::vector<uint32_t> m_slots;
  std::vector<CornerKey> m_corners;
};

class ModelWriter {
 public:
  explicit ModelWriter(tinygltf::Model& model) : m_model(model) {
    m_model.buffers.emplace_back();
    m_model.asset.version = "2.0";
    m_model.asset.generator = "3DKiv";
  }

  // Appends an accessor over floats (components per element) or indices.
  int AddAccessor(const void* data, size_t bytes, size_t count, int type, int componentType, int target,
                  const std::vector<double>& min = {}, const std::vector<double>& max = {}) {
    std::vector<unsigned char>& buffer = m_model.buffers[0].data;
    while (buffer.size() % 4) buffer.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.size();
    view.byteLength = bytes;
    view.target = target;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    buffer.insert(buffer.end(), p, p + bytes);
    m_model.bufferViews.push_back(view);
    tinygltf::Accessor accessor;
    accessor.bufferView = int(m_model.bufferViews.size() - 1);
    accessor.componentType = componentType;
    accessor.count = count;
    accessor.type = type;
    accessor.minValues = min;
    accessor.maxValues = max;
    m_model.accessors.push_back(accessor);
    return int(m_model.accessors.size() - 1);
  }

 private:
  tinygltf::Model& m_model;
};

const CChannel* GlobalOrFirst(const C3DGeomObject& geom, DWORD global, DWORD kind) {
  const CDependentChannels& channels = *geom.GetChannels();
  if (CChannel* c = channels.GetChannelByIndex(global, kind, true)) return c;
  for (UINT i = 0; i < channels.GetChannelCount(); ++i)
    if (channels.GetChannelAt(i)->GetKind() == kind) return channels.GetChannelAt(i);
  return nullptr;
}

// Index of corner k of face i in a channel, or -1 when the channel has no usable value.
int ChannelCorner(const CChannel* channel, UINT face, unsigned short k, unsigned short size) {
  if (!channel) return -1;
  const CFaceList& faces = *channel->GetChannelFaceList();
  if (face >= faces.GetCount() || faces.GetFaceSize(face) != size ||
      (faces.GetFaceFlags(face) & (KIV_FACE_EXCLUDED | KIV_FACE_NO_DATA)))
    return -1;
  int id = faces.GetIndexes(face)[k];
  return id >= 0 && UINT(id) < channel->GetPointCount() ? id : -1;
}

int WriteMesh(ModelWriter& writer, tinygltf::Model& model, const C3DGeomObject& geom, const CString& name,
              const std::unordered_map<DWORD, int>& materials) {
  const CPointList& points = *geom.GetPointList();
  const CFaceList& faces = *geom.GetFaceList();
  const auto* uv = static_cast<const CUVWChannel*>(GlobalOrFirst(geom, geom.GetGlobalUVWChannel(), KIV_CHANNEL_UVW));
  const auto* vc = static_cast<const CVCChannel*>(GlobalOrFirst(geom, geom.GetGlobalVCChannel(), KIV_CHANNEL_VC));
  const CSpecNormalChannel* normals = geom.GetChannels()->GetSpecNormalChannel();

  CornerTable vertexOf(points.GetCount());
  std::vector<DWORD> primitiveMaterials;
  std::unordered_map<DWORD, size_t> primitiveOf;
  std::vector<std::vector<uint32_t>> indices;
  bool anyUV = false, anyColor = false, allNormals = true;
  for (UINT i = 0; i < faces.GetCount(); ++i) {
    const unsigned short size = faces.GetFaceSize(i);
    if (size < 3 || (faces.GetFaceFlags(i) & (KIV_FACE_EXCLUDED | KIV_FACE_NO_DATA))) continue;
    const int* ids = faces.GetIndexes(i);
    bool valid = true;
    for (unsigned short k = 0; k < size; ++k) valid = valid && ids[k] >= 0 && UINT(ids[k]) < points.GetCount();
    if (!valid) continue;
    const DWORD material = faces.GetFaceMaterialID(i);
    auto [slot, added] = primitiveOf.try_emplace(material, indices.size());
    if (added) {
      indices.emplace_back();
      primitiveMaterials.push_back(material);
    }
    uint32_t corner[3] = {0, 0, 0};
    for (unsigned short k = 0; k < size; ++k) {
      CornerKey key{ids[k], ChannelCorner(uv, i, k, size), ChannelCorner(normals, i, k, size),
                    ChannelCorner(vc, i, k, size)};
      if (key.normal >= 0 && normals->GetNormalVectorList()->GetAt(UINT(key.normal))->IsFlagSet(KIV_ELEMENT_UNDEFINED))
        key.normal = -1;
      anyUV = anyUV || key.uv >= 0;
      anyColor = anyColor || key.color >= 0;
      allNormals = allNormals && key.normal >= 0;
      const uint32_t vertex = vertexOf.Add(key).first;
      // Fan: (0, k-1, k) for k >= 2.
      if (k == 0) corner[0] = vertex;
      else if (k == 1) corner[1] = vertex;
      else {
        corner[2] = vertex;
        auto& list = indices[slot->second];
        list.insert(list.end(), {corner[0], corner[1], corner[2]});
        corner[1] = corner[2];
      }
    }
  }
  const std::vector<CornerKey>& vertices = vertexOf.Corners();
  if (vertices.empty()) return -1;

  std::vector<float> position, texcoord, normal, color;
  position.reserve(vertices.size() * 3);
  if (anyUV) texcoord.reserve(vertices.size() * 2);
  if (allNormals) normal.reserve(vertices.size() * 3);
  if (anyColor) color.reserve(vertices.size() * 4);
  std::vector<double> min(3, std::numeric_limits<double>::max()), max(3, std::numeric_limits<double>::lowest());
  for (const CornerKey& key : vertices) {
    const C3DPoint& p = points[UINT(key.point)];
    const float xyz[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      position.push_back(xyz[a]);
      min[a] = std::min(min[a], double(xyz[a]));
      max[a] = std::max(max[a], double(xyz[a]));
    }
    if (anyUV) {
      const CUVWPoint* t = key.uv >= 0 ? uv->GetUVWPointList()->GetAt(UINT(key.uv)) : nullptr;
      texcoord.push_back(t ? t->u : 0.0f);
      texcoord.push_back(t ? 1.0f + t->v : 0.0f);  // host v is Maya's negated; glTF's runs downwards
    }
    if (allNormals) {
      const C3DVector& n = *normals->GetNormalVectorList()->GetAt(UINT(key.normal));
      normal.insert(normal.end(), {n.x, n.y, n.z});
    }
    if (anyColor) {
      float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
      if (key.color >= 0) vc->GetVCPointList()->GetAt(UINT(key.color))->GetColor4f(c, 255.0f);
      color.insert(color.end(), c, c + 4);
    }
  }
  const size_t n = vertices.size();
  tinygltf::Mesh mesh;
  mesh.name = name.ToUtf8();
  std::map<std::string, int> attributes;
  attributes["POSITION"] = writer.AddAccessor(position.data(), position.size() * 4, n, TINYGLTF_TYPE_VEC3,
                                              TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER, min, max);
  if (anyUV)
    attributes["TEXCOORD_0"] = writer.AddAccessor(texcoord.data(), texcoord.size() * 4, n, TINYGLTF_TYPE_VEC2,
                                                  TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
  if (allNormals && normals)
    attributes["NORMAL"] = writer.AddAccessor(normal.data(), normal.size() * 4, n, TINYGLTF_TYPE_VEC3,
                                              TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
  if (anyColor)
    attributes["COLOR_0"] = writer.AddAccessor(color.data(), color.size() * 4, n, TINYGLTF_TYPE_VEC4,
                                               TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
  for (size_t p = 0; p < indices.size(); ++p) {
    if (indices[p].empty()) continue;
    tinygltf::Primitive primitive;
    primitive.attributes = attributes;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.indices = writer.AddAccessor(indices[p].data(), indices[p].size() * 4, indices[p].size(),
                                           TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                                           TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    auto it = materials.find(primitiveMaterials[p]);
    primitive.material = it == materials.end() ? -1 : it->second;
    mesh.primitives.push_back(std::move(primitive));
  }
  model.meshes.push_back(std::move(mesh));
  return int(model.meshes.size() - 1);
}

// The encoder's output goes to the file as it comes instead of into a string first.
class FileStreamBuf : public std::streambuf {
 public:
  explicit FileStreamBuf(AtomicFileWriter& file) : m_file(file) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return m_file.Write(&ch, 1) ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return m_file.Write(s, size_t(n)) ? n : 0;
  }

 private:
  AtomicFileWriter& m_file;
};

std::string TextureUri(const CString& file) {
  std::string uri = file.ToUtf8();
  for (char& c : uri)
    if (c == '\\') c = '/';
  return uri;
}

}  // namespace

bool SaveGltf(const C3DScene& scene, const std::string& path, bool binary, std::string& problem) {
  tinygltf::Model model;
  ModelWriter writer(model);
  std::unordered_map<DWORD, int> materials;
  for (UINT i = 0; i < scene.GetMaterialNbr(); ++i) {
    const C3DMaterial& m = *scene.GetMaterialAt(i);
    tinygltf::Material material;
    material.name = m.GetName().ToUtf8();
    float c[4];
    m.GetDiffuseColor(0, false).GetColor4f(c, 255.0f);
    const float alpha = 1.0f - m.GetTransparencyFactor(0);
    material.pbrMetallicRoughness.baseColorFactor = {c[0], c[1], c[2], alpha};
    material.pbrMetallicRoughness.metallicFactor = 0.0;
    material.pbrMetallicRoughness.roughnessFactor = std::clamp(1.0 - m.GetSpecularFactor(0), 0.0, 1.0);
    if (alpha < 1.0f) material.alphaMode = "BLEND";
    if (const CMaterialMap* map = m.GetMaterialMap(KIV_MAP_DIFFUSE); map && !map->GetFileName().IsEmpty()) {
      tinygltf::Image image;
      image.uri = TextureUri(map->GetFileName());
      model.images.push_back(image);
      tinygltf::Texture texture;
      texture.source = int(model.images.size() - 1);
      model.textures.push_back(texture);
      material.pbrMetallicRoughness.baseColorTexture.index = int(model.textures.size() - 1);
    }
    model.materials.push_back(std::move(material));
    materials[m.GetMaterialID()] = int(model.materials.size() - 1);
  }
  tinygltf::Scene gltfScene;
  model.nodes.resize(scene.GetNodeCount());
  for (UINT i = 0; i < scene.GetNodeCount(); ++i) {
    const C3DSceneNode& node = *scene.GetNodeAt(i);
    model.nodes[i].name = node.GetName().ToUtf8();
    if (const C3DGeomObject* geom = node.GetGeomObject(0))
      model.nodes[i].mesh = WriteMesh(writer, model, *geom, node.GetName(), materials);
    const DWORD parent = scene.GetNodeIndex(node.GetParent());
    if (parent == KIV_NONE)
      gltfScene.nodes.push_back(int(i));
    else
      model.nodes[parent].children.push_back(int(i));
  }
  model.scenes.push_back(gltfScene);
  model.defaultScene = 0;
  if (model.buffers[0].data.empty()) model.buffers.clear();

  tinygltf::TinyGLTF gltf;
  gltf.SetImageWriter(nullptr, nullptr);  // texture files are referenced, never written
  AtomicFileWriter file;
  if (!file.Open(path, problem)) return false;
  FileStreamBuf sink(file);
  std::ostream stream(&sink);
  if (!gltf.WriteGltfSceneToStream(&model, stream, !binary, binary)) {
    problem = "cannot encode the scene as glTF";
    return false;
  }
  return file.Commit(problem);
}

// ---- reading ---------------------------------------------------------------------------

namespace {

// Files a glTF may refer to: inside the directory of the glTF file only.
struct Sandbox {
  std::string root;  // real path of the glTF's directory, with a trailing slash
};

bool Inside(const std::string& path, const Sandbox& box) {
  char real[PATH_MAX];
  if (!realpath(path.c_str(), real)) return false;
  return std::strncmp(real, box.root.c_str(), box.root.size()) == 0;
}

bool SandboxExists(const std::string& path, void* user) { return Inside(path, *static_cast<Sandbox*>(user)); }

std::string SandboxExpand(const std::string& path, void*) { return path; }

bool SandboxRead(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  if (!Inside(path, *static_cast<Sandbox*>(user))) {
    if (err) *err += "refusing to read " + path + " (outside the scene's directory)\n";
    return false;
  }
  std::string bytes, problem;
  if (!ReadWholeFile(path, bytes, problem, size_t(1) << 30)) {
    if (err) *err += path + ": " + problem + "\n";
    return false;
  }
  out->assign(bytes.begin(), bytes.end());
  return true;
}

bool NoWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;  // textures are referenced by name; their pixels are not needed
}

struct BadGltf {
  std::string problem;
};

// Reads accessor elements as floats (normalised integers scaled to 0..1) or integers.
class AccessorView {
 public:
  AccessorView(const tinygltf::Model& model, int index, const char* what) {
    if (index < 0 || size_t(index) >= model.accessors.size()) throw BadGltf{std::string(what) + ": no such accessor"};
    const tinygltf::Accessor& a = model.accessors[size_t(index)];
    if (a.sparse.isSparse) throw BadGltf{std::string(what) + ": sparse accessors are not supported"};
    if (a.bufferView < 0 || size_t(a.bufferView) >= model.bufferViews.size())
      throw BadGltf{std::string(what) + ": accessor without buffer view"};
    const tinygltf::BufferView& view = model.bufferViews[size_t(a.bufferView)];
    if (view.buffer < 0 || size_t(view.buffer) >= model.buffers.size())
      throw BadGltf{std::string(what) + ": buffer view without buffer"};
    const std::vector<unsigned char>& data = model.buffers[size_t(view.buffer)].data;
    m_components = tinygltf::GetNumComponentsInType(uint32_t(a.type));
    m_componentSize = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    if (m_components <= 0 || m_componentSize <= 0) throw BadGltf{std::string(what) + ": bad accessor type"};
    m_componentType = a.componentType;
    m_normalized = a.normalized;
    m_count = a.count;
    const size_t element = size_t(m_components) * size_t(m_componentSize);
    m_stride = view.byteStride ? view.byteStride : element;
    const size_t begin = view.byteOffset + a.byteOffset;
    // Checked in a way that cannot overflow: every element must lie inside the view,
    // and the view inside the buffer.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset ||
        a.byteOffset > view.byteLength || m_stride < element)
      throw BadGltf{std::string(what) + ": accessor outside its buffer"};
    const size_t room = view.byteLength - a.byteOffset;
    if (m_count > 0 && (room < element || (m_count - 1) > (room - element) / m_stride))
      throw BadGltf{std::string(what) + ": accessor outside its buffer"};
    m_base = data.data() + begin;
  }

  size_t Count() const { return m_count; }
  int Components() const { return m_components; }

  double Get(size_t i, int c) const {
    const unsigned char* p = m_base + i * m_stride + size_t(c) * size_t(m_componentSize);
    switch (m_componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return m_normalized ? *p / 255.0 : *p;
      case TINYGLTF_COMPONENT_TYPE_BYTE:
        return m_normalized ? std::max(-1.0, int8_t(*p) / 127.0) : int8_t(*p);
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return m_normalized ? v / 65535.0 : v;
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return m_normalized ? std::max(-1.0, v / 32767.0) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
      }
      default:
        return 0.0;
    }
  }

 private:
  const unsigned char* m_base = nullptr;
  size_t m_count = 0, m_stride = 0;
  int m_components = 0, m_componentSize = 0, m_componentType = 0;
  bool m_normalized = false;
};

typedef std::array<double, 16> Matrix;  // column-major, as glTF stores it

Matrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[size_t(k * 4 + row)] * b[size_t(c * 4 + k)];
      r[size_t(c * 4 + row)] = s;
    }
  return r;
}

Matrix LocalMatrix(const tinygltf::Node& node) {
  if (node.matrix.size() == 16) {
    Matrix m;
    std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
    return m;
  }
  Matrix t = Identity(), r = Identity(), s = Identity();
  if (node.translation.size() == 3) {
    t[12] = node.translation[0];
    t[13] = node.translation[1];
    t[14] = node.translation[2];
  }
  if (node.rotation.size() == 4) {
    const double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
    r = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
         2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
         2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
         0,                       0,                       0,                       1};
  }
  if (node.scale.size() == 3) {
    s[0] = node.scale[0];
    s[5] = node.scale[1];
    s[10] = node.scale[2];
  }
  return Multiply(t, Multiply(r, s));
}

// Transforms normals by the inverse transpose of the upper 3x3.
std::array<double, 9> NormalMatrix(const Matrix& m) {
  const double a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  if (std::fabs(det) < 1e-300) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double k = 1.0 / det;
  // Rows of the inverse transpose.
  return {(e * i - f * h) * k, (f * g - d * i) * k, (d * h - e * g) * k,
          (c * h - b * i) * k, (a * i - c * g) * k, (b * g - a * h) * k,
          (b * f - c * e) * k, (c * d - a * f) * k, (a * e - b * d) * k};
}

void AddPrimitiveFaces(const tinygltf::Primitive& primitive, size_t vertexCount, const tinygltf::Model& model,
                       std::vector<std::array<uint32_t, 3>>& triangles) {
  std::vector<uint32_t> order;
  if (primitive.indices >= 0) {
    AccessorView view(model, primitive.indices, "indices");
    order.resize(view.Count());
    for (size_t i = 0; i < view.Count(); ++i) {
      double v = view.Get(i, 0);
      if (v < 0 || v >= double(vertexCount)) throw BadGltf{"an index refers to a missing vertex"};
      order[i] = uint32_t(v);
    }
  } else {
    order.resize(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) order[i] = uint32_t(i);
  }
  switch (primitive.mode) {
    case TINYGLTF_MODE_TRIANGLES:
    case -1:
      for (size_t i = 0; i + 2 < order.size(); i += 3) triangles.push_back({order[i], order[i + 1], order[i + 2]});
      break;
    case TINYGLTF_MODE_TRIANGLE_STRIP:
      for (size_t i = 0; i + 2 < order.size(); ++i)
        triangles.push_back(i % 2 ? std::array<uint32_t, 3>{order[i + 1], order[i], order[i + 2]}
                                  : std::array<uint32_t, 3>{order[i], order[i + 1], order[i + 2]});
      break;
    case TINYGLTF_MODE_TRIANGLE_FAN:
      for (size_t i = 1; i + 1 < order.size(); ++i) triangles.push_back({order[0], order[i], order[i + 1]});
      break;
    default:
      break;  // points and lines carry no faces
  }
}

C3DGeomObject* ReadMesh(const tinygltf::Model& model, const tinygltf::Mesh& mesh, const Matrix& world,
                        const std::vector<DWORD>& materialIDs) {
  auto geom = std::make_unique<C3DGeomObject>();
  std::vector<C3DPoint> points;
  std::vector<CUVWPoint> uvs;
  std::vector<C3DVector> normals;
  std::vector<CVCPoint> colors;
  struct Face {
    std::array<uint32_t, 3> v;
    DWORD material;
    bool uv, normal, color;
  };
  std::vector<Face> faces;
  const std::array<double, 9> nm = NormalMatrix(world);
  for (const tinygltf::Primitive& primitive : mesh.primitives) {
    auto position = primitive.attributes.find("POSITION");
    if (position == primitive.attributes.end()) continue;
    AccessorView pos(model, position->second, "POSITION");
    if (pos.Components() != 3) throw BadGltf{"POSITION is not a 3-vector"};
    const size_t base = points.size();
    const size_t n = pos.Count();
    for (size_t i = 0; i < n; ++i) {
      const double x = pos.Get(i, 0), y = pos.Get(i, 1), z = pos.Get(i, 2);
      points.emplace_back(float(world[0] * x + world[4] * y + world[8] * z + world[12]),
                          float(world[1] * x + world[5] * y + world[9] * z + world[13]),
                          float(world[2] * x + world[6] * y + world[10] * z + world[14]));
    }
    auto attribute = [&](const char* name, int components, auto store) {
      auto it = primitive.attributes.find(name);
      if (it == primitive.attributes.end()) return false;
      AccessorView view(model, it->second, name);
      if (view.Count() != n || view.Components() < components) throw BadGltf{std::string(name) + " does not match POSITION"};
      for (size_t i = 0; i < n; ++i) store(view, i);
      return true;
    };
    uvs.resize(base);
    normals.resize(base);
    colors.resize(base);
    const bool hasUV = attribute("TEXCOORD_0", 2, [&](const AccessorView& v, size_t i) {
      uvs.emplace_back(float(v.Get(i, 0)), float(v.Get(i, 1) - 1.0), 0.0f);
    });
    const bool hasNormal = attribute("NORMAL", 3, [&](const AccessorView& v, size_t i) {
      const double x = v.Get(i, 0), y = v.Get(i, 1), z = v.Get(i, 2);
      normals.emplace_back(float(nm[0] * x + nm[1] * y + nm[2] * z), float(nm[3] * x + nm[4] * y + nm[5] * z),
                           float(nm[6] * x + nm[7] * y + nm[8] * z));
    });
    const bool hasColor = attribute("COLOR_0", 3, [&](const AccessorView& v, size_t i) {
      CVCPoint p;
      p.SetColor(float(v.Get(i, 0)), float(v.Get(i, 1)), float(v.Get(i, 2)),
                 v.Components() > 3 ? float(v.Get(i, 3)) : 1.0f, 255.0f);
      colors.push_back(p);
    });
    uvs.resize(points.size());
    normals.resize(points.size());
    colors.resize(points.size());
    std::vector<std::array<uint32_t, 3>> triangles;
    AddPrimitiveFaces(primitive, n, model, triangles);
    const DWORD material = primitive.material >= 0 && size_t(primitive.material) < materialIDs.size()
                               ? materialIDs[size_t(primitive.material)]
                               : KIV_NONE;
    for (const auto& t : triangles)
      faces.push_back({{uint32_t(base + t[0]), uint32_t(base + t[1]), uint32_t(base + t[2])}, material, hasUV,
                       hasNormal, hasColor});
    if (points.size() >= size_t(INT_MAX) || faces.size() >= size_t(INT_MAX)) throw BadGltf{"mesh too large"};
  }
  CPointList& list = *geom->GetPointList();
  if (!list.Resize(UINT(points.size()))) throw std::bad_alloc();
  std::copy(points.begin(), points.end(), list.GetData());
  CFaceList& faceList = *geom->GetFaceList();
  if (!faceList.SetSize(UINT(faces.size()), nullptr, 3, -1)) throw std::bad_alloc();
  bool anyUV = false, anyNormal = false, anyColor = false;
  for (UINT i = 0; i < faces.size(); ++i) {
    std::copy(faces[i].v.begin(), faces[i].v.end(), faceList.GetIndexes(i));
    faceList.SetFaceMaterialID(i, faces[i].material);
    anyUV |= faces[i].uv;
    anyNormal |= faces[i].normal;
    anyColor |= faces[i].color;
  }
  // Channels share the geometry's indices: one channel point per glTF vertex.
  auto fill = [&](CChannel& channel, bool Face::*has) {
    CFaceList& channelFaces = *channel.GetChannelFaceList();
    channelFaces.SetSize(faceList, -1);
    for (UINT i = 0; i < faces.size(); ++i) {
      if (faces[i].*has) {
        std::copy(faces[i].v.begin(), faces[i].v.end(), channelFaces.GetIndexes(i));
      } else {
        channelFaces.SetFaceSize(i, 0);
        channelFaces.SetFaceFlags(i, KIV_FACE_NO_DATA);
      }
    }
  };
  if (anyUV) {
    auto* channel = new CUVWChannel(KIV_NONE);
    geom->AddChannel(channel);
    channel->GetUVWPointList()->Resize(UINT(uvs.size()));
    std::copy(uvs.begin(), uvs.end(), channel->GetUVWPointList()->GetData());
    fill(*channel, &Face::uv);
  }
  if (anyColor) {
    auto* channel = new CVCChannel(KIV_NONE);
    DWORD id = geom->AddChannel(channel);
    channel->GetVCPointList()->Resize(UINT(colors.size()));
    std::copy(colors.begin(), colors.end(), channel->GetVCPointList()->GetData());
    fill(*channel, &Face::color);
    geom->SetGlobalVCChannel(id, 1.0f);
  }
  if (anyNormal) {
    auto channel = std::make_unique<CSpecNormalChannel>(KIV_NONE);
    channel->GetNormalVectorList()->Resize(UINT(normals.size()));
    std::copy(normals.begin(), normals.end(), channel->GetNormalVectorList()->GetData());
    fill(*channel, &Face::normal);
    if (channel->Normalize()) geom->AddChannel(channel.release());
  }
  return geom.release();
}

C3DScene* SceneOf(const tinygltf::Model& model) {
  auto scene = std::make_unique<C3DScene>();
  std::vector<DWORD> materialIDs;
  for (const tinygltf::Material& m : model.materials) {
    C3DMaterial* material = scene->CreateNewMaterial(KIV_NONE);
    if (!material) throw std::bad_alloc();
    material->SetName(CString::FromUtf8(m.name));
    const auto& base = m.pbrMetallicRoughness.baseColorFactor;
    if (base.size() == 4) {
      material->SetDiffuseColor(0, CRGBColor(float(base[0]), float(base[1]), float(base[2]), 1.0f, 255.0f));
      material->SetTransparencyFactor(0, 1.0f - float(base[3]));
    }
    material->SetSpecularFactor(0, float(std::clamp(1.0 - m.pbrMetallicRoughness.roughnessFactor, 0.0, 1.0)));
    const int texture = m.pbrMetallicRoughness.baseColorTexture.index;
    if (texture >= 0 && size_t(texture) < model.textures.size()) {
      const int source = model.textures[size_t(texture)].source;
      if (source >= 0 && size_t(source) < model.images.size()) {
        const std::string& uri = model.images[size_t(source)].uri;
        if (!uri.empty() && uri.compare(0, 5, "data:") != 0)
          material->AddMaterialMap(CString::FromUtf8(uri), KIV_NONE, KIV_MAP_DIFFUSE, 1);
      }
    }
    materialIDs.push_back(material->GetMaterialID());
  }

  std::vector<int> roots;
  if (!model.scenes.empty()) {
    const int which = model.defaultScene >= 0 && size_t(model.defaultScene) < model.scenes.size() ? model.defaultScene : 0;
    roots = model.scenes[size_t(which)].nodes;
  } else {
    std::vector<bool> isChild(model.nodes.size(), false);
    for (const auto& node : model.nodes)
      for (int child : node.children)
        if (child >= 0 && size_t(child) < isChild.size()) isChild[size_t(child)] = true;
    for (size_t i = 0; i < model.nodes.size(); ++i)
      if (!isChild[i]) roots.push_back(int(i));
  }
  // Explicit stack, and each glTF node visited once: no recursion, no cycles.
  struct Pending {
    int node;
    C3DSceneNode* parent;
    Matrix world;
  };
  std::vector<Pending> stack;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, nullptr, Identity()});
  std::vector<bool> visited(model.nodes.size(), false);
  while (!stack.empty()) {
    Pending item = stack.back();
    stack.pop_back();
    if (item.node < 0 || size_t(item.node) >= model.nodes.size() || visited[size_t(item.node)]) continue;
    visited[size_t(item.node)] = true;
    const tinygltf::Node& gltfNode = model.nodes[size_t(item.node)];
    const Matrix world = Multiply(item.world, LocalMatrix(gltfNode));
    auto node = std::make_unique<C3DSceneNode>();
    node->SetName(CString::FromUtf8(gltfNode.name));
    if (gltfNode.mesh >= 0 && size_t(gltfNode.mesh) < model.meshes.size())
      node->SetObject(ReadMesh(model, model.meshes[size_t(gltfNode.mesh)], world, materialIDs), true);
    else
      node->SetObject(new C3DGroupObject, true);
    C3DSceneNode* added = node.get();
    if (!scene->AddNode(item.parent, added)) throw std::bad_alloc();
    node.release();
    for (auto it = gltfNode.children.rbegin(); it != gltfNode.children.rend(); ++it)
      stack.push_back({*it, added, world});
  }
  return scene.release();
}

std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

C3DScene* LoadGltf(const std::string& path, bool binary, std::string& problem) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes, problem, size_t(1) << 31)) return nullptr;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  Sandbox box;
  char real[PATH_MAX];
  box.root = realpath(dir.c_str(), real) ? std::string(real) + "/" : std::string("/nonexistent/");
  tinygltf::TinyGLTF gltf;
  gltf.SetFsCallbacks({SandboxExists, SandboxExpand, SandboxRead, NoWrite, &box});
  gltf.SetImageLoader(IgnoreImage, nullptr);
  tinygltf::Model model;
  std::string error, warning;
  const bool ok = binary ? gltf.LoadBinaryFromMemory(&model, &error, &warning,
                                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                                      unsigned(bytes.size()), dir)
                         : gltf.LoadASCIIFromString(&model, &error, &warning, bytes.data(), unsigned(bytes.size()), dir);
  if (!ok) {
    problem = "bad glTF: " + FirstLine(error.empty() ? std::string("cannot parse") : error);
    return nullptr;
  }
  try {
    return SceneOf(model);
  } catch (const BadGltf& bad) {
    problem = "bad glTF: " + bad.problem;
  }
  return nullptr;
}

}  // namespace kiv_io
