#pragma once
#include <maya/MTypes.h>

#include <iosfwd>

class MS {
 public:
  enum MStatusCode {
    kSuccess = 0,
    kFailure,
    kInsufficientMemory,
    kInvalidParameter,
    kLicenseFailure,
    kUnknownParameter,
    kNotImplemented,
    kNotFound,
    kEndOfFile,
  };
  typedef MStatusCode StatusCode;
};

class OPENMAYA_EXPORT MStatus {
 public:
  MStatus() : m_code(MS::kSuccess) {}
  MStatus(MS::MStatusCode code) : m_code(code) {}
  MStatus(const MStatus&) = default;
  MStatus& operator=(const MStatus&) = default;

  bool operator==(const MStatus& o) const { return m_code == o.m_code; }
  bool operator==(MS::MStatusCode c) const { return m_code == c; }
  bool operator!=(const MStatus& o) const { return m_code != o.m_code; }
  bool operator!=(MS::MStatusCode c) const { return m_code != c; }
  explicit operator bool() const { return m_code == MS::kSuccess; }
  bool error() const { return m_code != MS::kSuccess; }
  void clear() { m_code = MS::kSuccess; }
  MS::MStatusCode statusCode() const { return m_code; }
  MString errorString() const;
  void perror(const char* message) const;
  void perror(const MString& message) const;

 private:
  MS::MStatusCode m_code;
};

std::ostream& operator<<(std::ostream& os, const MStatus& s);

// Sets *status when the pointer is not null.
#define SKV_SET_STATUS(ptr, code) \
  do {                            \
    if (ptr) *(ptr) = (code);     \
  } while (0)
