#pragma once
// Writes a Maya ASCII file with a grid mesh bound to a posed chain of joints: the shape
// stores no geometry, its inMesh comes from a skinCluster over the intermediate "Orig"
// shape, as Maya saves a skinned character.
#include <cstddef>
#include <string>

namespace skvbench {

// A grid of `columns` x `rows` points (columns along the chain of `joints` joints), each
// point weighted to the two joints nearest to it. Returns the file size, 0 on failure.
// With `rigged`, the joints' rotations come from the graph instead of the file: even
// joints from animation curves, odd ones from orient constraints to controls whose
// rotations are animated, evaluated at the scene's current time.
size_t writeSkinnedGridFile(const std::string& path, int columns, int rows, int joints, bool rigged = false);

}  // namespace skvbench
