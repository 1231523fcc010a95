#include "MbHeader.h"

#include "ByteCursor.h"
#include "IffTag.h"

#include <array>
#include <cstring>

namespace mse::mb {

namespace {

// Text chunks hold their string with or without a terminating NUL.
std::string textOf(std::string_view payload) {
  size_t n = payload.find('\0');
  return std::string(payload.substr(0, n));
}

bool readPlugin(std::string_view payload, MbPlugin& p) {
  ByteCursor c(payload);
  p.name = std::string(c.cstr());
  if (c.failed()) return false;
  if (c.atEnd()) return true;
  // Older files end the version without a NUL.
  if (!std::memchr(c.pos(), 0, c.remaining())) {
    p.version = std::string(c.bytes(c.remaining()));
    return true;
  }
  p.version = std::string(c.cstr());
  if (c.atEnd()) return true;
  p.flags = std::string(c.cstr());
  while (!c.failed() && !c.atEnd()) {
    MbPluginType t;
    t.name = std::string(c.cstr());
    if (c.atEnd() && t.name.empty()) break;
    t.id = c.u32();
    if (c.failed()) return false;
    p.types.push_back(std::move(t));
  }
  return !c.failed();
}

struct UnitName {
  const char* shortName;
  const char* longName;
};
constexpr std::array<UnitName, 8> kLinear = {{{"mm", "millimeter"}, {"cm", "centimeter"}, {"m", "meter"},
                                             {"km", "kilometer"}, {"in", "inch"}, {"ft", "foot"},
                                             {"yd", "yard"}, {"mi", "mile"}}};
constexpr std::array<UnitName, 4> kAngular = {{{"deg", "degree"}, {"rad", "radian"}, {"min", "minute"},
                                              {"sec", "second"}}};

template <size_t N>
std::string mapUnit(const std::array<UnitName, N>& table, std::string_view name, bool toLong) {
  for (const auto& u : table)
    if (name == (toLong ? u.shortName : u.longName)) return toLong ? u.longName : u.shortName;
  return std::string(name);  // already in the other spelling, or one we pass through
}

void textChunk(IffWriter& w, const char (&t)[5], std::string_view s) { w.chunk(tag(t), s); }

void pluginChunk(IffWriter& w, const MbPlugin& p) {
  w.beginChunk(tag("PLUG"));
  w.cstr(p.name);
  w.cstr(p.version);
  w.cstr(p.flags);
  for (const auto& t : p.types) {
    w.cstr(t.name);
    w.u32(t.id);
  }
  w.endChunk();
}

}  // namespace

std::string linearUnitLongName(std::string_view s) { return mapUnit(kLinear, s, true); }
std::string linearUnitShortName(std::string_view s) { return mapUnit(kLinear, s, false); }
std::string angularUnitLongName(std::string_view s) { return mapUnit(kAngular, s, true); }
std::string angularUnitShortName(std::string_view s) { return mapUnit(kAngular, s, false); }

bool readHeaderForm(const IffTree& tree, const IffChunk& head, MbHeader& h, std::string& error) {
  for (const IffChunk* c = tree.first(head); c; c = tree.next(*c)) {
    std::string_view p = tree.payload(*c);
    switch (c->tag) {
      case tag("VERS"): h.version = textOf(p); break;
      case tag("CHNG"): h.changed = textOf(p); break;
      case tag("LUNI"): h.linearUnit = textOf(p); break;
      case tag("TUNI"): h.timeUnit = textOf(p); break;
      case tag("AUNI"): h.angularUnit = textOf(p); break;
      case tag("OBJN"): h.objectCount = textOf(p); break;
      case tag("TDUR"): h.timeTicks = textOf(p); break;
      case tag("UVER"): case tag("MADE"): case tag("ICON"): case tag("INFO"): case tag("INCL"):
      case tag("BCSZ"):
        break;  // informational only
      case tag("FINF"): {
        ByteCursor cur(p);
        std::string key(cur.cstr());
        std::string value = cur.failed() ? std::string() : textOf(std::string_view(
                                                               reinterpret_cast<const char*>(cur.pos()), cur.remaining()));
        if (cur.failed()) {
          error = "malformed fileInfo chunk at offset " + std::to_string(c->offset);
          return false;
        }
        h.fileInfo.emplace_back(std::move(key), std::move(value));
        break;
      }
      case tag("PLUG"): {
        MbPlugin plug;
        if (!readPlugin(p, plug)) {
          error = "malformed plug-in requirement at offset " + std::to_string(c->offset);
          return false;
        }
        // The trailing HEAD repeats a plug-in to add its type ids: merge.
        bool merged = false;
        for (auto& existing : h.plugins)
          if (existing.name == plug.name) {
            for (auto& t : plug.types) {
              bool have = false;
              for (auto& e : existing.types) have = have || e.id == t.id;
              if (!have) existing.types.push_back(std::move(t));
            }
            if (existing.flags.empty()) existing.flags = plug.flags;
            merged = true;
          }
        if (!merged) h.plugins.push_back(std::move(plug));
        break;
      }
      default: h.unknown.push_back(tagText(c->tag)); break;
    }
  }
  return true;
}

void writeHeaderForm(IffWriter& w, const MbHeader& h) {
  w.beginForm(tag("HEAD"));
  textChunk(w, "VERS", h.version);
  textChunk(w, "UVER", "undef");
  textChunk(w, "MADE", "undef");
  textChunk(w, "CHNG", h.changed);
  textChunk(w, "ICON", "undef");
  textChunk(w, "INFO", "undef");
  textChunk(w, "OBJN", "undef");
  textChunk(w, "INCL", "undef");
  textChunk(w, "LUNI", h.linearUnit.empty() ? "cm" : h.linearUnit);
  textChunk(w, "TUNI", h.timeUnit.empty() ? "film" : h.timeUnit);
  textChunk(w, "AUNI", h.angularUnit.empty() ? "deg" : h.angularUnit);
  for (const auto& [k, v] : h.fileInfo) {
    w.beginChunk(tag("FINF"));
    w.cstr(k);
    w.cstr(v);
    w.endChunk();
  }
  for (const auto& p : h.plugins) pluginChunk(w, p);
  w.endGroup();
}

void writeTrailerForm(IffWriter& w, size_t nodeCount, const std::vector<MbPlugin>& plugins) {
  w.beginForm(tag("HEAD"));
  textChunk(w, "OBJN", std::to_string(nodeCount));
  textChunk(w, "INCL", "undef");
  for (const auto& p : plugins)
    if (!p.types.empty()) pluginChunk(w, p);
  w.endGroup();
}

}  // namespace mse::mb
