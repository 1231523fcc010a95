#include <3DKiv/DependentChannels.h>

#include <algorithm>

CDependentChannels::~CDependentChannels() { RemoveAll(); }

DWORD CDependentChannels::AddChannel(CChannel* channel) {
  if (!channel) return KIV_NONE;
  if (std::find(m_channels.begin(), m_channels.end(), channel) != m_channels.end()) return KIV_NONE;
  DWORD id = channel->GetChannelID();
  if (id == KIV_NONE || m_byID.count(id)) {
    while (m_nextID == KIV_NONE || m_byID.count(m_nextID)) ++m_nextID;
    id = m_nextID++;
  } else if (id >= m_nextID && id != KIV_NONE - 1) {
    m_nextID = id + 1;
  }
  try {
    m_channels.push_back(channel);
    m_byID.emplace(id, channel);
  } catch (const std::exception&) {
    if (!m_channels.empty() && m_channels.back() == channel) m_channels.pop_back();
    return KIV_NONE;
  }
  channel->SetChannelID(id);
  return id;
}

BOOL CDependentChannels::RemoveChannel(DWORD id) {
  auto it = m_byID.find(id);
  if (it == m_byID.end()) return FALSE;
  CChannel* channel = it->second;
  m_byID.erase(it);
  m_channels.erase(std::find(m_channels.begin(), m_channels.end(), channel));
  delete channel;
  return TRUE;
}

void CDependentChannels::RemoveAll() {
  for (CChannel* channel : m_channels) delete channel;
  m_channels.clear();
  m_byID.clear();
  m_nextID = 1;
}

CChannel* CDependentChannels::GetChannelByID(DWORD id) const {
  auto it = m_byID.find(id);
  return it == m_byID.end() ? nullptr : it->second;
}

UINT CDependentChannels::GetChannels(DWORD kindMask, CUIntArray& ids, bool clear) const {
  if (clear) ids.RemoveAll();
  UINT found = 0;
  for (const CChannel* channel : m_channels) {
    if (channel->GetKind() & kindMask) {
      ids.Add(channel->GetChannelID());
      ++found;
    }
  }
  return found;
}

CChannel* CDependentChannels::GetChannelByIndex(DWORD entry, DWORD kindMask, bool byID) const {
  CChannel* channel = byID ? GetChannelByID(entry) : GetChannelAt(entry);
  if (channel && kindMask != 0 && !(channel->GetKind() & kindMask)) return nullptr;
  return channel;
}

CSpecNormalChannel* CDependentChannels::GetSpecNormalChannel() const {
  for (CChannel* channel : m_channels)
    if (channel->GetKind() == KIV_CHANNEL_NORMAL) return static_cast<CSpecNormalChannel*>(channel);
  return nullptr;
}
