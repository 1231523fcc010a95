// Options of a scene import, finished by C3DScene::CheckoutImport.
#pragma once

#include <KivTools/IoOptions.h>

// Bits of the import option word.
enum : DWORD {
  // Faces referring to points outside their list are excluded (geometry) or emptied
  // (channels), so that no reader of the scene indexes out of bounds.
  KIV_IMPORT_CHECK_INDEXES = 4,
  // Lists are packed and the material usage tables recounted.
  KIV_IMPORT_COMPACT = 32,
};

class CSceneImportOptions : public CIoOptions {
 public:
  explicit CSceneImportOptions(DWORD importOptions = 0) : m_dwImportOptions(importOptions) {}

  DWORD GetImportOptions() const { return m_dwImportOptions; }
  void SetImportOptions(DWORD options) { m_dwImportOptions = options; }

  DWORD m_dwImportOptions;
};
