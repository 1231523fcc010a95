#include <3DKiv/Material.h>

bool CMaterialMap::operator==(const CMaterialMap& other) const {
  return m_file == other.m_file && m_channelID == other.m_channelID && m_type == other.m_type &&
         m_projection == other.m_projection;
}

CMaterialMap* C3DMaterial::AddMaterialMap(const CString& file, DWORD channelID, DWORD type, DWORD projection) {
  m_maps.emplace_back(file, channelID, type, projection);
  return &m_maps.back();
}

CMaterialMap* C3DMaterial::GetMaterialMap(DWORD type) {
  for (auto& map : m_maps)
    if (map.GetType() == type) return &map;
  return nullptr;
}

const CMaterialMap* C3DMaterial::GetMaterialMap(DWORD type) const {
  for (const auto& map : m_maps)
    if (map.GetType() == type) return &map;
  return nullptr;
}
