#include <KivTools/CustomData.h>

#include <cstdio>

namespace {
const std::u16string kEmpty;
}

std::string KivTagToText(DWORD id) {
  char text[4] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
  bool printable = true;
  for (char c : text)
    if (c < 0x21 || c > 0x7E || c == '"' || c == '\\') printable = false;
  if (printable) return std::string(text, 4);
  char hex[11];
  std::snprintf(hex, sizeof hex, "0x%08X", unsigned(id));
  return hex;
}

bool KivTagFromText(const std::string& text, DWORD& id) {
  if (text.size() == 10 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    DWORD value = 0;
    for (size_t i = 2; i < 10; ++i) {
      char c = text[i];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) return false;
      value = (value << 4) | DWORD(digit);
    }
    id = value;
    return true;
  }
  if (text.size() != 4) return false;
  id = (DWORD(BYTE(text[0])) << 24) | (DWORD(BYTE(text[1])) << 16) | (DWORD(BYTE(text[2])) << 8) |
       DWORD(BYTE(text[3]));
  return true;
}

void CCustomData::SetString(DWORD id, LPCWSTR text) {
  SetText(id, text ? std::u16string_view(text) : std::u16string_view());
}

void CCustomData::SetText(DWORD id, std::u16string_view text) {
  std::u16string value(text);
  for (auto& entry : m_entries) {
    if (entry.first == id) {
      entry.second = std::move(value);
      return;
    }
  }
  m_entries.emplace_back(id, std::move(value));
}

BOOL CCustomData::GetString(DWORD id, CString& out, LPCWSTR defaultText) const {
  for (const auto& entry : m_entries) {
    if (entry.first == id) {
      out = CString(entry.second);
      return TRUE;
    }
  }
  out = defaultText ? defaultText : u"";
  return FALSE;
}

BOOL CCustomData::HasData(DWORD id) const {
  for (const auto& entry : m_entries)
    if (entry.first == id) return TRUE;
  return FALSE;
}

BOOL CCustomData::RemoveData(DWORD id) {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->first == id) {
      m_entries.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

const std::u16string& CCustomData::GetTextAt(UINT index) const {
  return index < m_entries.size() ? m_entries[index].second : kEmpty;
}
