// Generic-text mappings: this platform is always wide (UTF-16).
#pragma once

#include <windows.h>

#define __SKV_T(x) u##x
#define _T(x) __SKV_T(x)
#define _TEXT(x) __SKV_T(x)
#define TEXT(x) __SKV_T(x)
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef UNICODE
#define UNICODE
#endif
