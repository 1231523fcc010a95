// A list of faces stored flat: one index array, and per face its offset, size, room,
// flags and material id. No allocation per face.
#pragma once

#include <3DKiv/Faces.h>

#include <cstdint>
#include <vector>

class CFaceList {
 public:
  // count faces; face i gets sizes[i] corners (all defaultSize when sizes is null),
  // indices 0, flags 0, material KIV_NONE. growBy is accepted for compatibility.
  // FALSE (and an empty list) for a negative or too large size or when memory runs out.
  BOOL SetSize(UINT count, const int* sizes, int defaultSize = 4, int growBy = -1);
  // Same count and per-face sizes as the other list; indices 0, flags 0.
  BOOL SetSize(const CFaceList& layout, int growBy = -1);
  // As SetSize(layout), with the given flags on every face.
  BOOL SetSizeAndFlags(const CFaceList& layout, DWORD flags);

  UINT GetCount() const { return static_cast<UINT>(m_faces.size()); }
  UINT GetSize() const { return GetCount(); }
  // Sum of the corner counts.
  size_t GetCornerCount() const;

  // Attaches face to face i; FALSE (face detached) outside the list.
  BOOL GetFace(UINT i, CFace& face);
  // Point (or channel point) indices of face i, null outside the list.
  int* GetIndexes(UINT i);
  const int* GetIndexes(UINT i) const;
  unsigned short GetFaceSize(UINT i) const { return i < m_faces.size() ? m_faces[i].size : 0; }
  BOOL SetFaceSize(UINT i, unsigned short count);
  DWORD GetFaceFlags(UINT i) const { return i < m_faces.size() ? m_faces[i].flags : 0; }
  void SetFaceFlags(UINT i, DWORD flags) { if (i < m_faces.size()) m_faces[i].flags = flags; }
  DWORD GetFaceMaterialID(UINT i) const { return i < m_faces.size() ? m_faces[i].material : KIV_NONE; }
  void SetFaceMaterialID(UINT i, DWORD id) { if (i < m_faces.size()) m_faces[i].material = id; }

  // Appends a face; returns its index, or KIV_NONE when memory runs out.
  UINT AddFace(const int* indexes, unsigned short count, DWORD flags = 0, DWORD material = KIV_NONE);
  void RemoveAll();
  // Packs the index array so that every face has exactly its size, and releases spare
  // capacity.
  void FreeExtra();

  bool operator==(const CFaceList& other) const;

 private:
  struct FaceRecord {
    uint32_t offset;
    uint16_t size;
    uint16_t room;
    DWORD flags;
    DWORD material;
  };
  BOOL Layout(UINT count, const int* sizes, int defaultSize, const CFaceList* layout, DWORD flags);

  std::vector<FaceRecord> m_faces;
  std::vector<int> m_indexes;
};
