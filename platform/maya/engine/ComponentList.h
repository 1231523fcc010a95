#pragma once
// Component lists ("f[0:58]", "e[*]", "vtx[3]") and single-indexed components.
#include "TypedData.h"

#include <string>
#include <string_view>
#include <vector>

namespace mse {

enum class ComponentType : uint8_t { Face, Edge, Vertex, FaceVertex, UV, Other };

// One run of indices of one component type; `all` stands for "[*]".
struct ComponentRange {
  ComponentType type = ComponentType::Face;
  int32_t first = 0, last = 0;  // inclusive
  bool all = false;
  std::string text;             // original spelling for types the engine does not model
};

// A component object (what MFnSingleIndexedComponent builds): sorted unique indices.
struct ComponentData final : TypedData {
  ComponentData() : TypedData(DataKind::Component) {}
  ComponentType type = ComponentType::Face;
  int apiType = 0;               // MFn::Type of the component (kMeshPolygonComponent ...)
  std::vector<int32_t> indices;  // ascending, unique
  bool complete = false;         // every element
  DataPtr clone() const override { return std::make_shared<ComponentData>(*this); }
  bool equals(const TypedData& o) const override;
  void addElements(const int32_t* idx, size_t n);  // keeps ascending order
  bool contains(int32_t i) const;
};

struct ComponentListData final : TypedData {
  ComponentListData() : TypedData(DataKind::ComponentList) {}
  std::vector<ComponentRange> ranges;
  DataPtr clone() const override { return std::make_shared<ComponentListData>(*this); }
  bool equals(const TypedData& o) const override;

  // Parses one component string ("f[0:58]"); false when it is not of that form.
  static bool parseRange(std::string_view s, ComponentRange& out);
  static std::string formatRange(const ComponentRange& r);
  // Adds a component's indices as compact runs.
  void add(const ComponentData& c);
  // True when every index of c is in this list.
  bool has(const ComponentData& c) const;
  // Face indices covered (ranges of type Face), given the face count for "[*]".
  std::vector<int32_t> faces(int32_t faceCount) const;
};

}  // namespace mse
