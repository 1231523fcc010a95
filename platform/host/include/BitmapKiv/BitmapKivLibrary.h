// Life cycle of the bitmap library.
#pragma once

#include <windows.h>

BOOL InitBitmapKiv(UINT flags);
void CloseBitmapKiv(UINT flags);
BOOL IsBitmapKivInitialized();
