// Iteration positions, as the MFC collections use them: null is the end.
#pragma once

struct __POSITION;
typedef __POSITION* POSITION;
