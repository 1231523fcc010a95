// fuzz_opening_seeds CORPUS MA_DIR MB_DIR: seeds that open. Most cuts of real files end
// inside a statement and fail at once, so the fuzzers rarely reach the code behind a good
// open (the scene built, saved and read again). For each .ma of CORPUS this writes the
// file's first statements, up to a statement boundary, as long as they open, and the
// scene they make saved as a small Maya binary file. Nothing is copied whole.
#include "engine/FileFormat.h"
#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"
#include "ma/MaReader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxSeed = 8192;

std::string readHead(const fs::path& p, size_t n) {
  std::ifstream in(p, std::ios::binary);
  std::string s(n, '\0');
  in.read(s.data(), std::streamsize(n));
  s.resize(size_t(in.gcount()));
  return s;
}

// Ends of statements (";" before a line end) in text, last first.
std::vector<size_t> statementEnds(const std::string& text) {
  std::vector<size_t> ends;
  for (size_t at = text.find(";\n"); at != std::string::npos; at = text.find(";\n", at + 1)) ends.push_back(at + 2);
  return {ends.rbegin(), ends.rend()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fuzz_opening_seeds CORPUS MA_DIR MB_DIR\n");
    return 2;
  }
  mse::setLogEcho(false);
  mse::ensureSchemas();
  const fs::path corpus = argv[1], maDir = argv[2], mbDir = argv[3];
  fs::create_directories(maDir);
  fs::create_directories(mbDir);
  std::error_code ec;
  int made = 0;
  for (fs::directory_iterator it(corpus, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".ma") continue;
    const std::string head = readHead(it->path(), kMaxSeed);
    for (size_t cut : statementEnds(head)) {
      const std::string text = head.substr(0, cut);
      auto scene = mse::Scene::createForRead();
      mse::Report report;
      if (!ma::readMayaAsciiText(*scene, text, it->path().filename().string(), report)) continue;
      const std::string stem = "open_" + it->path().stem().string();
      std::ofstream(maDir / (stem + ".ma"), std::ios::binary) << text;
      // The same statements, opened as the current scene and saved in binary form.
      const fs::path ma = maDir / (stem + ".ma");
      mse::Report openReport, saveReport;
      if (mse::openSceneFile(ma.string(), openReport))
        mse::saveSceneFile((mbDir / (stem + ".mb")).string(), "mayaBinary", saveReport);
      ++made;
      break;
    }
  }
  std::printf("%d opening seeds\n", made);
  return 0;
}
