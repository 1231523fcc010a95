#include <3DKiv/SceneNode.h>

C3DSceneNode::~C3DSceneNode() {
  if (m_ownsObject) delete m_object;
}

void C3DSceneNode::SetObject(C3DBaseObject* object, bool owned) {
  if (object == m_object) {
    m_ownsObject = owned;
    return;
  }
  if (m_ownsObject) delete m_object;
  m_object = object;
  m_ownsObject = owned && object != nullptr;
}

C3DGeomObject* C3DSceneNode::GetGeomObject(int index) const {
  if (index != 0 || !m_object || m_object->GetKindOf() != KIV_OBJECT_POLYGONAL) return nullptr;
  return static_cast<C3DGeomObject*>(m_object);
}
