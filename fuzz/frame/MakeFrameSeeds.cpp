// Writes seed inputs for the frame fuzzer into the folder named on the command line:
// connections carrying each kind of frame and exchange message, whole and back to back.
#include <ExchangeProtocol.h>
#include <skwin/Frame.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> CopyData(ULONG_PTR code, const std::vector<uint8_t>& message) {
  std::vector<uint8_t> frame;
  skwin::EncodeCopyDataFrame(code, 0, message.data(), static_cast<uint32_t>(message.size()), &frame);
  return frame;
}

bool Write(const std::string& folder, const char* name, uint8_t slice, const std::vector<std::vector<uint8_t>>& frames) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.put(static_cast<char>(slice));
  for (const auto& f : frames) out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::vector<uint8_t> read, write, quit, answer, failed;
  ExEncodeRequest(EX_REQUEST_READ, u"/scenes/a.ma", nullptr, 0, &read);
  const uint8_t scene[] = {'S', 'K', 'V', 'S', 1, 0, 0, 0};
  ExEncodeRequest(EX_REQUEST_WRITE, u"/scenes/b.mb", scene, sizeof scene, &write);
  ExEncodeRequest(EX_REQUEST_QUIT, nullptr, nullptr, 0, &quit);
  ExEncodeAnswer(true, u"", scene, sizeof scene, &answer);
  ExEncodeAnswer(false, u"nothing convertible in /scenes/a.ma", nullptr, 0, &failed);
  std::vector<uint8_t> reply, replyFailed, query;
  skwin::EncodeReplyFrame(1, answer.data(), answer.size(), &reply);
  skwin::EncodeReplyFrame(0, failed.data(), failed.size(), &replyFailed);
  skwin::EncodeQueryNameFrame(&query);
  bool ok = Write(folder, "read", 96, {CopyData(EX_REQUEST_READ, read)});
  ok = Write(folder, "write", 7, {CopyData(EX_REQUEST_WRITE, write)}) && ok;
  ok = Write(folder, "quit", 0, {CopyData(EX_REQUEST_QUIT, {}), CopyData(EX_REQUEST_QUIT, quit)}) && ok;
  ok = Write(folder, "answers", 30, {reply, replyFailed}) && ok;
  ok = Write(folder, "query-then-read", 12, {query, CopyData(EX_REQUEST_READ, read)}) && ok;
  return ok ? 0 : 1;
}
