#include <3DKiv/SceneCompare.h>

#include <cstring>
#include <string>

namespace {

struct Comparer {
  std::string* difference;

  bool Fail(const std::string& what) {
    if (difference) *difference = what;
    return false;
  }

  static bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

  template <class LIST, class SAME>
  bool Lists(const LIST& a, const LIST& b, const std::string& where, SAME same) {
    if (a.GetCount() != b.GetCount())
      return Fail(where + ": " + std::to_string(a.GetCount()) + " against " + std::to_string(b.GetCount()) + " elements");
    for (UINT i = 0; i < a.GetCount(); ++i) {
      if (a[i].GetFlags() != b[i].GetFlags()) return Fail(where + " element " + std::to_string(i) + ": flags differ");
      if (!same(a[i], b[i])) return Fail(where + " element " + std::to_string(i) + ": values differ");
    }
    return true;
  }

  bool Faces(const CFaceList& a, const CFaceList& b, const std::string& where) {
    if (a.GetCount() != b.GetCount())
      return Fail(where + ": " + std::to_string(a.GetCount()) + " against " + std::to_string(b.GetCount()) + " faces");
    for (UINT i = 0; i < a.GetCount(); ++i) {
      std::string face = where + " face " + std::to_string(i);
      if (a.GetFaceSize(i) != b.GetFaceSize(i)) return Fail(face + ": sizes differ");
      if (a.GetFaceFlags(i) != b.GetFaceFlags(i)) return Fail(face + ": flags differ");
      if (a.GetFaceMaterialID(i) != b.GetFaceMaterialID(i)) return Fail(face + ": materials differ");
      if (std::memcmp(a.GetIndexes(i), b.GetIndexes(i), sizeof(int) * a.GetFaceSize(i)) != 0)
        return Fail(face + ": indices differ");
    }
    return true;
  }

  bool Custom(const CCustomData& a, const CCustomData& b, const std::string& where) {
    if (a == b) return true;
    return Fail(where + ": custom data differ");
  }

  bool Channel(const CChannel& a, const CChannel& b, const std::string& where) {
    if (a.GetKind() != b.GetKind()) return Fail(where + ": kinds differ");
    if (a.GetChannelID() != b.GetChannelID()) return Fail(where + ": ids differ");
    if (!Custom(*a.GetCustomData(), *b.GetCustomData(), where)) return false;
    if (!Faces(*a.GetChannelFaceList(), *b.GetChannelFaceList(), where)) return false;
    switch (a.GetKind()) {
      case KIV_CHANNEL_UVW:
        return Lists(*static_cast<const CUVWChannel&>(a).GetUVWPointList(),
                     *static_cast<const CUVWChannel&>(b).GetUVWPointList(), where + " points",
                     [](const CUVWPoint& p, const CUVWPoint& q) {
                       return SameFloat(p.u, q.u) && SameFloat(p.v, q.v) && SameFloat(p.w, q.w);
                     });
      case KIV_CHANNEL_VC:
        return Lists(*static_cast<const CVCChannel&>(a).GetVCPointList(),
                     *static_cast<const CVCChannel&>(b).GetVCPointList(), where + " points",
                     [](const CVCPoint& p, const CVCPoint& q) { return p.color == q.color; });
      case KIV_CHANNEL_NORMAL:
        return Lists(*static_cast<const CSpecNormalChannel&>(a).GetNormalVectorList(),
                     *static_cast<const CSpecNormalChannel&>(b).GetNormalVectorList(), where + " vectors",
                     [](const C3DVector& p, const C3DVector& q) {
                       return SameFloat(p.x, q.x) && SameFloat(p.y, q.y) && SameFloat(p.z, q.z);
                     });
      default:
        return true;
    }
  }

