#include "SkinnedGridFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace skvbench {

namespace {

void num(std::string& s, double v) {
  char b[32];
  auto r = std::to_chars(b, b + sizeof b, v);
  s.append(b, r.ptr);
}

class Out {
 public:
  explicit Out(std::FILE* f) : m_f(f) { m_s.reserve(1 << 22); }
  ~Out() { flush(true); }
  std::string& s() { return m_s; }
  void flush(bool force = false) {
    if (m_s.size() < (1 << 21) && !force) return;
    m_total += std::fwrite(m_s.data(), 1, m_s.size(), m_f);
    m_s.clear();
  }
  size_t total() {
    flush(true);
    return m_total;
  }

 private:
  std::FILE* m_f;
  std::string m_s;
  size_t m_total = 0;
};


// A curve of three keys with auto tangents, 0 at frame 1 to `peak` at 12 and back at 24.
void curve(std::string& s, const std::string& name, double peak) {
  s += "createNode animCurveTA -n \"" + name + "\";\n\tsetAttr \".tan\" 18;\n\tsetAttr \".wgt\" no;\n";
  s += "\tsetAttr -s 3 \".ktv[0:2]\"  1 0 12 ";
  num(s, peak);
  s += " 24 0;\n";
}

void rig(std::string& s, int joints) {
  for (int j = 0; j < joints; ++j) {
    const std::string jn = "joint" + std::to_string(j), peak = std::to_string(j);
    if (j % 2 == 0) {
      curve(s, jn + "_rotateZ", 10 + j % 7);
      s += "connectAttr \"" + jn + "_rotateZ.o\" \"" + jn + ".rz\";\n";
      continue;
    }
    const std::string ctrl = "ctrl" + std::to_string(j), cons = jn + "_orientConstraint1";
    s += "createNode transform -n \"" + ctrl + "\";\n";
    curve(s, ctrl + "_rotateZ", 20 + j % 5);
    s += "connectAttr \"" + ctrl + "_rotateZ.o\" \"" + ctrl + ".rz\";\n";
    s += "createNode orientConstraint -n \"" + cons + "\" -p \"" + jn + "\";\n"
         "\taddAttr -ci true -k true -sn \"w0\" -ln \"" + ctrl + "W0\" -dv 1 -min 0 -at \"double\";\n";
    for (const char* a : {"r:tr", "ro:tro", "pm:tpm"}) {
      const std::string pair(a), from = pair.substr(0, pair.find(':')), to = pair.substr(pair.find(':') + 1);
      s += "connectAttr \"" + ctrl + "." + from + "\" \"" + cons + ".tg[0]." + to + "\";\n";
    }
    s += "connectAttr \"" + cons + ".w0\" \"" + cons + ".tg[0].tw\";\n";
    for (const char* a : {"ro:cro", "pim:cpim", "jo:cjo"}) {
      const std::string pair(a), from = pair.substr(0, pair.find(':')), to = pair.substr(pair.find(':') + 1);
      s += "connectAttr \"" + jn + "." + from + "\" \"" + cons + "." + to + "\";\n";
    }
    for (const char* c : {"x", "y", "z"})
      s += "connectAttr \"" + cons + ".cr" + c + "\" \"" + jn + ".r" + c + "\";\n";
  }
  s += "select -ne :time1;\n\tsetAttr \".o\" 9;\n";
}

}  // namespace

