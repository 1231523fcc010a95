// Probing, growth and iteration of the shared hash containers. The slot positions asserted
// here are part of the contract: iteration order of every table follows from them.
#include "core/HashMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Minimal UTF-16 string with the two calls the containers use for string keys.
struct WideKey {
  std::u16string s;
  int GetLength() const { return static_cast<int>(s.size()); }
  const char16_t* GetString() const { return s.c_str(); }
  bool operator==(const WideKey& o) const { return s == o.s; }
};

using UIntMap = CHashMap<unsigned int, unsigned int, unsigned int>;

// Keys whose home slot at capacity 101 is `home`: key * 16 = home (mod 101).
unsigned int KeyWithHome(unsigned int home, unsigned int nth) {
  // 16 * 19 = 304 = 1 (mod 101), so 19 is the inverse of 16.
  return (home * 19u) % 101u + 101u * nth;
}

TEST(HashMap, HomeSlotsAtCapacity101) {
  UIntMap m(101);
  EXPECT_EQ(m.GetCapacity(), 101u);
  EXPECT_EQ(m.FindSlot(7), 11u);
  EXPECT_EQ(m.FindSlot(0xFFFFFFFFu), 52u);
  CHashTable<WideKey> t(101);
  EXPECT_EQ(t.FindSlot(WideKey{}), 68u);
}

TEST(HashMap, WideStringHashRunsLastToFirst) {
  EXPECT_EQ(HashKey(WideKey{}), 0x811C9DC5u);
  EXPECT_EQ(HashKey(WideKey{u"ab"}), 0x3C2BA6CCu);
  EXPECT_NE(HashKey(WideKey{u"ab"}), HashKey(WideKey{u"ba"}));
  // Code units are hashed whole, not byte by byte.
  EXPECT_NE(HashKey(WideKey{u"\u0101"}), HashKey(WideKey{u"\u0001"}));
}

TEST(HashMap, PointerKeysHashLow32BitsTimes16) {
  int dummy = 0;
  int* p = &dummy;
  EXPECT_EQ(HashKey(p), static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)) * 16u);
}

TEST(HashMap, CollisionsProbeAtOffsets1_4_9) {
  UIntMap m(101);
  const unsigned int home = 11;
  const unsigned int expected[] = {11, 12, 15, 20, 27};
  for (unsigned int n = 0; n < 5; ++n) {
    const unsigned int key = KeyWithHome(home, n);
    ASSERT_EQ(HashKey(key) % 101u, home);
    EXPECT_EQ(m.FindSlot(key), expected[n]) << "collision " << n;
    m.SetAt(key, n);
    EXPECT_EQ(m.GetSlots()[expected[n]].key, key);
  }
}

TEST(HashMap, ProbeWrapsWithOneSubtraction) {
  UIntMap m(101);
  // Home 99: offsets 1, 4, 9 land on 100, 2 (103 - 101), 7 (108 - 101).
  const unsigned int expected[] = {99, 100, 2, 7};
  for (unsigned int n = 0; n < 4; ++n) {
    const unsigned int key = KeyWithHome(99, n);
    m.SetAt(key, n);
    EXPECT_EQ(m.GetSlots()[expected[n]].key, key) << "collision " << n;
  }
}

TEST(HashMap, GrowsAtThe50thKeyAndKeepsEntries) {
  UIntMap m(101);
  for (unsigned int k = 1; k <= 49; ++k) m.SetAt(k, k * 10);
  EXPECT_EQ(m.GetCapacity(), 101u);
  EXPECT_EQ(m.GetUsed(), 49u);
  m.SetAt(50, 500);
  // Resize(min(6 * 50, 2 * 101)) = Resize(202): a prime not less than 202.
  EXPECT_GE(m.GetCapacity(), 202u);
  for (unsigned int d = 2; d * d <= m.GetCapacity(); ++d) EXPECT_NE(m.GetCapacity() % d, 0u);
  EXPECT_EQ(m.GetCount(), 50u);
  EXPECT_EQ(m.GetUsed(), 50u);
  for (unsigned int k = 1; k <= 50; ++k) {
    unsigned int v = 0;
    ASSERT_TRUE(m.Lookup(k, v));
    EXPECT_EQ(v, k * 10);
  }
}

TEST(HashMap, ExistingKeyReplacesValueOnly) {
  UIntMap m(101);
  EXPECT_EQ(m.SetAt(7, 1), 1);
  EXPECT_EQ(m.SetAt(7, 2), 0);
  EXPECT_EQ(m.GetCount(), 1u);
  EXPECT_EQ(m.GetUsed(), 1u);
  EXPECT_EQ(m.GetCapacity(), 101u);
  unsigned int v = 0;
  EXPECT_TRUE(m.Lookup(7, v));
  EXPECT_EQ(v, 2u);

  CHashTable<WideKey> t(101);
  EXPECT_EQ(t.Add(WideKey{u"a"}), 1);
  EXPECT_EQ(t.Add(WideKey{u"a"}), 0);
  EXPECT_EQ(t.GetCount(), 1u);
  EXPECT_EQ(t.GetUsed(), 1u);
}

TEST(HashMap, LookupOfAbsentKeyLeavesOutputUnchanged) {
  UIntMap m(101);
  m.SetAt(1, 1);
  unsigned int v = 12345;
  EXPECT_FALSE(m.Lookup(2, v));
  EXPECT_EQ(v, 12345u);
  EXPECT_FALSE(m.HasKey(2));
}

