#include "BigScenes.h"

#include <cstdio>

namespace {

// Values are written in blocks, as Maya does, so that no statement is huge.
constexpr unsigned kBlock = 500;

}  // namespace

bool WriteBigMayaAscii(const std::string& path, unsigned quads) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  const unsigned points = 4 * quads;
  std::fprintf(f,
               "//Maya ASCII 2016 scene\n"
               "requires maya \"2016\";\n"
               "currentUnit -l centimeter -a degree -t film;\n"
               "createNode transform -n \"big\";\n"
               "createNode mesh -n \"bigShape\" -p \"big\";\n"
               "\tsetAttr -s %u \".vt\";\n",
               points);
  for (unsigned first = 0; first < points; first += kBlock) {
    const unsigned last = std::min(points, first + kBlock) - 1;
    std::fprintf(f, "\tsetAttr \".vt[%u:%u]\"", first, last);
    for (unsigned p = first; p <= last; ++p) {
      const unsigned q = p / 4, corner = p % 4;
      const float x = float(q % 1000) + ((corner == 1 || corner == 2) ? 0.5f : 0.0f);
      const float z = float(q / 1000) + (corner >= 2 ? 0.5f : 0.0f);
      std::fprintf(f, "\n\t\t %g 0 %g", x, z);
    }
    std::fputs(";\n", f);
  }
  std::fprintf(f, "\tsetAttr -s %u \".ed\";\n", points);
  for (unsigned first = 0; first < points; first += kBlock) {
    const unsigned last = std::min(points, first + kBlock) - 1;
    std::fprintf(f, "\tsetAttr \".ed[%u:%u]\"", first, last);
    for (unsigned e = first; e <= last; ++e) std::fprintf(f, "\n\t\t %u %u 0", e, (e % 4 == 3) ? e - 3 : e + 1);
    std::fputs(";\n", f);
  }
  for (unsigned first = 0; first < quads; first += kBlock) {
    const unsigned last = std::min(quads, first + kBlock) - 1;
    std::fprintf(f, "\tsetAttr -s %u -ch %u \".fc[%u:%u]\" -type \"polyFaces\" ", quads, 4 * quads, first, last);
    for (unsigned q = first; q <= last; ++q) std::fprintf(f, "\n\t\tf 4 %u %u %u %u", 4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3);
    std::fputs(";\n", f);
  }
  std::fputs("// End of big.ma\n", f);
  return std::fclose(f) == 0;
}

std::unique_ptr<C3DScene> MakeGridScene(unsigned side) {
  auto scene = std::make_unique<C3DScene>();
  C3DObjectCreator creator;
  C3DGeomObject* geom = creator.GetNewPolygonalObject();
  const unsigned rowPoints = side + 1;
  geom->GetPointList()->Resize(rowPoints * rowPoints, 0, -1);
  for (unsigned i = 0; i < rowPoints; ++i)
    for (unsigned j = 0; j < rowPoints; ++j) (*geom->GetPointList())[i * rowPoints + j].Set(float(i), 0.0f, float(j));
  std::vector<int> sizes(size_t(side) * side, 4);
  geom->GetFaceList()->SetSize(UINT(sizes.size()), sizes.data(), 4, -1);
  for (unsigned i = 0; i < side; ++i) {
    for (unsigned j = 0; j < side; ++j) {
      C3DFace face;
      geom->GetFaceList()->GetFace(i * side + j, face);
      const int a = int(i * rowPoints + j);
      face.GetData()[0] = a;
      face.GetData()[1] = a + 1;
      face.GetData()[2] = a + int(rowPoints) + 1;
      face.GetData()[3] = a + int(rowPoints);
    }
  }
  auto* node = new C3DSceneNode;
  node->SetObject(geom, true);
  node->SetName(u"grid");
  scene->AddNode(nullptr, node);
  return scene;
}
