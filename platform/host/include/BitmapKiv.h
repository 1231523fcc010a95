// Host bitmap library BitmapKiv.Skv.12.
#pragma once

#include <BitmapKiv/BitmapKivLibrary.h>
