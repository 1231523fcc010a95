// The host scene: a tree of nodes and the materials, all owned by the scene.
#pragma once

#include <3DKiv/Material.h>
#include <3DKiv/SceneImportOptions.h>
#include <3DKiv/SceneNode.h>
#include <KivTools/InstanciatedObject.h>
#include <KivTools/Position.h>

#include <memory>
#include <unordered_map>
#include <vector>

// GetFirstNode flags.
enum : DWORD {
  KIV_ITERATE_SKIP_HIDDEN = 1,  // leave out hidden nodes (their children are still visited)
};

class C3DScene : public CInstanciatedObject {
 public:
  C3DScene();
  ~C3DScene() override;

  // Adds node below parent (null: top level); the scene owns the node from then on.
  // FALSE, and nothing owned, for a null node, a node already in a scene, or a parent
  // that is not in this scene.
  BOOL AddNode(C3DSceneNode* parent, C3DSceneNode* node);

  // Number of nodes below root (null: the whole scene) whose object kind is in kindMask;
  // KIV_OBJECT_ALL also counts nodes without an object.
  UINT GetNodeNbr(const C3DSceneNode* root = nullptr, DWORD kindMask = KIV_OBJECT_ALL) const;

  // Depth-first iteration, each parent before its children and children in the order
  // added. kindMask selects object kinds; flags are KIV_ITERATE_*; root limits the walk
  // to root's subtree (null: whole scene, root itself included otherwise); with after
  // given, the walk starts after that node. GetNextNode returns the node at the
  // position, gives its object, and moves the position on (null at the end).
  // One iteration per scene at a time: the selection is kept by the scene.
  POSITION GetFirstNode(DWORD kindMask = KIV_OBJECT_ALL, DWORD flags = 0, C3DSceneNode* root = nullptr,
                        C3DSceneNode* after = nullptr);
  C3DSceneNode* GetNextNode(C3DBaseObject*& object, POSITION& position);

  C3DSceneNode* GetParent(const C3DSceneNode* node) const;
  // Nodes in the order they were added (each parent before its children).
  UINT GetNodeCount() const { return static_cast<UINT>(m_nodes.size()); }
  C3DSceneNode* GetNodeAt(UINT index) const { return index < m_nodes.size() ? m_nodes[index] : nullptr; }
  // Position of a node of this scene in that order, KIV_NONE for other nodes.
  DWORD GetNodeIndex(const C3DSceneNode* node) const;
  C3DSceneNode* GetFirstRootNode() const { return m_firstRoot; }

  // A new material with the given id, or a fresh one for KIV_NONE; null when the id is
  // taken.
  C3DMaterial* CreateNewMaterial(DWORD id = KIV_NONE);
  C3DMaterial* GetMaterialByID(DWORD id) const;
  UINT GetMaterialNbr() const { return static_cast<UINT>(m_materials.size()); }
  // In the order created.
  C3DMaterial* GetMaterialAt(UINT index) const {
    return index < m_materials.size() ? m_materials[index] : nullptr;
  }

  // Finishes an imported scene according to the import option word (KIV_IMPORT_*).
  BOOL CheckoutImport(CSceneImportOptions* options);
  BOOL CheckoutImport(CSceneImportOptions& options) { return CheckoutImport(&options); }

 private:
  C3DSceneNode* NextInWalk(C3DSceneNode* node) const;
  C3DSceneNode* SkipToMatch(C3DSceneNode* node) const;
  bool Matches(const C3DSceneNode* node) const;

  std::vector<C3DSceneNode*> m_nodes;
  C3DSceneNode* m_firstRoot = nullptr;
  C3DSceneNode* m_lastRoot = nullptr;
  std::vector<C3DMaterial*> m_materials;
  std::unordered_map<DWORD, C3DMaterial*> m_materialByID;
  DWORD m_nextMaterialID = 1;
  // Selection of the current iteration.
  DWORD m_iterKinds = KIV_OBJECT_ALL;
  DWORD m_iterFlags = 0;
  C3DSceneNode* m_iterRoot = nullptr;
};
