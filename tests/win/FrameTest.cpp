#include <skwin/Frame.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace skwin;

namespace {
std::vector<uint8_t> Header(uint32_t magic, uint32_t kind, uint32_t length) {
  std::vector<uint8_t> h(12);
  std::memcpy(h.data(), &magic, 4);
  std::memcpy(h.data() + 4, &kind, 4);
  std::memcpy(h.data() + 8, &length, 4);
  return h;
}

FrameStatus FeedAll(FrameReader& r, const std::vector<uint8_t>& bytes, size_t* consumed) {
  return r.Feed(bytes.data(), bytes.size(), consumed);
}
}  // namespace

TEST(Frame, CopyDataRoundTripInPieces) {
  std::vector<uint8_t> frame;
  const std::string data = "payload bytes";
  ASSERT_TRUE(EncodeCopyDataFrame(7, 0x1234, data.data(), static_cast<uint32_t>(data.size()), &frame));
  // Fed one byte at a time, the reader completes exactly at the last byte.
  FrameReader reader;
  for (size_t i = 0; i < frame.size(); ++i) {
    size_t used = 0;
    const FrameStatus st = reader.Feed(&frame[i], 1, &used);
    EXPECT_EQ(used, 1u);
    EXPECT_EQ(st, i + 1 == frame.size() ? FrameStatus::kOk : FrameStatus::kNeedMore) << i;
  }
  CopyDataRequest req;
  ASSERT_EQ(ParseCopyDataRequest(reader.Payload().data(), reader.Payload().size(), &req), FrameStatus::kOk);
  EXPECT_EQ(req.dwData, 7u);
  EXPECT_EQ(req.sender, 0x1234u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(req.data), req.size), data);
}

TEST(Frame, ReaderStopsAtTheEndOfAFrame) {
  std::vector<uint8_t> a, b;
  ASSERT_TRUE(EncodeReplyFrame(-3, "x", 1, &a));
  ASSERT_TRUE(EncodeReplyFrame(4, nullptr, 0, &b));
  a.insert(a.end(), b.begin(), b.end());
  FrameReader reader;
  size_t used = 0;
  ASSERT_EQ(FeedAll(reader, a, &used), FrameStatus::kOk);
  EXPECT_EQ(used, a.size() - b.size());
  FrameReply reply;
  ASSERT_EQ(ParseReply(reader.Payload().data(), reader.Payload().size(), &reply), FrameStatus::kOk);
  EXPECT_EQ(reply.result, -3);
  EXPECT_EQ(reply.size, 1u);
  reader.Reset();
  ASSERT_EQ(reader.Feed(a.data() + used, a.size() - used, &used), FrameStatus::kOk);
  ASSERT_EQ(ParseReply(reader.Payload().data(), reader.Payload().size(), &reply), FrameStatus::kOk);
  EXPECT_EQ(reply.result, 4);
  EXPECT_EQ(reply.size, 0u);
}

TEST(Frame, BadHeadersAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    FrameStatus expected;
  } cases[] = {
      {"bad magic", Header(0x12345678, 1, 0), FrameStatus::kBadMagic},
      {"kind 0", Header(kFrameMagic, 0, 16), FrameStatus::kBadKind},
      {"kind 9", Header(kFrameMagic, 9, 16), FrameStatus::kBadKind},
      {"over the limit", Header(kFrameMagic, 1, kMaxFramePayload + 1), FrameStatus::kTooLarge},
      {"huge", Header(kFrameMagic, 2, 0xFFFFFFFF), FrameStatus::kTooLarge},
      {"name query with payload", Header(kFrameMagic, 3, 4), FrameStatus::kMalformed},
      {"truncated header", std::vector<uint8_t>{0x53, 0x4B, 0x57}, FrameStatus::kNeedMore},
      {"truncated payload", Header(kFrameMagic, 1, 100), FrameStatus::kNeedMore},
  };
  for (const auto& c : cases) {
    FrameReader reader;
    size_t used = 0;
    EXPECT_EQ(FeedAll(reader, c.bytes, &used), c.expected) << c.name;
  }
}

TEST(Frame, AnnouncedLengthDoesNotAllocate) {
  // A peer announcing the largest frame and sending little makes the reader hold only
  // what was sent.
  FrameReader reader;
  auto bytes = Header(kFrameMagic, 1, kMaxFramePayload);
  bytes.resize(bytes.size() + 10, 0xAB);
  size_t used = 0;
  EXPECT_EQ(FeedAll(reader, bytes, &used), FrameStatus::kNeedMore);
  EXPECT_LE(reader.Payload().capacity(), 4096u);
}

TEST(Frame, ShortPayloadsAreMalformed) {
  CopyDataRequest req;
  FrameReply reply;
  const uint8_t bytes[16] = {};
  for (size_t n = 0; n < 16; ++n) EXPECT_EQ(ParseCopyDataRequest(bytes, n, &req), FrameStatus::kMalformed) << n;
  EXPECT_EQ(ParseCopyDataRequest(bytes, 16, &req), FrameStatus::kOk);
  EXPECT_EQ(req.size, 0u);
  for (size_t n = 0; n < 8; ++n) EXPECT_EQ(ParseReply(bytes, n, &reply), FrameStatus::kMalformed) << n;
}

TEST(Frame, EncodingRefusesOversizedPayloads) {
  std::vector<uint8_t> out;
  EXPECT_FALSE(EncodeReplyFrame(0, "x", kMaxFramePayload, &out));
  EXPECT_FALSE(EncodeCopyDataFrame(0, 0, "x", kMaxFramePayload - 15, &out));
  EXPECT_FALSE(EncodeCopyDataFrame(0, 0, nullptr, 5, &out));
  EXPECT_FALSE(EncodeReplyFrameHead(0, kMaxFramePayload - 7, &out));
}

// A reply sent as its head and then its data is the whole frame, byte for byte.
TEST(Frame, ReplyHeadThenDataIsTheWholeFrame) {
  for (size_t size : {size_t(0), size_t(1), size_t(70000)}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = uint8_t(i * 7);
    std::vector<uint8_t> whole, head;
    ASSERT_TRUE(EncodeReplyFrame(-5, data.data(), size, &whole));
    ASSERT_TRUE(EncodeReplyFrameHead(-5, size, &head));
    head.insert(head.end(), data.begin(), data.end());
    EXPECT_EQ(head, whole);
  }
}
