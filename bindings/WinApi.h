// The platform's string and collection types (MFC on the original platform).
#pragma once

#include <afxwin.h>
