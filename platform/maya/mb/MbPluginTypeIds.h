#pragma once
// Type ids of plug-in node types. Each plug-in's ids are fixed (registered once for all
// of its versions), and files announce them in their PLUG chunks: the ids seen in
// Maya's files are known from the start, and the reader adds the ones of every binary
// file it opens, so a written file gives such nodes the ids Maya expects.
#include <cstdint>
#include <string>
#include <string_view>

namespace mse::mb {

// Types with no known id are written with ids from this one on, under this provider.
constexpr uint32_t kFirstMadeUpTypeId = 0x7f000000u;
constexpr std::string_view kMadeUpTypesPlugin = "unknownNodeTypes";

struct PluginTypeId {
  std::string plugin;  // the providing plug-in ("mtoa"), empty when not known
  uint32_t id = 0;
};

// The id of a plug-in node type; id 0 when none is known.
PluginTypeId pluginTypeId(std::string_view type);
void learnPluginTypeId(std::string_view type, uint32_t id, std::string_view plugin);

}  // namespace mse::mb
