// CDynExClientWindow: decoding, the order of the callbacks, ownership of scenes, and
// the client side, over a window of this process.
#include <DynExClientWindow.h>
#include <ExchangeClient.h>
#include <ExchangeProtocol.h>

#include <3DKiv.h>
#include <skwin/Platform.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

C3DScene* MakeScene(LPCWSTR name) {
  auto* scene = new C3DScene;
  auto* node = new C3DSceneNode;
  node->SetName(name);
  C3DObjectCreator creator;
  node->SetObject(creator.GetNewGroupObject(), true);
  scene->AddNode(nullptr, node);
  return scene;
}

class RecordingWindow : public CDynExClientWindow {
 public:
  std::string calls;
  bool returnScene = true;
  CString lastPath;
  CString writtenName;

  void BeginSceneScan(const CString& path) override { calls += "begin;"; lastPath = path; }
  void EndSceneScan(C3DScene* scene) override { calls += scene ? "end(scene);" : "end(null);"; }
  BOOL WriteSceneFile(const CString& path, C3DScene* scene) override {
    calls += "write;";
    lastPath = path;
    C3DBaseObject* object = nullptr;
    POSITION pos = scene->GetFirstNode();
    if (C3DSceneNode* n = scene->GetNextNode(object, pos)) writtenName = n->GetName();
    return TRUE;
  }
  C3DScene* ReadSceneFile(const CString& path) override {
    calls += "read;";
    lastPath = path;
    return returnScene ? MakeScene(u"read node") : nullptr;
  }
};

class ExchangeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/exchange-test-XXXXXX";
    root = mkdtemp(pattern);
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    setenv("XDG_STATE_HOME", root.c_str(), 1);
    ASSERT_TRUE(window.Create(u"ExchangeTestWindow", u"Exchange Test"));
  }
  void TearDown() override {
    window.DestroyWindow();
    std::filesystem::remove_all(root);
  }
  std::string root;
  RecordingWindow window;
};

}  // namespace

TEST_F(ExchangeWindow, ReadRequestRunsTheBracketAndTransfersTheScene) {
  C3DScene* scene = nullptr;
  CString message;
  ASSERT_EQ(ExRequestRead(window.m_hWnd, u"/x/scene.ma", &scene, &message), ExOutcome::kOk) << message.ToUtf8();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(window.calls, "begin;read;end(scene);");
  EXPECT_EQ(window.lastPath, u"/x/scene.ma");
  C3DBaseObject* object = nullptr;
  POSITION pos = scene->GetFirstNode();
  C3DSceneNode* node = scene->GetNextNode(object, pos);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetName(), u"read node");
  delete scene;
}

TEST_F(ExchangeWindow, ReadOfNothingIsAnErrorAnswer) {
  window.returnScene = false;
  C3DScene* scene = reinterpret_cast<C3DScene*>(1);
  CString message;
  EXPECT_EQ(ExRequestRead(window.m_hWnd, u"/x/empty.ma", &scene, &message), ExOutcome::kFailed);
  EXPECT_EQ(scene, nullptr);
  EXPECT_EQ(message, u"nothing convertible in /x/empty.ma");
  EXPECT_EQ(window.calls, "begin;read;end(null);");
}

TEST_F(ExchangeWindow, WriteRequestHandsTheSceneToTheCallback) {
  std::unique_ptr<C3DScene> scene(MakeScene(u"to write"));
  CString message;
  ASSERT_EQ(ExRequestWrite(window.m_hWnd, u"/out/a.mb", *scene, &message), ExOutcome::kOk) << message.ToUtf8();
  EXPECT_EQ(window.calls, "write;");
  EXPECT_EQ(window.lastPath, u"/out/a.mb");
  EXPECT_EQ(window.writtenName, u"to write");
}

TEST_F(ExchangeWindow, QuitAndMalformedRequests) {
  CString message;
  EXPECT_EQ(ExRequestQuit(window.m_hWnd, &message), ExOutcome::kOk);
  struct Case {
    const char* name;
    ULONG_PTR code;
    std::vector<uint8_t> data;
  };
  std::vector<uint8_t> read;
  ExEncodeRequest(EX_REQUEST_READ, u"/a.ma", nullptr, 0, &read);
  std::vector<uint8_t> badScene;
  ExEncodeRequest(EX_REQUEST_WRITE, u"/a.ma", reinterpret_cast<const uint8_t*>("garbage"), 7, &badScene);
  const Case cases[] = {
      {"unknown code", 4, read},
      {"truncated", EX_REQUEST_READ, std::vector<uint8_t>(read.begin(), read.end() - 2)},
      {"scene that does not decode", EX_REQUEST_WRITE, badScene},
  };
  for (const auto& c : cases) {
    COPYDATASTRUCT cds{c.code, static_cast<DWORD>(c.data.size()), const_cast<uint8_t*>(c.data.data())};
    SkvCopyDataAnswer reply;
    ASSERT_TRUE(SkvSendCopyData(window.m_hWnd, nullptr, &cds, &reply)) << c.name;
    EXPECT_EQ(reply.result, FALSE) << c.name;
    ExAnswer answer;
    std::string why;
    ASSERT_TRUE(ExDecodeAnswer(reply.data.data(), reply.data.size(), &answer, &why)) << c.name << why;
    EXPECT_FALSE(answer.ok) << c.name;
    EXPECT_EQ(answer.message.Left(18), u"malformed request:") << c.name;
  }
  // Nothing was called for any of them.
  EXPECT_EQ(window.calls, "");
}
