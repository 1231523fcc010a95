// Connections the real exchange process must refuse one by one while it goes on
// serving the host.
#include "ExchangeTest.h"

#include <3DKiv.h>
#include <ExchangeClient.h>
#include <ExchangeProtocol.h>
#include <skwin/Frame.h>
#include <skwin/WindowSocket.h>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::vector<uint8_t> Header(uint32_t magic, uint32_t kind, uint32_t length) {
  std::vector<uint8_t> h(12);
  std::memcpy(h.data(), &magic, 4);
  std::memcpy(h.data() + 4, &kind, 4);
  std::memcpy(h.data() + 8, &length, 4);
  return h;
}

std::vector<uint8_t> CopyData(uint64_t code, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> f;
  skwin::EncodeCopyDataFrame(code, 0, data.data(), static_cast<uint32_t>(data.size()), &f);
  return f;
}

// Sends the bytes on a connection of its own and tells how it ended: "EOF" when the
// process closed it, else the answer's message (empty for success).
std::string Exchange(const std::string& socket, const std::vector<uint8_t>& bytes, bool closeAfterSending = false) {
  std::string error;
  const int fd = skwin::ConnectWindowSocket(socket, &error);
  if (fd < 0) return "connect: " + error;
  if (send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
    close(fd);
    return "send failed";
  }
  if (closeAfterSending) {
    close(fd);
    return "closed";
  }
  skwin::FrameReader reader;
  uint8_t buf[4096];
  std::string result = "EOF";
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) {
      result = "TIMEOUT";
      break;
    }
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    size_t used = 0;
    if (reader.Feed(buf, static_cast<size_t>(n), &used) == skwin::FrameStatus::kOk) {
      skwin::FrameReply reply;
      ExAnswer answer;
      std::string why;
      skwin::ParseReply(reader.Payload().data(), reader.Payload().size(), &reply);
      result = ExDecodeAnswer(reply.data, reply.size, &answer, &why) ? answer.message.ToUtf8() : "bad answer: " + why;
      break;
    }
  }
  close(fd);
  return result;
}

}  // namespace

TEST_F(ExchangeTest, BadConnectionsAreRefusedAloneAndTheHostIsStillServed) {
  HWND window = nullptr;
  auto child = StartServing(&window);
  ASSERT_NE(window, nullptr);
  const std::string socket = env.Path("run/skarvel/SkarvelMayaWindow12.75");

  // A client that connects and says nothing must not hold up anyone else.
  std::string error;
  const int silent = skwin::ConnectWindowSocket(socket, &error);
  ASSERT_GE(silent, 0) << error;

  std::vector<uint8_t> read;
  ExEncodeRequest(EX_REQUEST_READ, CString::FromUtf8(SamplePath()), nullptr, 0, &read);
  std::vector<uint8_t> truncatedFrame = CopyData(EX_REQUEST_READ, read);
  truncatedFrame.resize(truncatedFrame.size() - 5);
  std::vector<uint8_t> relative;
  ExEncodeRequest(EX_REQUEST_READ, u"demo_scene.ma", nullptr, 0, &relative);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string expected;
    bool closeAfterSending = false;
  } cases[] = {
      {"not a frame", Header(0x64726F77, 1, 0), "EOF"},
      {"unknown frame kind", Header(skwin::kFrameMagic, 9, 0), "EOF"},
      {"frame beyond the size limit", Header(skwin::kFrameMagic, 1, skwin::kMaxFramePayload + 1), "EOF"},
      {"frame cut off by the peer", truncatedFrame, "closed", true},
      {"unknown request code", CopyData(4, read), "malformed request: unknown request code"},
      {"request cut short", CopyData(EX_REQUEST_READ, {read.begin(), read.end() - 2}),
       "malformed request: lengths exceed the data"},
      {"relative path", CopyData(EX_REQUEST_READ, relative), "malformed request: path is not absolute"},
      {"write without a scene", CopyData(EX_REQUEST_WRITE, read), "malformed request: a write request needs a scene"},
  };
  for (const auto& c : cases) EXPECT_EQ(Exchange(socket, c.bytes, c.closeAfterSending), c.expected) << c.name;

  C3DScene* scene = nullptr;
  CString message;
  EXPECT_EQ(ExRequestRead(window, CString::FromUtf8(SamplePath()), &scene, &message, kRequestTimeoutMs), ExOutcome::kOk)
      << message.ToUtf8();
  delete scene;
  close(silent);
  QuitAndExpectZero(*child, window);
  const std::string log = env.LogText();
  for (const char* text : {"not a window message frame", "unknown frame kind", "frame larger than the limit",
                           "in the middle of a frame", "refused a request: unknown request code"})
    EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
}
