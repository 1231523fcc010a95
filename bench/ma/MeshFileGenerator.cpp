#include "MeshFileGenerator.h"

#include <charconv>
#include <cstdio>

namespace skvbench {

namespace {
void num(std::string& s, double v) {
  char b[32];
  auto r = std::to_chars(b, b + 32, float(v));
  s.append(b, r.ptr);
}
void inum(std::string& s, long long v) {
  char b[24];
  auto r = std::to_chars(b, b + 24, v);
  s.append(b, r.ptr);
}
}  // namespace

size_t writeGridMeshFile(const std::string& path, int n, GridLayout layout, const GridChannels& channels) {
  const bool large = layout == GridLayout::Large;
  const long long vtChunk = large ? 500 : 166, uvChunk = large ? 500 : 250;
  const long long fcChunk = large ? (long long)n * n + 1 : 500;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::string s;
  s.reserve(1 << 22);
  size_t total = 0;
  auto flush = [&](bool force) {
    if (s.size() > (1 << 21) || force) {
      total += std::fwrite(s.data(), 1, s.size(), f);
      s.clear();
    }
  };
  const long long nv = (long long)(n + 1) * (n + 1);
  const long long nf = (long long)n * n;
  // Edges: horizontal (row r, col c): between v(r,c) and v(r,c+1); vertical after them.
  const long long nh = (long long)(n + 1) * n, ne = 2 * nh;
  auto vid = [&](long long r, long long c) { return r * (n + 1) + c; };
  auto hEdge = [&](long long r, long long c) { return r * n + c; };
  auto vEdge = [&](long long r, long long c) { return nh + r * (n + 1) + c; };
  s += "//Maya ASCII 2016 scene\n//Name: grid.ma\n//Codeset: UTF-8\nrequires maya \"2016\";\n"
       "currentUnit -l centimeter -a degree -t film;\n"
       "createNode transform -n \"grid\";\ncreateNode mesh -n \"gridShape\" -p \"grid\";\n"
       "\tsetAttr -k off \".v\";\n";
  if (channels.uvs) {
    s += "\tsetAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";\n\tsetAttr -s ";
    inum(s, nv);
    s += " \".uvst[0].uvsp\";\n";
  }
  for (long long i = 0; channels.uvs && i < nv; i += uvChunk) {
    long long j = std::min(nv, i + uvChunk);
    s += "\tsetAttr \".uvst[0].uvsp[";
    inum(s, i); s += ':'; inum(s, j - 1);
    s += "]\"";
    if (i == 0) s += " -type \"float2\"";
    for (long long k = i; k < j; ++k) {
      s += ' ';
      num(s, double(k % (n + 1)) / n);
      s += ' ';
      num(s, double(k / (n + 1)) / n);
    }
    s += ";\n";
    flush(false);
  }
  if (channels.colours) {
    s += "\tsetAttr \".clst[0].clsn\" -type \"string\" \"colorSet1\";\n\tsetAttr -s ";
    inum(s, nv);
    s += " \".clst[0].clsp\";\n";
  }
  for (long long i = 0; channels.colours && i < nv; i += 125) {
    long long j = std::min(nv, i + 125);
    s += "\tsetAttr \".clst[0].clsp[";
    inum(s, i); s += ':'; inum(s, j - 1);
    s += "]\"";
    for (long long k = i; k < j; ++k) {
      s += ' '; num(s, double(k % 251) / 250);
      s += ' '; num(s, double(k % 127) / 126);
      s += " 0.5 1";
    }
    s += ";\n";
    flush(false);
  }
  if (channels.normals) {
    s += "\tsetAttr -s ";
    inum(s, nf * 4);
    s += " \".n\";\n";
  }
  for (long long i = 0; channels.normals && i < nf * 4; i += 166) {
    long long j = std::min(nf * 4, i + 166);
    s += "\tsetAttr \".n[";
    inum(s, i); s += ':'; inum(s, j - 1);
    s += "]\"";
    if (i == 0) s += " -type \"float3\"";
    for (long long k = i; k < j; ++k) s += "\n\t\t 0 1 0";
    s += ";\n";
    flush(false);
  }
  s += "\tsetAttr -s ";
  inum(s, nv);
  s += " \".vt\";\n";
  for (long long i = 0; i < nv; i += vtChunk) {
    long long j = std::min(nv, i + vtChunk);
    s += "\tsetAttr \".vt[";
    inum(s, i); s += ':'; inum(s, j - 1);
    s += "]\"";
    for (long long k = i; k < j; ++k) {
      s += "\n\t\t ";
      num(s, double(k % (n + 1)) * 0.37 - 12.5);
      s += ' ';
      num(s, 0.001 * double((k * 7919) % 1000));
      s += ' ';
      num(s, double(k / (n + 1)) * -0.37 + 12.5);
    }
    s += ";\n";
    flush(false);
  }
  s += "\tsetAttr -s ";
  inum(s, ne);
  s += " \".ed\";\n";
  for (long long i = 0; i < ne; i += vtChunk) {
    long long j = std::min(ne, i + vtChunk);
    s += "\tsetAttr \".ed[";
    inum(s, i); s += ':'; inum(s, j - 1);
    s += "]\"";
    for (long long e = i; e < j; ++e) {
      long long a, b;
      if (e < nh) { a = vid(e / n, e % n); b = a + 1; }
      else { long long r = (e - nh) / (n + 1), c = (e - nh) % (n + 1); a = vid(r, c); b = vid(r + 1, c); }
      s += "\n\t\t ";
      inum(s, a); s += ' '; inum(s, b); s += " 0";
    }
    s += ";\n";
    flush(false);
  }
  for (long long i = 0; i < nf; i += fcChunk) {
    long long j = std::min(nf, i + fcChunk);
    s += "\tsetAttr";
    if (i == 0) { s += " -s "; inum(s, nf); s += " -ch "; inum(s, nf * 4); }
    s += " \".fc[";
    inum(s, i); s += ':'; inum(s, j - 1);
    s += "]\"";
    if (i == 0) s += " -type \"polyFaces\"";
    for (long long fi = i; fi < j; ++fi) {
      long long r = fi / n, c = fi % n;
      // loop v(r,c) -> v(r,c+1) -> v(r+1,c+1) -> v(r+1,c)
      long long e0 = hEdge(r, c), e1 = vEdge(r, c + 1), e2 = hEdge(r + 1, c), e3 = vEdge(r, c);
      s += " \n\t\tf 4 ";
      inum(s, e0); s += ' '; inum(s, e1); s += ' '; inum(s, -e2 - 1); s += ' '; inum(s, -e3 - 1);
      // UV and colour ids both follow the vertex ids.
      auto corners = [&](const char* record) {
        s += record;
        inum(s, vid(r, c)); s += ' '; inum(s, vid(r, c + 1)); s += ' '; inum(s, vid(r + 1, c + 1)); s += ' ';
        inum(s, vid(r + 1, c));
      };
      if (channels.uvs) corners(" \n\t\tmu 0 4 ");
      if (channels.colours) corners(" \n\t\tmc 0 4 ");
      flush(false);
    }
    s += ";\n";
    flush(false);
  }
  s += "createNode lambert -n \"gridMat\";\nconnectAttr \"gridShape.iog\" \":initialShadingGroup.dsm\" -na;\n"
       "// End of grid.ma\n";
  flush(true);
  std::fclose(f);
  return total;
}

}  // namespace skvbench
