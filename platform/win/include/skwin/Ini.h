// INI files as this platform keeps its registry and per-user profiles: sections in
// brackets, key=value entries, ';' or '#' comments. Section and key names compare
// case-insensitively, as registry names do. Values are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skwin {

class IniFile {
 public:
  void Parse(std::string_view text);
  std::string Serialize() const;

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  // The entries of a section in file order (key as written, value).
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;
  // False (and nothing changed) for a value a line cannot hold: one with CR or LF.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  bool Remove(std::string_view section, std::string_view key);
  bool RemoveSection(std::string_view section);

  // A missing file reads as empty; false with a one-line reason for an unreadable one.
  static bool Load(const std::string& path, IniFile* out, std::string* error);
  // Writes a temporary file beside path and renames it over path, creating the
  // folder (mode 0700) when needed.
  bool SaveAtomic(const std::string& path, std::string* error) const;

 private:
  struct Line {
    std::string raw;  // the line as read, for comments and untouched entries
    std::string key;  // empty for lines that are not entries
    std::string value;
    bool edited = false;
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;

  std::vector<Line> m_preamble;  // lines before the first section
  std::vector<Section> m_sections;
};

}  // namespace skwin