size_t writeSkinnedGridFile(const std::string& path, int columns, int rows, int joints, bool rigged) {
  if (columns < 2 || rows < 2 || joints < 2) return 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  size_t size = 0;
  {
    Out out(f);
    std::string& s = out.s();
    const long long nv = (long long)columns * rows;
    const long long nh = (long long)(columns - 1) * rows;  // edges along the columns first
    const long long ne = nh + (long long)columns * (rows - 1);
    const long long nf = (long long)(columns - 1) * (rows - 1);
    const double step = 0.1, length = step * (columns - 1), bone = length / (joints - 1);
    auto vid = [&](long long r, long long c) { return r * columns + c; };
    s += "//Maya ASCII 2016 scene\n//Codeset: UTF-8\nrequires maya \"2016\";\n"
         "currentUnit -l centimeter -a degree -t film;\n"
         "createNode transform -n \"body\";\n"
         "createNode mesh -n \"bodyShape\" -p \"body\";\n\tsetAttr -k off \".v\";\n"
         "createNode mesh -n \"bodyShapeOrig\" -p \"body\";\n\tsetAttr -k off \".v\";\n\tsetAttr \".io\" yes;\n";
    s += "\tsetAttr -s " + std::to_string(nv) + " \".vt\";\n";
    for (long long i = 0; i < nv; i += 166) {
      const long long j = std::min(nv, i + 166);
      s += "\tsetAttr \".vt[" + std::to_string(i) + ":" + std::to_string(j - 1) + "]\"";
      for (long long k = i; k < j; ++k) {
        s += "\n\t\t ";
        num(s, double(k % columns) * step);
        s += " 0 ";
        num(s, double(k / columns) * step);
      }
      s += ";\n";
      out.flush();
    }
    s += "\tsetAttr -s " + std::to_string(ne) + " \".ed\";\n";
    for (long long i = 0; i < ne; i += 166) {
      const long long j = std::min(ne, i + 166);
      s += "\tsetAttr \".ed[" + std::to_string(i) + ":" + std::to_string(j - 1) + "]\"";
      for (long long e = i; e < j; ++e) {
        long long a, b;
        if (e < nh) {
          a = vid(e / (columns - 1), e % (columns - 1));
          b = a + 1;
        } else {
          a = e - nh;
          b = a + columns;
        }
        s += "\n\t\t " + std::to_string(a) + " " + std::to_string(b) + " 0";
      }
      s += ";\n";
      out.flush();
    }
    for (long long i = 0; i < nf; i += 500) {
      const long long j = std::min(nf, i + 500);
      s += "\tsetAttr";
      if (i == 0) s += " -s " + std::to_string(nf) + " -ch " + std::to_string(nf * 4);
      s += " \".fc[" + std::to_string(i) + ":" + std::to_string(j - 1) + "]\"";
      if (i == 0) s += " -type \"polyFaces\"";
      for (long long fi = i; fi < j; ++fi) {
        const long long r = fi / (columns - 1), c = fi % (columns - 1);
        const long long e0 = r * (columns - 1) + c, e2 = (r + 1) * (columns - 1) + c;
        const long long e3 = nh + vid(r, c), e1 = e3 + 1;
        s += " \n\t\tf 4 " + std::to_string(e0) + " " + std::to_string(e1) + " " + std::to_string(-e2 - 1) + " " +
             std::to_string(-e3 - 1);
      }
      s += ";\n";
      out.flush();
    }
    // The chain along X, each joint turned a little about Z.
    for (int j = 0; j < joints; ++j) {
      s += "createNode joint -n \"joint" + std::to_string(j) + "\"";
      if (j) s += " -p \"joint" + std::to_string(j - 1) + "\"";
      s += ";\n";
      if (j) {
        s += "\tsetAttr \".t\" -type \"double3\" ";
        num(s, bone);
        s += " 0 0 ;\n";
      }
      s += "\tsetAttr \".r\" -type \"double3\" 0 0 10 ;\n";
    }
    s += "createNode skinCluster -n \"skinCluster1\";\n";
    s += "\tsetAttr -s " + std::to_string(nv) + " \".wl\";\n";
    for (long long i = 0; i < nv; i += 200) {
      const long long j = std::min(nv, i + 200);
      s += "\tsetAttr \".wl[" + std::to_string(i) + ":" + std::to_string(j - 1) + "].w\"";
      for (long long k = i; k < j; ++k) {
        const double u = double(k % columns) * step / bone;
        const int a = std::min(int(u), joints - 2);
        const double t = std::clamp(u - a, 0.0, 1.0);
        s += "\n\t\t2 " + std::to_string(a) + " ";
        num(s, 1 - t);
        s += " " + std::to_string(a + 1) + " ";
        num(s, t);
      }
      s += ";\n";
      out.flush();
    }
    s += "\tsetAttr -s " + std::to_string(joints) + " \".pm\";\n";
    for (int j = 0; j < joints; ++j) {
      s += "\tsetAttr \".pm[" + std::to_string(j) + "]\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 ";
      num(s, -bone * j);
      s += " 0 0 1;\n";
    }
    s += "\tsetAttr \".gm\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1;\n";
    s += "\tsetAttr -s " + std::to_string(joints) + " \".ma\";\n";
    s += "createNode tweak -n \"tweak1\";\n";
    s += "connectAttr \"bodyShapeOrig.w[0]\" \"tweak1.ip[0].ig\";\n"
         "connectAttr \"tweak1.og[0]\" \"skinCluster1.ip[0].ig\";\n"
         "connectAttr \"skinCluster1.og[0]\" \"bodyShape.i\";\n";
    for (int j = 0; j < joints; ++j)
      s += "connectAttr \"joint" + std::to_string(j) + ".wm\" \"skinCluster1.ma[" + std::to_string(j) + "]\";\n";
    if (rigged) rig(s, joints);
    s += "connectAttr \"bodyShape.iog\" \":initialShadingGroup.dsm\" -na;\n// End of skinned grid\n";
    size = out.total();
  }
  std::fclose(f);
  return size;
}

}  // namespace skvbench