  bool Geometry(const C3DGeomObject& a, const C3DGeomObject& b, const std::string& where) {
    if (!Lists(*a.GetPointList(), *b.GetPointList(), where + " points", [](const C3DPoint& p, const C3DPoint& q) {
          return SameFloat(p.x, q.x) && SameFloat(p.y, q.y) && SameFloat(p.z, q.z);
        }))
      return false;
    if (!Faces(*a.GetFaceList(), *b.GetFaceList(), where)) return false;
    if (a.GetGlobalUVWChannel() != b.GetGlobalUVWChannel()) return Fail(where + ": global UVW channels differ");
    if (a.GetGlobalVCChannel() != b.GetGlobalVCChannel()) return Fail(where + ": global colour channels differ");
    if (!SameFloat(a.GetGlobalVCFactor(), b.GetGlobalVCFactor())) return Fail(where + ": colour factors differ");
    const CDependentChannels& ca = *a.GetChannels();
    const CDependentChannels& cb = *b.GetChannels();
    if (ca.GetChannelCount() != cb.GetChannelCount()) return Fail(where + ": channel counts differ");
    for (UINT i = 0; i < ca.GetChannelCount(); ++i)
      if (!Channel(*ca.GetChannelAt(i), *cb.GetChannelAt(i), where + " channel " + std::to_string(i))) return false;
    return true;
  }

  bool Node(const C3DScene& sa, const C3DSceneNode& a, const C3DScene& sb, const C3DSceneNode& b, UINT index) {
    std::string where = "node " + std::to_string(index);
    if (!(a.GetName() == b.GetName())) return Fail(where + ": names differ");
    if (a.GetFlags() != b.GetFlags()) return Fail(where + ": flags differ");
    if (sa.GetNodeIndex(a.GetParent()) != sb.GetNodeIndex(b.GetParent())) return Fail(where + ": parents differ");
    if (!Custom(*a.GetCustomData(), *b.GetCustomData(), where)) return false;
    const C3DBaseObject* oa = a.GetObject();
    const C3DBaseObject* ob = b.GetObject();
    if (!oa || !ob) return oa == ob ? true : Fail(where + ": only one has an object");
    if (oa->GetKindOf() != ob->GetKindOf()) return Fail(where + ": object kinds differ");
    if (oa->GetKindOf() == KIV_OBJECT_POLYGONAL)
      return Geometry(static_cast<const C3DGeomObject&>(*oa), static_cast<const C3DGeomObject&>(*ob), where);
    return true;
  }

  bool Material(const C3DMaterial& a, const C3DMaterial& b, UINT index) {
    std::string where = "material " + std::to_string(index);
    if (a.GetMaterialID() != b.GetMaterialID()) return Fail(where + ": ids differ");
    if (!(a.GetName() == b.GetName())) return Fail(where + ": names differ");
    if (!(a.GetAmbientColor() == b.GetAmbientColor()) || !(a.GetDiffuseColor() == b.GetDiffuseColor()) ||
        !(a.GetSpecularColor() == b.GetSpecularColor()))
      return Fail(where + ": colours differ");
    if (!SameFloat(a.GetSpecularFactor(), b.GetSpecularFactor()) ||
        !SameFloat(a.GetTransparencyFactor(), b.GetTransparencyFactor()))
      return Fail(where + ": factors differ");
    if (a.GetMapCount() != b.GetMapCount()) return Fail(where + ": map counts differ");
    for (UINT m = 0; m < a.GetMapCount(); ++m)
      if (!(*a.GetMapAt(m) == *b.GetMapAt(m))) return Fail(where + " map " + std::to_string(m) + ": maps differ");
    return true;
  }
};

}  // namespace

bool ScenesEqual(const C3DScene& a, const C3DScene& b, std::string* difference) {
  Comparer compare{difference};
  if (a.GetNodeCount() != b.GetNodeCount())
    return compare.Fail(std::to_string(a.GetNodeCount()) + " against " + std::to_string(b.GetNodeCount()) + " nodes");
  if (a.GetMaterialNbr() != b.GetMaterialNbr())
    return compare.Fail(std::to_string(a.GetMaterialNbr()) + " against " + std::to_string(b.GetMaterialNbr()) +
                        " materials");
  for (UINT i = 0; i < a.GetNodeCount(); ++i)
    if (!compare.Node(a, *a.GetNodeAt(i), b, *b.GetNodeAt(i), i)) return false;
  for (UINT i = 0; i < a.GetMaterialNbr(); ++i)
    if (!compare.Material(*a.GetMaterialAt(i), *b.GetMaterialAt(i), i)) return false;
  if (difference) difference->clear();
  return true;
}
