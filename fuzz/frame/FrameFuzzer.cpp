// The bytes of a window connection, as a peer may send them in any slicing: frames are
// assembled without reading past what arrived or growing beyond it, and the exchange
// messages inside them decode, or are refused with a reason, never anything else.
// What decodes must encode back to the same bytes.
//
// Input: one byte choosing the slice size, then the connection's bytes.
#include <ExchangeProtocol.h>
#include <skwin/Frame.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void RequestRoundTrip(const skwin::CopyDataRequest& cd) {
  ExRequest request;
  std::string why;
  if (!ExDecodeRequest(static_cast<ULONG_PTR>(cd.dwData), cd.data, cd.size, &request, &why)) {
    Check(!why.empty());
    return;
  }
  Check(request.sceneSize <= cd.size);
  if (cd.size == 0) return;  // a bare quit request has no bytes to compare
  std::vector<uint8_t> again;
  Check(ExEncodeRequest(request.code, request.path, request.scene, request.sceneSize, &again));
  Check(again.size() == cd.size && std::equal(again.begin(), again.end(), cd.data));
}

void AnswerRoundTrip(const skwin::FrameReply& reply) {
  ExAnswer answer;
  std::string why;
  if (!ExDecodeAnswer(reply.data, reply.size, &answer, &why)) {
    Check(!why.empty());
    return;
  }
  // A message with a NUL in it is cut there when encoded: only whole texts compare.
  if (answer.message.Find(u'\0') >= 0) return;
  std::vector<uint8_t> again;
  Check(ExEncodeAnswer(answer.ok, answer.message, answer.scene, answer.sceneSize, &again));
  Check(again.size() == reply.size && std::equal(again.begin(), again.end(), reply.data));
}

void OneFrame(const skwin::FrameReader& reader) {
  const auto& payload = reader.Payload();
  Check(payload.size() == reader.Header().length && payload.size() <= skwin::kMaxFramePayload);
  switch (reader.Header().kind) {
    case skwin::FrameKind::kCopyData: {
      skwin::CopyDataRequest cd;
      if (skwin::ParseCopyDataRequest(payload.data(), payload.size(), &cd) == skwin::FrameStatus::kOk) {
        Check(cd.size + 16u == payload.size());
        RequestRoundTrip(cd);
        std::vector<uint8_t> again;
        Check(skwin::EncodeCopyDataFrame(cd.dwData, cd.sender, cd.data, cd.size, &again));
        Check(again.size() == skwin::kFrameHeaderSize + payload.size());
      }
      break;
    }
    case skwin::FrameKind::kReply: {
      skwin::FrameReply reply;
      if (skwin::ParseReply(payload.data(), payload.size(), &reply) == skwin::FrameStatus::kOk) {
        Check(reply.size + 8u == payload.size());
        AnswerRoundTrip(reply);
      }
      break;
    }
    case skwin::FrameKind::kQueryName:
      Check(payload.empty());
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t slice = 1 + data[0] % 97u;
  ++data;
  --size;
  skwin::FrameReader reader;
  size_t offset = 0;
  while (offset < size) {
    const size_t n = std::min(slice, size - offset);
    size_t used = 0;
    const skwin::FrameStatus st = reader.Feed(data + offset, n, &used);
    Check(used <= n);
    offset += used;
    if (st == skwin::FrameStatus::kNeedMore) {
      Check(used == n);
      continue;
    }
    if (st != skwin::FrameStatus::kOk) return 0;  // the connection would be closed here
    OneFrame(reader);
    reader.Reset();
  }
  return 0;
}
