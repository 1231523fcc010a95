#include "MbPluginTypeIds.h"

#include <mutex>
#include <unordered_map>

namespace mse::mb {

namespace {

struct Seed {
  const char* type;
  const char* plugin;
  uint32_t id;
};

// As the PLUG chunks of the corpus files give them.
constexpr Seed kSeeds[] = {
    {"aiOptions", "mtoa", 0x00115C00},          {"aiAOVDriver", "mtoa", 0x00115C03},
    {"aiAOVFilter", "mtoa", 0x00115C04},        {"aiStandardSurface", "mtoa", 0x00115D51},
    {"aiFlat", "mtoa", 0x00115D85},             {"aiToon", "mtoa", 0x00115D8C},
    {"mentalrayItemsList", "Mayatomr", 0x00102E40}, {"mentalrayGlobals", "Mayatomr", 0x00102E41},
    {"mentalrayOptions", "Mayatomr", 0x00102E42},   {"mentalrayFramebuffer", "Mayatomr", 0x00102E43},
    {"mib_amb_occlusion", "Mayatomr", 0x00102EBB},
};

struct Table {
  std::mutex mutex;
  std::unordered_map<std::string, PluginTypeId> byType;
  Table() {
    for (const Seed& s : kSeeds) byType[s.type] = {s.plugin, s.id};
  }
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

PluginTypeId pluginTypeId(std::string_view type) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.byType.find(std::string(type));
  return it == t.byType.end() ? PluginTypeId() : it->second;
}

void learnPluginTypeId(std::string_view type, uint32_t id, std::string_view plugin) {
  // Ids this writer makes up for types it has none for are per file, not the plug-in's.
  if (type.empty() || !id || id >= kFirstMadeUpTypeId || plugin == kMadeUpTypesPlugin) return;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  // A bounded table: names come from files, one entry per distinct type.
  if (t.byType.size() >= 65536 && !t.byType.count(std::string(type))) return;
  t.byType[std::string(type)] = {std::string(plugin), id};
}

}  // namespace mse::mb
