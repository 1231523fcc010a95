// Encoding and checking of exchange requests and answers.
#include "ExchangeProtocol.h"

#include <cstring>

namespace {

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}

void PutText(std::vector<uint8_t>* out, std::u16string_view text) {
  for (char16_t c : text) Put16(out, static_cast<uint16_t>(c));
}

CString GetText(const uint8_t* p, uint32_t units) {
  std::u16string s(units, u'\0');
  for (uint32_t i = 0; i < units; ++i) s[i] = static_cast<char16_t>(Get16(p + 2 * i));
  return CString(std::move(s));
}

bool Fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

// Common header of both directions; the lengths must add up to the size exactly.
bool ParseHeader(const uint8_t* p, size_t size, uint32_t magic, uint16_t* word, uint32_t* textUnits,
                 uint32_t* sceneSize, std::string* why) {
  if (size < EX_HEADER_SIZE) return Fail(why, "shorter than its header");
  if (Get32(p) != magic) return Fail(why, "not an exchange message");
  if (Get16(p + 4) != EX_PROTOCOL_VERSION) return Fail(why, "unsupported protocol version");
  *word = Get16(p + 6);
  *textUnits = Get32(p + 8);
  *sceneSize = Get32(p + 12);
  if (*textUnits > EX_MAX_PATH_UNITS) return Fail(why, "text longer than the limit");
  const uint64_t expected = EX_HEADER_SIZE + 2ull * *textUnits + *sceneSize;
  if (expected != size) return Fail(why, expected > size ? "lengths exceed the data" : "data after the announced lengths");
  return true;
}

}  // namespace

bool ExDecodeRequest(ULONG_PTR code, const void* data, size_t size, ExRequest* out, std::string* why) {
  *out = ExRequest{};
  if (code != EX_REQUEST_READ && code != EX_REQUEST_WRITE && code != EX_REQUEST_QUIT)
    return Fail(why, "unknown request code");
  out->code = code;
  if (code == EX_REQUEST_QUIT && size == 0) return true;
  if (size && !data) return Fail(why, "no data");
  const auto* p = static_cast<const uint8_t*>(data);
  uint16_t reserved = 0;
  uint32_t units = 0, sceneSize = 0;
  if (!ParseHeader(p, size, EX_REQUEST_MAGIC, &reserved, &units, &sceneSize, why)) return false;
  if (reserved != 0) return Fail(why, "reserved field not zero");
  out->path = GetText(p + EX_HEADER_SIZE, units);
  if (code == EX_REQUEST_QUIT) {
    if (units || sceneSize) return Fail(why, "a quit request carries no path or scene");
    return true;
  }
  if (out->path.IsEmpty()) return Fail(why, "no path");
  if (out->path.Find(u'\0') >= 0) return Fail(why, "path contains a NUL character");
  if (out->path[0] != u'/') return Fail(why, "path is not absolute");
  if (code == EX_REQUEST_READ && sceneSize) return Fail(why, "a read request carries no scene");
  if (code == EX_REQUEST_WRITE && !sceneSize) return Fail(why, "a write request needs a scene");
  out->scene = sceneSize ? p + EX_HEADER_SIZE + 2ull * units : nullptr;
  out->sceneSize = sceneSize;
  return true;
}

bool ExEncodeRequest(ULONG_PTR code, LPCWSTR path, const uint8_t* scene, size_t sceneSize, std::vector<uint8_t>* out) {
  const size_t units = SkvWideLength(path);
  if (units > EX_MAX_PATH_UNITS || sceneSize > 0xFFFFFFFFu || (sceneSize && !scene)) return false;
  out->clear();
  out->reserve(EX_HEADER_SIZE + 2 * units + sceneSize);
  Put32(out, EX_REQUEST_MAGIC);
  Put16(out, EX_PROTOCOL_VERSION);
  Put16(out, 0);
  Put32(out, static_cast<uint32_t>(units));
  Put32(out, static_cast<uint32_t>(sceneSize));
  if (units) PutText(out, std::u16string_view(path, units));
  if (sceneSize) out->insert(out->end(), scene, scene + sceneSize);
  return true;
}

bool ExDecodeAnswer(const void* data, size_t size, ExAnswer* out, std::string* why) {
  *out = ExAnswer{};
  if (size && !data) return Fail(why, "no data");
  const auto* p = static_cast<const uint8_t*>(data);
  uint16_t status = 0;
  uint32_t units = 0, sceneSize = 0;
  if (!ParseHeader(p, size, EX_ANSWER_MAGIC, &status, &units, &sceneSize, why)) return false;
  if (status > 1) return Fail(why, "unknown answer status");
  out->ok = status == 0;
  out->message = GetText(p + EX_HEADER_SIZE, units);
  out->scene = sceneSize ? p + EX_HEADER_SIZE + 2ull * units : nullptr;
  out->sceneSize = sceneSize;
  return true;
}

bool ExSetAnswerSceneSize(std::vector<uint8_t>* answer, size_t headSize) {
  if (headSize < EX_HEADER_SIZE || answer->size() < headSize) return false;
  const size_t sceneSize = answer->size() - headSize;
  if (sceneSize > 0xFFFFFFFFu) return false;
  for (int i = 0; i < 4; ++i) (*answer)[12 + i] = static_cast<uint8_t>(sceneSize >> (8 * i));
  return true;
}

bool ExEncodeAnswer(bool ok, LPCWSTR message, const uint8_t* scene, size_t sceneSize, std::vector<uint8_t>* out) {
  size_t units = SkvWideLength(message);
  if (units > EX_MAX_PATH_UNITS) units = EX_MAX_PATH_UNITS;  // a message is cut, never refused
  if (sceneSize > 0xFFFFFFFFu || (sceneSize && !scene)) return false;
  out->clear();
  out->reserve(EX_HEADER_SIZE + 2 * units + sceneSize);
  Put32(out, EX_ANSWER_MAGIC);
  Put16(out, EX_PROTOCOL_VERSION);
  Put16(out, ok ? 0 : 1);
  Put32(out, static_cast<uint32_t>(units));
  Put32(out, static_cast<uint32_t>(sceneSize));
  if (units) PutText(out, std::u16string_view(message, units));
  if (sceneSize) out->insert(out->end(), scene, scene + sceneSize);
  return true;
}
