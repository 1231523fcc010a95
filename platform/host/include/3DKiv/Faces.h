// Faces: views onto one face of a CFaceList. A fetched face refers to the list's face,
// so changes through it change the list. GetData points into the list's index storage
// and is valid until the list next grows a face beyond its room or is resized.
#pragma once

#include <3DKiv/3DKivLibrary.h>

class CFaceList;

// A view of one element of a flat collection: its data and its size.
template <class TYPE, class SIZE>
class CCollectionElement {
 public:
  virtual ~CCollectionElement() = default;
  virtual TYPE* GetData() = 0;
  virtual const TYPE* GetData() const = 0;
  virtual SIZE GetSize() const = 0;
};

class CFace : public CCollectionElement<int, unsigned short> {
 public:
  CFace() = default;

  int* GetData() override;
  const int* GetData() const override;
  unsigned short GetSize() const override;
  // Changes the corner count; new corners are 0. FALSE when the face is not attached.
  BOOL SetSize(unsigned short count);

  // Corner access; out-of-range reads give -1 and writes are ignored.
  int GetAt(unsigned short corner) const;
  void SetAt(unsigned short corner, int index);

  DWORD GetFlags() const;
  void SetFlags(DWORD flags);
  BOOL IsFlagSet(DWORD flag) const { return (GetFlags() & flag) != 0; }
  void SetFlag(DWORD flag, bool on = true);
  void ClearFlag(DWORD flag) { SetFlag(flag, false); }

  DWORD GetMaterialID() const;
  void SetMaterialID(DWORD id);

  BOOL IsAttached() const { return m_list != nullptr; }
  UINT GetIndex() const { return m_index; }
  CFaceList* GetList() const { return m_list; }

 private:
  friend class CFaceList;
  CFaceList* m_list = nullptr;
  UINT m_index = 0;
};

// A geometry face: point indices, flags (KIV_FACE_EXCLUDED), material id.
class C3DFace : public CFace {};
// A face of a specified-normal channel: vector indices.
class CNormalFace : public CFace {};
// A face of a UVW channel: UVW point indices.
class CUVWFace : public CFace {};
// A face of a vertex-colour channel: colour point indices.
class CVCFace : public CFace {};
