#pragma once
// Common storage of the API's array classes (not part of the public names).
#include <maya/MStatus.h>

#include <vector>

namespace skv_detail {

template <class T>
class MArray {
 public:
  MArray() = default;
  MArray(unsigned int initialSize, const T& initialValue = T()) : m_v(initialSize, initialValue) {}
  MArray(const T* src, unsigned int count) : m_v(src, src + count) {}
  unsigned int length() const { return (unsigned int)m_v.size(); }
  MStatus setLength(unsigned int n) { m_v.resize(n); return MS::kSuccess; }
  MStatus setSizeIncrement(unsigned int) { return MS::kSuccess; }
  T& operator[](unsigned int i) { return m_v[i]; }
  const T& operator[](unsigned int i) const { return m_v[i]; }
  MStatus append(const T& v) { m_v.push_back(v); return MS::kSuccess; }
  MStatus insert(const T& v, unsigned int index) {
    if (index > m_v.size()) return MS::kFailure;
    m_v.insert(m_v.begin() + index, v);
    return MS::kSuccess;
  }
  MStatus remove(unsigned int index) {
    if (index >= m_v.size()) return MS::kFailure;
    m_v.erase(m_v.begin() + index);
    return MS::kSuccess;
  }
  MStatus set(const T& v, unsigned int index) {
    if (index >= m_v.size()) return MS::kFailure;
    m_v[index] = v;
    return MS::kSuccess;
  }
  MStatus get(T* out) const {
    if (!out) return MS::kInvalidParameter;
    for (size_t i = 0; i < m_v.size(); ++i) out[i] = m_v[i];
    return MS::kSuccess;
  }
  MStatus clear() { m_v.clear(); return MS::kSuccess; }
  MStatus copy(const MArray& o) { m_v = o.m_v; return MS::kSuccess; }
  // The stand-in's direct access.
  std::vector<T>& vec() { return m_v; }
  const std::vector<T>& vec() const { return m_v; }

 protected:
  std::vector<T> m_v;
};

}  // namespace skv_detail
