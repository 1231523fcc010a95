// The channels of one geometry, owned by it, with their ids.
#pragma once

#include <3DKiv/Channels.h>
#include <KivTools/UIntArray.h>

#include <unordered_map>
#include <vector>

class CDependentChannels {
 public:
  CDependentChannels() = default;
  CDependentChannels(const CDependentChannels&) = delete;
  CDependentChannels& operator=(const CDependentChannels&) = delete;
  ~CDependentChannels();

  // Takes ownership. A channel without an id (or with one already used) gets the next
  // free id. Returns the id, or KIV_NONE (ownership not taken) for null or a channel
  // already held.
  DWORD AddChannel(CChannel* channel);
  // Deletes the channel with that id; FALSE when there is none.
  BOOL RemoveChannel(DWORD id);
  void RemoveAll();

  UINT GetChannelCount() const { return static_cast<UINT>(m_channels.size()); }
  // In the order added.
  CChannel* GetChannelAt(UINT index) const { return index < m_channels.size() ? m_channels[index] : nullptr; }
  CChannel* GetChannelByID(DWORD id) const;

  // Fills ids with the ids of the channels whose kind is in kindMask, in the order added
  // (the array is emptied first when clear is true). Returns how many were found.
  UINT GetChannels(DWORD kindMask, CUIntArray& ids, bool clear = true) const;
  // The channel for an entry of GetChannels: with byID true the entry is a channel id,
  // otherwise a position in the order added. kindMask 0 accepts any kind.
  CChannel* GetChannelByIndex(DWORD entry, DWORD kindMask = 0, bool byID = true) const;
  // The first specified-normal channel, or null.
  CSpecNormalChannel* GetSpecNormalChannel() const;

 private:
  std::vector<CChannel*> m_channels;
  std::unordered_map<DWORD, CChannel*> m_byID;
  DWORD m_nextID = 1;
};
