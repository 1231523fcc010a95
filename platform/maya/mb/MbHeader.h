#pragma once
// The HEAD forms of a Maya binary file: version, dates, units, fileInfo and the
// plug-in requirements (with the type ids of the node types each plug-in provides).
#include "IffReader.h"
#include "IffWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mse::mb {

struct MbPluginType {
  std::string name;  // node type name
  uint32_t id = 0;   // the type id node forms of this type carry
};

struct MbPlugin {
  std::string name, version;
  std::string flags;  // the requires flags (" -nodeType \"aiOptions\" ...")
  std::vector<MbPluginType> types;
};

struct MbHeader {
  std::string version;      // VERS: "2016", "2018ff09"
  std::string changed;      // CHNG: "Sun, Feb 11, 2018 09:32:25 AM"
  std::string linearUnit;   // LUNI short form: "cm", "m", "in" ...
  std::string timeUnit;     // TUNI: "film", "ntsc" ...
  std::string angularUnit;  // AUNI: "deg", "rad"
  std::string objectCount;  // OBJN of the trailing HEAD
  // TDUR: ticks per second of 64-bit time values (141120000 from Maya 2018); empty in
  // older files, whose times are 32-bit ticks of 1/6000 s.
  std::string timeTicks;
  std::vector<std::pair<std::string, std::string>> fileInfo;  // FINF
  std::vector<MbPlugin> plugins;                              // PLUG
  std::vector<std::string> unknown;  // tags of head chunks not interpreted, for warnings
};

// Merges one HEAD form into header (the leading and the trailing one both call this).
// Returns false with a message when a chunk's payload is malformed.
bool readHeaderForm(const IffTree& tree, const IffChunk& head, MbHeader& header, std::string& error);

// Writes the leading HEAD form (the trailing one is written by writeTrailer).
void writeHeaderForm(IffWriter& w, const MbHeader& header);
// Writes the trailing HEAD form with the node count.
void writeTrailerForm(IffWriter& w, size_t nodeCount, const std::vector<MbPlugin>& plugins);

// Unit spellings between the short forms of binary files and the long forms of scenes.
std::string linearUnitLongName(std::string_view shortName);
std::string linearUnitShortName(std::string_view longName);
std::string angularUnitLongName(std::string_view shortName);
std::string angularUnitShortName(std::string_view longName);

}  // namespace mse::mb
