// Per-object string store keyed by 32-bit identifiers (usually four-character tags).
#pragma once

#include <afxstr.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Four-character tag as a 32-bit identifier, first character in the high byte:
// KivTag("MYDP") == 0x4D594450.
constexpr DWORD KivTag(const char (&tag)[5]) {
  return (DWORD(BYTE(tag[0])) << 24) | (DWORD(BYTE(tag[1])) << 16) | (DWORD(BYTE(tag[2])) << 8) |
         DWORD(BYTE(tag[3]));
}

// Text form of an identifier: the four characters when all are printable ASCII, else
// "0x" and eight hex digits. KivTagFromText accepts both forms.
std::string KivTagToText(DWORD id);
bool KivTagFromText(const std::string& text, DWORD& id);

class CCustomData {
 public:
  void SetString(DWORD id, LPCWSTR text);
  // The whole string, embedded NULs included.
  void SetString(DWORD id, const CString& text) { SetText(id, text.View()); }
  void SetText(DWORD id, std::u16string_view text);
  // Copies the text stored under id into out and returns TRUE; when id is absent, out
  // receives the default (empty for null) and the result is FALSE.
  BOOL GetString(DWORD id, CString& out, LPCWSTR defaultText = nullptr) const;
  BOOL GetString(DWORD id, CString& out, const CString& defaultText) const {
    return GetString(id, out, defaultText.GetString());
  }
  BOOL HasData(DWORD id) const;
  BOOL RemoveData(DWORD id);
  void RemoveAll() { m_entries.clear(); }

  // Entries in the order they were first set.
  UINT GetCount() const { return static_cast<UINT>(m_entries.size()); }
  DWORD GetIDAt(UINT index) const { return index < m_entries.size() ? m_entries[index].first : 0; }
  const std::u16string& GetTextAt(UINT index) const;

  bool operator==(const CCustomData& other) const { return m_entries == other.m_entries; }

 private:
  // A handful of entries per object: a flat vector beats any table here.
  std::vector<std::pair<DWORD, std::u16string>> m_entries;
};
