// Materials of a scene and their texture maps.
#pragma once

#include <3DKiv/3DKivLibrary.h>
#include <KivTools/InstanciatedObject.h>
#include <KivTools/RGBColor.h>
#include <afxstr.h>

#include <deque>

class CMaterialMap {
 public:
  CMaterialMap() = default;
  CMaterialMap(const CString& file, DWORD channelID, DWORD type, DWORD projection)
      : m_file(file), m_channelID(channelID), m_type(type), m_projection(projection) {}

  void GetFileName(CString& out) const { out = m_file; }
  const CString& GetFileName() const { return m_file; }
  void SetFileName(const CString& file) { m_file = file; }
  // UV channel of the geometry the map uses; KIV_NONE: the geometry's global channel.
  DWORD GetChannelID() const { return m_channelID; }
  void SetChannelID(DWORD id) { m_channelID = id; }
  DWORD GetType() const { return m_type; }
  void SetType(DWORD type) { m_type = type; }
  DWORD GetProjection() const { return m_projection; }
  void SetProjection(DWORD projection) { m_projection = projection; }

  bool operator==(const CMaterialMap& other) const;

 private:
  CString m_file;
  DWORD m_channelID = KIV_NONE;
  DWORD m_type = KIV_MAP_DIFFUSE;
  DWORD m_projection = 1;
};

// Colours and factors are kept for index 0; other indices read as index 0 and are
// not stored. The bool of the getters is accepted for compatibility.
class C3DMaterial : public CInstanciatedObject {
 public:
  explicit C3DMaterial(DWORD id) : m_id(id) {}

  DWORD GetMaterialID() const { return m_id; }

  void SetName(LPCWSTR name) { m_name = name; }
  void SetName(const CString& name) { m_name = name; }
  const CString& GetName() const { return m_name; }
  void GetName(CString& out) const { out = m_name; }

  void SetAmbientColor(int index, const CRGBColor& color) { if (index == 0) m_ambient = color; }
  void SetDiffuseColor(int index, const CRGBColor& color) { if (index == 0) m_diffuse = color; }
  void SetSpecularColor(int index, const CRGBColor& color) { if (index == 0) m_specular = color; }
  CRGBColor GetAmbientColor(int index = 0, bool inherited = false) const { return m_ambient; }
  CRGBColor GetDiffuseColor(int index = 0, bool inherited = false) const { return m_diffuse; }
  CRGBColor GetSpecularColor(int index = 0, bool inherited = false) const { return m_specular; }

  void SetSpecularFactor(int index, float factor) { if (index == 0) m_specularFactor = factor; }
  void SetTransparencyFactor(int index, float factor) { if (index == 0) m_transparency = factor; }
  float GetSpecularFactor(int index = 0) const { return m_specularFactor; }
  float GetTransparencyFactor(int index = 0) const { return m_transparency; }

  // Adds a map and returns it (owned by the material).
  CMaterialMap* AddMaterialMap(const CString& file, DWORD channelID, DWORD type, DWORD projection);
  CMaterialMap* AddMaterialMap(LPCWSTR file, DWORD channelID, DWORD type, DWORD projection) {
    return AddMaterialMap(CString(file), channelID, type, projection);
  }
  // The first map of that type, or null.
  CMaterialMap* GetMaterialMap(DWORD type);
  const CMaterialMap* GetMaterialMap(DWORD type) const;
  UINT GetMapCount() const { return static_cast<UINT>(m_maps.size()); }
  CMaterialMap* GetMapAt(UINT index) { return index < m_maps.size() ? &m_maps[index] : nullptr; }
  const CMaterialMap* GetMapAt(UINT index) const { return index < m_maps.size() ? &m_maps[index] : nullptr; }
  void RemoveAllMaps() { m_maps.clear(); }

 private:
  DWORD m_id;
  CString m_name;
  CRGBColor m_ambient{0.0f, 0.0f, 0.0f, 1.0f};
  CRGBColor m_diffuse{0.75f, 0.75f, 0.75f, 1.0f};
  CRGBColor m_specular{0.0f, 0.0f, 0.0f, 1.0f};
  float m_specularFactor = 0.0f;
  float m_transparency = 0.0f;
  std::deque<CMaterialMap> m_maps;  // stable addresses for the pointers handed out
};
