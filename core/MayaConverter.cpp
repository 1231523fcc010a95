#include "core/MayaConverter.h"

#include "bindings/HostApi.h"

CMayaConverter::CMayaConverter(unsigned int flags)
    : m_uvSetNameMap(101),
      m_textureMap(101),
      m_materialMap(101),
      m_nodeMap(101),
      m_pathToNodeMap(101),
      m_nFlags(flags) {
  m_pObjectCreator = new C3DObjectCreator();
}

CMayaConverter::~CMayaConverter() {
  // A scene the read made but nobody took (it had no nodes) goes with the converter.
  DeleteMe(m_pScene);
  m_pScene = nullptr;
  delete m_pObjectCreator;
}

C3DScene* CMayaConverter::ReleaseScene() {
  C3DScene* scene = m_pScene;
  m_pScene = nullptr;
  return scene;
}
