// A node of the host scene: name, flags, custom data and the object it carries.
#pragma once

#include <3DKiv/GeomObject.h>
#include <3DKiv/Objects.h>
#include <KivTools/CustomData.h>
#include <KivTools/InstanciatedObject.h>
#include <afxstr.h>

class C3DScene;

class C3DSceneNode : public CInstanciatedObject {
 public:
  C3DSceneNode() = default;
  ~C3DSceneNode() override;

  // Attaches the object; with owned true the node deletes it. A previous owned object
  // is deleted.
  void SetObject(C3DBaseObject* object, bool owned = true);
  C3DBaseObject* GetObject() const { return m_object; }
  // The node's polygon geometry (index 0), or null when its object is not polygonal.
  C3DGeomObject* GetGeomObject(int index = 0) const;

  void SetName(LPCWSTR name) { m_name = name; }
  void SetName(const CString& name) { m_name = name; }
  const CString& GetName() const { return m_name; }
  void GetName(CString& out) const { out = m_name; }

  // KIV_NODE_HIDDEN (1): the node is hidden.
  DWORD GetFlags() const { return m_flags; }
  void SetFlags(DWORD flags) { m_flags = flags; }
  BOOL IsFlagSet(DWORD flag) const { return (m_flags & flag) != 0; }
  void SetFlag(DWORD flag, bool on = true) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }

  CCustomData* GetCustomData() { return &m_CustomData; }
  const CCustomData* GetCustomData() const { return &m_CustomData; }
  CCustomData m_CustomData;

  // Links, kept by the scene that owns the node.
  C3DScene* GetScene() const { return m_scene; }
  C3DSceneNode* GetParent() const { return m_parent; }
  C3DSceneNode* GetFirstChild() const { return m_firstChild; }
  C3DSceneNode* GetNextSibling() const { return m_nextSibling; }

 private:
  friend class C3DScene;
  C3DBaseObject* m_object = nullptr;
  bool m_ownsObject = false;
  CString m_name;
  DWORD m_flags = 0;
  C3DScene* m_scene = nullptr;
  C3DSceneNode* m_parent = nullptr;
  C3DSceneNode* m_firstChild = nullptr;
  C3DSceneNode* m_lastChild = nullptr;
  C3DSceneNode* m_nextSibling = nullptr;
  UINT m_index = 0;  // position in the scene's node array
};
