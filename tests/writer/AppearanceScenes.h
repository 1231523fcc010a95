// Host scenes with appearance data (UV, colour and normal channels, materials with maps),
// written through the write request, and the saved Maya file inspected afterwards.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "bindings/HostApi.h"
#include "bindings/MayaApi.h"

namespace skvtest {

C3DGeomObject* GeometryOf(C3DSceneNode* node);

// A UV channel named (MYCN) `name`; uv holds u, v pairs. Returns the channel id.
DWORD AddUVChannel(C3DGeomObject* geometry, const char* name, const std::vector<float>& uv,
                   const std::vector<std::vector<int>>& faces, DWORD id = KIV_NONE);
// A colour channel; colours are 0..255 RGBA, an entry of {-1, ...} is an undefined point.
DWORD AddColorChannel(C3DGeomObject* geometry, const char* name,
                      const std::vector<std::array<int, 4>>& colors,
                      const std::vector<std::vector<int>>& faces);
// A specified-normal channel; xyz triples.
void AddNormalChannel(C3DGeomObject* geometry, const std::vector<float>& xyz,
                      const std::vector<std::vector<int>>& faces);
// A material; with a map file name, a diffuse map on `channel`.
C3DMaterial* AddMaterial(C3DScene* scene, DWORD id, const char* name, const char* mapFile = nullptr,
                         DWORD channel = KIV_NONE);
void SetFaceMaterials(C3DGeomObject* geometry, const std::vector<DWORD>& ids);

// Writes through the write request and opens the saved file as the current Maya scene.
void WriteAndOpen(C3DScene* scene, const std::filesystem::path& file);
std::string FileText(const std::filesystem::path& file);

// Inspection of the open Maya scene.
MObject NodeByName(const char* name);
MPlug PlugByName(const std::string& nodeDotAttr);
// Plugs feeding / fed by a plug, as "node.longAttrPath".
std::vector<std::string> SourcesOf(const std::string& nodeDotAttr);
std::vector<std::string> DestinationsOf(const std::string& nodeDotAttr);
// Names of the nodes a Maya ASCII text creates with that type, in file order.
std::vector<std::string> NodesOfType(const std::string& text, const std::string& type);
std::string StringValue(const std::string& nodeDotAttr);

}  // namespace skvtest
