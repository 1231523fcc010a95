#pragma once
// The corpus scenes as test parameters: one test per file, so each stays short under the
// sanitizers and a failure names its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace skvtest {

// Sorted file names in dir with any of the extensions (".ma"); one empty name when there
// are none, so a missing corpus gives one test that skips instead of none.
inline std::vector<std::string> corpusFileNames(const std::string& dir,
                                                std::initializer_list<std::string_view> extensions) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string ext = entry.path().extension().string();
    if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
      names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  if (names.empty()) names.push_back("");
  return names;
}

// A test name for a corpus file name: letters and digits, the rest as underscores.
inline std::string corpusTestName(const std::string& fileName) {
  std::string name = fileName.empty() ? "corpus_missing" : fileName;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

struct CorpusParamName {
  std::string operator()(const ::testing::TestParamInfo<std::string>& info) const {
    return corpusTestName(info.param);
  }
};

}  // namespace skvtest
