#include <3DKiv/Scene.h>

#include <new>

C3DScene::C3DScene() = default;

C3DScene::~C3DScene() {
  for (C3DSceneNode* node : m_nodes) delete node;
  for (C3DMaterial* material : m_materials) delete material;
}

BOOL C3DScene::AddNode(C3DSceneNode* parent, C3DSceneNode* node) {
  if (!node || node->m_scene) return FALSE;
  if (parent && parent->m_scene != this) return FALSE;
  try {
    m_nodes.push_back(node);
  } catch (const std::exception&) {
    return FALSE;
  }
  node->m_scene = this;
  node->m_index = UINT(m_nodes.size() - 1);
  node->m_parent = parent;
  C3DSceneNode*& first = parent ? parent->m_firstChild : m_firstRoot;
  C3DSceneNode*& last = parent ? parent->m_lastChild : m_lastRoot;
  if (last)
    last->m_nextSibling = node;
  else
    first = node;
  last = node;
  return TRUE;
}

namespace {
bool KindMatches(const C3DSceneNode* node, DWORD kinds) {
  if (kinds == KIV_OBJECT_ALL) return true;
  const C3DBaseObject* object = node->GetObject();
  return object && (object->GetKindOf() & kinds) != 0;
}
}  // namespace

UINT C3DScene::GetNodeNbr(const C3DSceneNode* root, DWORD kindMask) const {
  if (!root) {
    if (kindMask == KIV_OBJECT_ALL) return UINT(m_nodes.size());
    UINT count = 0;
    for (const C3DSceneNode* node : m_nodes) count += KindMatches(node, kindMask);
    return count;
  }
  if (root->m_scene != this) return 0;
  // Walk the subtree without recursion, so deep hierarchies cannot exhaust the stack.
  UINT count = 0;
  const C3DSceneNode* node = root;
  while (node) {
    count += KindMatches(node, kindMask);
    if (node->m_firstChild) {
      node = node->m_firstChild;
      continue;
    }
    while (node && node != root && !node->m_nextSibling) node = node->m_parent;
    if (!node || node == root) break;
    node = node->m_nextSibling;
  }
  return count;
}

C3DSceneNode* C3DScene::NextInWalk(C3DSceneNode* node) const {
  if (node->m_firstChild) return node->m_firstChild;
  while (node) {
    if (node == m_iterRoot) return nullptr;
    if (node->m_nextSibling) return node->m_nextSibling;
    node = node->m_parent;
  }
  return nullptr;
}

bool C3DScene::Matches(const C3DSceneNode* node) const {
  if ((m_iterFlags & KIV_ITERATE_SKIP_HIDDEN) && (node->m_flags & KIV_NODE_HIDDEN)) return false;
  return KindMatches(node, m_iterKinds);
}

C3DSceneNode* C3DScene::SkipToMatch(C3DSceneNode* node) const {
  while (node && !Matches(node)) node = NextInWalk(node);
  return node;
}

POSITION C3DScene::GetFirstNode(DWORD kindMask, DWORD flags, C3DSceneNode* root, C3DSceneNode* after) {
  m_iterKinds = kindMask;
  m_iterFlags = flags;
  m_iterRoot = root && root->m_scene == this ? root : nullptr;
  if (root && !m_iterRoot) return nullptr;
  C3DSceneNode* start = m_iterRoot ? m_iterRoot : m_firstRoot;
  if (after) {
    if (after->m_scene != this) return nullptr;
    start = NextInWalk(after);
  }
  return reinterpret_cast<POSITION>(SkipToMatch(start));
}

C3DSceneNode* C3DScene::GetNextNode(C3DBaseObject*& object, POSITION& position) {
  C3DSceneNode* node = reinterpret_cast<C3DSceneNode*>(position);
  if (!node || node->m_scene != this) {
    object = nullptr;
    position = nullptr;
    return nullptr;
  }
  object = node->m_object;
  position = reinterpret_cast<POSITION>(SkipToMatch(NextInWalk(node)));
  return node;
}

C3DSceneNode* C3DScene::GetParent(const C3DSceneNode* node) const {
  return node && node->m_scene == this ? node->m_parent : nullptr;
}

DWORD C3DScene::GetNodeIndex(const C3DSceneNode* node) const {
  return node && node->m_scene == this ? node->m_index : KIV_NONE;
}

C3DMaterial* C3DScene::CreateNewMaterial(DWORD id) {
  if (id == KIV_NONE) {
    while (m_nextMaterialID == KIV_NONE || m_materialByID.count(m_nextMaterialID)) ++m_nextMaterialID;
    id = m_nextMaterialID++;
  } else if (m_materialByID.count(id)) {
    return nullptr;
  }
  C3DMaterial* material = new (std::nothrow) C3DMaterial(id);
  if (!material) return nullptr;
  try {
    m_materials.push_back(material);
    m_materialByID.emplace(id, material);
  } catch (const std::exception&) {
    if (!m_materials.empty() && m_materials.back() == material) m_materials.pop_back();
    delete material;
    return nullptr;
  }
  return material;
}

C3DMaterial* C3DScene::GetMaterialByID(DWORD id) const {
  auto it = m_materialByID.find(id);
  return it == m_materialByID.end() ? nullptr : it->second;
}