TEST(HashMap, RemoveAllKeepsCapacityAndReusesSlots) {
  UIntMap m(101);
  for (unsigned int k = 1; k <= 60; ++k) m.SetAt(k, k);
  const unsigned int capacity = m.GetCapacity();
  m.RemoveAll();
  EXPECT_EQ(m.GetStartPosition(), 0xFFFFFFFFu);
  EXPECT_EQ(m.GetCount(), 0u);
  EXPECT_EQ(m.GetUsed(), 0u);
  EXPECT_EQ(m.GetCapacity(), capacity);
  EXPECT_FALSE(m.HasKey(5));
  const unsigned int slot = m.FindSlot(999);
  EXPECT_EQ(m.SetAt(999, 7), 1);
  EXPECT_EQ(m.GetSlots()[slot].key, 999u);
  EXPECT_EQ(m.GetCount(), 1u);
}

TEST(HashMap, RemovedSlotRule) {
  UIntMap m(101);
  const unsigned int a = KeyWithHome(11, 0), b = KeyWithHome(11, 1), c = KeyWithHome(11, 2);
  m.SetAt(a, 1);  // slot 11
  m.SetAt(b, 2);  // slot 12
  m.SetAt(c, 3);  // slot 15
  ASSERT_TRUE(m.RemoveKey(a));
  EXPECT_EQ(m.GetCount(), 2u);
  EXPECT_EQ(m.GetUsed(), 3u);
  // Passing the removed slot 11 and then finding the key: the key's slot.
  EXPECT_EQ(m.FindSlot(c), 15u);
  // Passing the removed slot and then meeting an empty one: the removed slot.
  const unsigned int d = KeyWithHome(11, 3);
  EXPECT_EQ(m.FindSlot(d), 11u);
  // Reusing a removed slot does not raise `used`.
  EXPECT_EQ(m.SetAt(d, 4), 1);
  EXPECT_EQ(m.GetUsed(), 3u);
  EXPECT_EQ(m.GetCount(), 3u);
  EXPECT_EQ(m.GetSlots()[11].key, d);
  unsigned int v = 0;
  EXPECT_FALSE(m.Lookup(a, v));
}

TEST(HashMap, ResizeAtSameCapacityDropsRemovedSlots) {
  UIntMap m(101);
  for (unsigned int k = 1; k <= 40; ++k) m.SetAt(k, k);
  for (unsigned int k = 1; k <= 35; ++k) m.RemoveKey(k);
  EXPECT_EQ(m.GetUsed(), 40u);
  // used reaches 50 with only 15 live entries: Resize(min(90, 202)) -> 101 again, cleaned.
  for (unsigned int k = 1001; k <= 1010; ++k) m.SetAt(k, k);
  EXPECT_EQ(m.GetCapacity(), 101u);
  EXPECT_EQ(m.GetCount(), 15u);
  EXPECT_EQ(m.GetUsed(), 15u);
  for (unsigned int k = 36; k <= 40; ++k) EXPECT_TRUE(m.HasKey(k));
  for (unsigned int k = 1001; k <= 1010; ++k) EXPECT_TRUE(m.HasKey(k));
}

TEST(HashMap, StringKeysAreCaseSensitive) {
  CHashMap<WideKey, WideKey&, int> m(101);
  WideKey lower{u"pCube1"}, upper{u"PCUBE1"};
  EXPECT_EQ(m.SetAt(lower, 1), 1);
  EXPECT_EQ(m.SetAt(upper, 2), 1);
  EXPECT_EQ(m.GetCount(), 2u);
  int v = 0;
  EXPECT_TRUE(m.Lookup(WideKey{u"pCube1"}, v));
  EXPECT_EQ(v, 1);
  EXPECT_FALSE(m.HasKey(WideKey{u"pcube1"}));
}

TEST(HashMap, IterationFollowsSlotOrderNotInsertionOrder) {
  UIntMap m(101);
  // Home slots 60, 3, 40 in insertion order.
  const unsigned int keys[] = {KeyWithHome(60, 0), KeyWithHome(3, 0), KeyWithHome(40, 0)};
  for (unsigned int k : keys) m.SetAt(k, k + 1);
  std::vector<unsigned int> seen;
  for (unsigned int pos = m.GetStartPosition(); pos != 0xFFFFFFFFu;) {
    unsigned int key = 0, value = 0;
    m.GetNextAssoc(pos, key, value);
    EXPECT_EQ(value, key + 1);
    seen.push_back(key);
  }
  EXPECT_EQ(seen, (std::vector<unsigned int>{keys[1], keys[2], keys[0]}));

  CHashTable<unsigned int> t(101);
  for (unsigned int k : keys) t.Add(k);
  std::vector<unsigned int> seenSet;
  for (unsigned int pos = t.GetStartPosition(); pos != 0xFFFFFFFFu;) {
    unsigned int key = 0;
    t.GetNextKey(pos, key);
    seenSet.push_back(key);
  }
  EXPECT_EQ(seenSet, seen);
}

TEST(HashMap, ManyStringKeysStayFindable) {
  CHashTable<WideKey> t(101);
  for (int i = 0; i < 5000; ++i) {
    std::string n = "|group" + std::to_string(i) + "|shape";
    t.Add(WideKey{std::u16string(n.begin(), n.end())});
  }
  EXPECT_EQ(t.GetCount(), 5000u);
  EXPECT_LT(t.GetUsed(), t.GetCapacity() / 2);
  for (int i = 0; i < 5000; i += 7) {
    std::string n = "|group" + std::to_string(i) + "|shape";
    EXPECT_TRUE(t.HasKey(WideKey{std::u16string(n.begin(), n.end())}));
  }
}

}  // namespace
