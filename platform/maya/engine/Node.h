#pragma once
// A node of the scene database.
#include "AttrStore.h"
#include "NodeType.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include "StringMap.h"

#include <unordered_map>
#include <vector>

namespace mse {

class Scene;
struct MeshData;

enum NodeFlags : uint32_t {
  kNodeShared = 1u << 0,      // created with "createNode -s": reused when it already exists
  kNodeLocked = 1u << 1,
  kNodeDefault = 1u << 2,     // a default node of every scene (":time1" ...): written with select -ne
  kNodeReferenced = 1u << 3,
  kNodeStartup = 1u << 4,     // startup camera (persp/top/front/side and their shapes)
};

// An attribute a file set that the schema does not know: its setAttr text, kept verbatim.
struct RawAttr {
  std::string path;  // as written (".foo[3].bar")
  std::string text;  // the statement's flags and values after the path
  bool value = true;  // holds a value, not only flags or a size
};

class Node : public std::enable_shared_from_this<Node> {
 public:
  Node(Scene* scene, const NodeType* type, std::string name);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  Scene* scene() const { return m_scene; }
  const NodeType* type() const { return m_type; }
  const std::string& typeName() const { return m_type->name; }
  const std::string& name() const { return m_name; }  // with namespace, no leading ':'
  uint64_t serial() const { return m_serial; }        // creation order
  bool alive() const { return m_scene != nullptr; }

  std::array<uint8_t, 16> uuid{};
  std::string uuidString() const;
  bool setUuid(std::string_view text);
  uint32_t flags = 0;
  bool has(uint32_t f) const { return (flags & f) != 0; }

  // DAG links (empty for DG nodes). Several parents = instancing; order = instance order.
  const std::vector<Node*>& parents() const { return m_parents; }
  const std::vector<Node*>& children() const { return m_children; }

  // Attributes: static (from the type) first, then dynamic ones.
  const AttrDef* findAttr(std::string_view name) const;
  const AttrDef* addDynamicAttr(AttrDefPtr def);  // null when the name is taken
  const std::vector<AttrDefPtr>& dynamicAttrs() const { return m_dynamic; }
  // Removes a top-level dynamic attribute and its values (connections are the caller's).
  bool removeDynamicAttr(const AttrDef* def);
  // Every top-level attribute: the type's then the dynamic ones.
  std::vector<const AttrDef*> allAttrs() const;

  AttrStore& store() { return m_store; }
  const AttrStore& store() const { return m_store; }
  std::vector<RawAttr>& rawAttrs() { return m_raw; }
  const std::vector<RawAttr>& rawAttrs() const { return m_raw; }
  // Plug states a file set with setAttr flags (keyable, lock, channel box), as written
  // ("-k off"), per attribute path: written back as flags-only statements.
  std::vector<RawAttr>& plugStates() { return m_states; }
  const std::vector<RawAttr>& plugStates() const { return m_states; }
  // Keep an attribute as text. A later value of the same plug replaces the earlier one, as
  // it does in Maya, and a repeated state is kept once: what is kept follows the scene, not
  // the number of statements a file repeats.
  void keepRawAttr(RawAttr raw);
  void keepPlugState(RawAttr state);

  // Stored value of a plug (no evaluation): the default when nothing is stored.
  Value getValue(const PlugPath& p) const;
  // Stores a value; converts between numeric kinds; false on a type mismatch.
  bool setValue(const PlugPath& p, const Value& v);
  // Dense numeric array of an array plug, created on demand (null if not dense).
  DenseArray* denseArray(const PlugPath& arrayPlug, bool create);
  const DenseArray* denseArray(const PlugPath& arrayPlug) const;
  // Logical indices of the existing elements of an array plug, ascending.
  std::vector<int32_t> existingIndices(const PlugPath& arrayPlug) const;
  bool hasStoredValue(const PlugPath& p) const;
  bool removeElement(const PlugPath& element);

  // Called after any change to stored values (marks geometry caches stale).
  void touched(const AttrDef* top);
  uint64_t version() const { return m_version; }

  // Geometry cache of a mesh shape built from its attributes (engine internal).
  std::shared_ptr<MeshData> meshCache;
  uint64_t meshCacheVersion = ~0ull;

 private:
  friend class Scene;
  Scene* m_scene;
  const NodeType* m_type;
  std::string m_name;
  uint64_t m_serial = 0;
  uint64_t m_version = 0;
  std::vector<Node*> m_parents;
  std::vector<Node*> m_children;
  AttrStore m_store;
  std::vector<AttrDefPtr> m_dynamic;
  StringMap<const AttrDef*> m_dynamicByName;
  std::vector<RawAttr> m_raw;
  std::vector<RawAttr> m_states;
  // Built once the lists are long enough for a scan to cost: path -> its value entry, and
  // the states kept.
  struct TextIndex {
    std::unordered_map<std::string, size_t> at;
    size_t covered = 0;  // entries [0, covered) are in the map
  };
  std::unique_ptr<TextIndex> m_rawIndex;
  std::unique_ptr<TextIndex> m_stateIndex;
};

using NodePtr = std::shared_ptr<Node>;

}  // namespace mse
