#include <ExchangeProtocol.h>

#include <3DKiv.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {
std::vector<uint8_t> Request(ULONG_PTR code, LPCWSTR path, const std::string& scene = {}) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(ExEncodeRequest(code, path, reinterpret_cast<const uint8_t*>(scene.data()), scene.size(), &out));
  return out;
}
void Poke32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
}  // namespace

TEST(ExchangeProtocol, RequestsRoundTrip) {
  ExRequest r;
  std::string why;
  auto read = Request(EX_REQUEST_READ, u"/scenes/b\u00E4r.ma");
  ASSERT_TRUE(ExDecodeRequest(EX_REQUEST_READ, read.data(), read.size(), &r, &why)) << why;
  EXPECT_EQ(r.path, u"/scenes/b\u00E4r.ma");
  EXPECT_EQ(r.sceneSize, 0u);
  auto write = Request(EX_REQUEST_WRITE, u"/out.mb", "SCENEBYTES");
  ASSERT_TRUE(ExDecodeRequest(EX_REQUEST_WRITE, write.data(), write.size(), &r, &why)) << why;
  EXPECT_EQ(r.path, u"/out.mb");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.scene), r.sceneSize), "SCENEBYTES");
  EXPECT_TRUE(ExDecodeRequest(EX_REQUEST_QUIT, nullptr, 0, &r, &why));
  auto quit = Request(EX_REQUEST_QUIT, nullptr);
  EXPECT_TRUE(ExDecodeRequest(EX_REQUEST_QUIT, quit.data(), quit.size(), &r, &why)) << why;
}

TEST(ExchangeProtocol, MalformedRequestsAreRefused) {
  auto good = Request(EX_REQUEST_READ, u"/a.ma");
  struct Case {
    const char* name;
    ULONG_PTR code;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"unknown code 3", 3, good});
  cases.push_back({"unknown code 0", 0, good});
  cases.push_back({"code 7 in the high half", static_cast<ULONG_PTR>(7) | (static_cast<ULONG_PTR>(1) << 40), good});
  cases.push_back({"read without data", EX_REQUEST_READ, {}});
  cases.push_back({"truncated header", EX_REQUEST_READ, std::vector<uint8_t>(good.begin(), good.begin() + 10)});
  cases.push_back({"truncated path", EX_REQUEST_READ, std::vector<uint8_t>(good.begin(), good.end() - 1)});
  auto extra = good;
  extra.push_back(0);
  cases.push_back({"trailing bytes", EX_REQUEST_READ, extra});
  auto magic = good;
  magic[0] ^= 0xFF;
  cases.push_back({"bad magic", EX_REQUEST_READ, magic});
  auto version = good;
  version[4] = 9;
  cases.push_back({"bad version", EX_REQUEST_READ, version});
  auto huge = good;
  Poke32(huge, 8, 0xFFFFFFFF);
  cases.push_back({"path length beyond the limit", EX_REQUEST_READ, huge});
  auto sceneLen = good;
  Poke32(sceneLen, 12, 0xFFFFFF00);
  cases.push_back({"scene length beyond the data", EX_REQUEST_READ, sceneLen});
  cases.push_back({"relative path", EX_REQUEST_READ, Request(EX_REQUEST_READ, u"a.ma")});
  cases.push_back({"empty path", EX_REQUEST_READ, Request(EX_REQUEST_READ, u"")});
  auto withNul = Request(EX_REQUEST_READ, u"/ab");
  withNul[EX_HEADER_SIZE + 4] = 0;  // the 'b'
  cases.push_back({"NUL in path", EX_REQUEST_READ, withNul});
  cases.push_back({"read with a scene", EX_REQUEST_READ, Request(EX_REQUEST_READ, u"/a.ma", "x")});
  cases.push_back({"write without a scene", EX_REQUEST_WRITE, Request(EX_REQUEST_WRITE, u"/a.ma")});
  cases.push_back({"quit with a path", EX_REQUEST_QUIT, Request(EX_REQUEST_QUIT, u"/a.ma")});
  for (const auto& c : cases) {
    ExRequest r;
    std::string why;
    EXPECT_FALSE(ExDecodeRequest(c.code, c.bytes.data(), c.bytes.size(), &r, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

TEST(ExchangeProtocol, AnswersRoundTripAndBadOnesAreRefused) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ExEncodeAnswer(false, u"nothing convertible", nullptr, 0, &bytes));
  ExAnswer a;
  std::string why;
  ASSERT_TRUE(ExDecodeAnswer(bytes.data(), bytes.size(), &a, &why)) << why;
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.message, u"nothing convertible");
  const uint8_t scene[] = {1, 2, 3};
  ASSERT_TRUE(ExEncodeAnswer(true, nullptr, scene, 3, &bytes));
  ASSERT_TRUE(ExDecodeAnswer(bytes.data(), bytes.size(), &a, &why));
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.sceneSize, 3u);
  auto status = bytes;
  status[6] = 5;
  EXPECT_FALSE(ExDecodeAnswer(status.data(), status.size(), &a, &why));
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(ExDecodeAnswer(bytes.data(), n, &a, &why)) << n;
}

// A scene encoded straight after an answer's head gives the bytes of the answer built
// around a separately encoded scene.
TEST(ExchangeProtocol, SceneAppendedAfterTheHeadIsTheSameAnswer) {
  C3DScene scene;
  auto* node = new C3DSceneNode;
  node->SetName(u"group1");
  C3DObjectCreator creator;
  node->SetObject(creator.GetNewGroupObject(), true);
  scene.AddNode(nullptr, node);
  std::vector<uint8_t> encoded, whole, inPlace;
  ASSERT_TRUE(EncodeScene(scene, encoded));
  ASSERT_TRUE(ExEncodeAnswer(true, nullptr, encoded.data(), encoded.size(), &whole));
  ASSERT_TRUE(ExEncodeAnswer(true, nullptr, nullptr, 0, &inPlace));
  const size_t head = inPlace.size();
  ASSERT_TRUE(AppendEncodedScene(scene, inPlace));
  ASSERT_TRUE(ExSetAnswerSceneSize(&inPlace, head));
  EXPECT_EQ(inPlace, whole);
  ExAnswer a;
  std::string why;
  ASSERT_TRUE(ExDecodeAnswer(inPlace.data(), inPlace.size(), &a, &why)) << why;
  std::string error;
  std::unique_ptr<C3DScene> back(DecodeScene(a.scene, a.sceneSize, &error));
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->GetNodeCount(), 1u);
}
