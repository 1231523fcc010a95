// The request protocol of the exchange window: what a WM_COPYDATA to it carries and
// what it answers. All integers are little-endian.
//
// Request (dwData is the request code; lpData holds):
//   u32 magic "SKXQ", u16 version, u16 0, u32 path length in UTF-16 units,
//   u32 scene length in bytes, the path (UTF-16, no terminator), the scene in its
//   transfer form (EncodeScene). A quit request may carry no data at all.
// Answer (the reply bytes of the WM_COPYDATA):
//   u32 magic "SKXA", u16 version, u16 status (0 ok, 1 failed), u32 message length in
//   UTF-16 units, u32 scene length, the message, the scene (read requests only).
#pragma once

#include <afxstr.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum : ULONG_PTR {
  EX_REQUEST_READ = 1,   // path of a scene file to read; answered with the scene
  EX_REQUEST_WRITE = 2,  // path of a scene file to write, and the scene
  EX_REQUEST_QUIT = 7,   // nothing to do; the exchange process ends after answering
};

constexpr uint32_t EX_REQUEST_MAGIC = 0x51584B53;  // "SKXQ"
constexpr uint32_t EX_ANSWER_MAGIC = 0x41584B53;   // "SKXA"
constexpr uint16_t EX_PROTOCOL_VERSION = 1;
constexpr size_t EX_HEADER_SIZE = 16;
// Paths as long as Windows' extended-length limit.
constexpr uint32_t EX_MAX_PATH_UNITS = 32767;

struct ExRequest {
  ULONG_PTR code = 0;
  CString path;
  const uint8_t* scene = nullptr;  // points into the request's data
  size_t sceneSize = 0;
};

struct ExAnswer {
  bool ok = false;
  CString message;
  const uint8_t* scene = nullptr;  // points into the answer's data
  size_t sceneSize = 0;
};

// Checks a request completely: known code, header, lengths adding up exactly, a path
// that is absolute and free of NUL characters, a scene exactly where the code needs one.
// False with a one-line reason otherwise.
bool ExDecodeRequest(ULONG_PTR code, const void* data, size_t size, ExRequest* out, std::string* why);
bool ExEncodeRequest(ULONG_PTR code, LPCWSTR path, const uint8_t* scene, size_t sceneSize, std::vector<uint8_t>* out);

bool ExDecodeAnswer(const void* data, size_t size, ExAnswer* out, std::string* why);
bool ExEncodeAnswer(bool ok, LPCWSTR message, const uint8_t* scene, size_t sceneSize, std::vector<uint8_t>* out);
// For an answer whose scene was appended after a head ExEncodeAnswer made without one
// (headSize bytes): records the scene's size in the head. False when it is too large.
bool ExSetAnswerSceneSize(std::vector<uint8_t>* answer, size_t headSize);
