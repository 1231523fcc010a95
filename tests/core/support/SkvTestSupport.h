// Shared set-up and scene builders for the conversion tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bindings/HostApi.h"
#include "bindings/MayaApi.h"

namespace skvtest {

// Starts the Maya library and the host libraries once per test program, and gives every
// test a fresh, empty Maya scene with a cleared message log.
class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A directory of this test's own, removed afterwards.
  const std::filesystem::path& TempDir();

 private:
  std::filesystem::path m_tempDir;
};

std::string Utf8(const CString& text);
std::string Utf8(const MString& text);
CString Wide(const char* utf8);

// Maya scene builders.
MObject MakeTransform(const char* name, const MObject& parent = MObject::kNullObj);
MObject MakeMesh(const MObject& parentTransform, const char* name,
                 const std::vector<float>& xyz, const std::vector<int>& counts,
                 const std::vector<int>& connects);
// A unit cube shape (8 points, 6 quads) below the transform.
MObject MakeCube(const MObject& parentTransform, const char* name);
void SetTranslation(const MObject& transform, double x, double y, double z);
void SetBoolAttr(const MObject& node, const char* attribute, bool value);
MDagPath FirstPath(const MObject& node);

// DAG nodes of the current Maya scene other than the default cameras.
std::vector<std::string> UserDagNodes();

// Host scene inspection.
std::string CustomString(const C3DSceneNode* node, DWORD id);
C3DSceneNode* NodeNamed(const C3DScene* scene, const char* name, int nth = 0);
std::vector<C3DSceneNode*> NodesOfKind(const C3DScene* scene, DWORD kind);

// Host scene building.
C3DSceneNode* AddGroup(C3DScene* scene, C3DSceneNode* parent, const char* name);
C3DSceneNode* AddMesh(C3DScene* scene, C3DSceneNode* parent, const char* name,
                      const std::vector<float>& xyz, const std::vector<std::vector<int>>& faces);

// The corpus directory, or empty when it is not present.
std::filesystem::path CorpusDir();
// Sorted names of the corpus files with this extension (".ma"), for one test per file; a
// single empty name when there are none, for a test that skips.
std::vector<std::string> CorpusFileNames(const char* extension);
// A test name for a corpus file name: letters and digits, the rest as underscores.
std::string CorpusTestName(const std::string& fileName);

}  // namespace skvtest
