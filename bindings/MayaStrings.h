// Wide strings (CString, UTF-16) to and from MString, through the wide-character
// interface of MString.
#pragma once

#include "bindings/MayaApi.h"
#include "bindings/WinApi.h"

inline MString ToMString(const CString& text) { return MString(text.GetString()); }

inline CString ToCString(const MString& text) { return CString(text.asWChar()); }
