// Bounded wide-string copies: the result always fits the destination and ends with a
// terminator; STRSAFE_E_INSUFFICIENT_BUFFER reports a truncation.
#pragma once

#include <windows.h>

#define STRSAFE_E_INSUFFICIENT_BUFFER ((HRESULT)0x8007007A)
#define STRSAFE_E_INVALID_PARAMETER ((HRESULT)0x80070057)

// cchDest counts characters including the terminator.
HRESULT StringCchCopyW(LPWSTR dest, size_t cchDest, LPCWSTR src);
HRESULT StringCchCatW(LPWSTR dest, size_t cchDest, LPCWSTR src);
// cbDest counts bytes; the usable characters are cbDest / sizeof(WCHAR).
HRESULT StringCbCatW(LPWSTR dest, size_t cbDest, LPCWSTR src);
#define StringCchCopy StringCchCopyW
#define StringCchCat StringCchCatW
#define StringCbCat StringCbCatW
