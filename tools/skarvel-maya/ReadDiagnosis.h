// Why a read gave nothing: the exchange protocol carries no reason, so the host side opens
// the file itself with the scene engine and looks at what it holds.
#pragma once

#include <string>

// "not a Maya scene file", "cut off or damaged: line 3: file ends inside a statement",
// "only animation curves and joints", "2 meshes without polygons: their history uses
// polySplit", "3 references not found: a.ma, b.ma, c.ma" ...
std::string WhyNothingConvertible(const std::string& scenePath);
