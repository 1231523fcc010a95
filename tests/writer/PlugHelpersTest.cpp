// Plug lookup and connection helpers, with the status each one reports.
#include <string>

#include "core/MayaConverter.h"
#include "support/SkvTestSupport.h"

namespace {

using skvtest::MakeCube;
using skvtest::MakeTransform;
using skvtest::Utf8;

class PlugHelpers : public skvtest::ConversionTest {
 protected:
  void SetUp() override {
    ConversionTest::SetUp();
    MFnDependencyNode fn;
    m_set = fn.create("objectSet", "helperSet");
    m_info = fn.create("materialInfo", "helperInfo");
    m_t1 = MakeTransform("t1");
    m_t2 = MakeTransform("t2");
    m_t3 = MakeTransform("t3");
  }
  static MPlug Plug(const MObject& node, const char* name) {
    MStatus status;
    MPlug plug = MFnDependencyNode(node).findPlug(name, &status);
    EXPECT_EQ(status, MS::kSuccess) << name;
    return plug;
  }
  static void Connect(const MPlug& source, const MPlug& destination) {
    MDGModifier modifier;
    modifier.connect(source, destination);
    ASSERT_EQ(modifier.doIt(), MS::kSuccess);
  }
  MPlug Member(unsigned int i) { return Plug(m_set, "dagSetMembers").elementByLogicalIndex(i); }

  CMayaConverter m_converter{0x80FF};
  MObject m_set, m_info, m_t1, m_t2, m_t3;
};

TEST_F(PlugHelpers, SetIntPlugValueSetsOrReportsTheFailedFind) {
  EXPECT_EQ(m_converter.SetIntPlugValue(m_t1, "visibility", 0), MS::kSuccess);
  EXPECT_EQ(Plug(m_t1, "visibility").asInt(), 0);
  MStatus findStatus;
  MFnDependencyNode(m_t1).findPlug("noSuchAttribute", &findStatus);
  ASSERT_NE(findStatus, MS::kSuccess);
  EXPECT_EQ(m_converter.SetIntPlugValue(m_t1, "noSuchAttribute", 5), findStatus);
  EXPECT_EQ(Plug(m_t1, "visibility").asInt(), 0);
}

TEST_F(PlugHelpers, ConnectByNameFindsBothPlugsFirst) {
  EXPECT_NE(m_converter.ConnectPlugsByName(m_set, "noSuch", m_info, "shadingGroup"), MS::kSuccess);
  EXPECT_NE(m_converter.ConnectPlugsByName(m_set, "message", m_info, "noSuch"), MS::kSuccess);
  EXPECT_FALSE(Plug(m_info, "shadingGroup").isConnected());
  EXPECT_EQ(m_converter.ConnectPlugsByName(m_set, "message", m_info, "shadingGroup"), MS::kSuccess);
  EXPECT_EQ(m_converter.ConnectedNode(Plug(m_info, "shadingGroup")), m_set);
}

TEST_F(PlugHelpers, ConnectAttrToPlugAndPlugToAttr) {
  EXPECT_NE(m_converter.ConnectAttrToPlug(m_t1, "noSuch", Plug(m_t2, "visibility")), MS::kSuccess);
  EXPECT_EQ(m_converter.ConnectAttrToPlug(m_t1, "visibility", Plug(m_t2, "visibility")), MS::kSuccess);
  EXPECT_NE(m_converter.ConnectPlugToAttr(Plug(m_t2, "visibility"), m_t3, "noSuch"), MS::kSuccess);
  EXPECT_EQ(m_converter.ConnectPlugToAttr(Plug(m_t2, "visibility"), m_t3, "visibility"), MS::kSuccess);
  MPlug source;
  ASSERT_EQ(m_converter.ConnectedPlug(Plug(m_t3, "visibility"), source), MS::kSuccess);
  EXPECT_EQ(source.node(), m_t2);
}

TEST_F(PlugHelpers, ConnectToArrayElementRefusesNonArrays) {
  int index = -1;
  EXPECT_EQ(m_converter.ConnectToArrayElement(Plug(m_t1, "message"), m_info, "shadingGroup", &index),
            MS::kFailure);
  EXPECT_EQ(index, -1);
  EXPECT_NE(m_converter.ConnectToArrayElement(Plug(m_t1, "message"), m_set, "noSuch", &index),
            MS::kSuccess);
}

TEST_F(PlugHelpers, ConnectToArrayElementSearchesFromTheElementCount) {
  Connect(Plug(m_t1, "message"), Member(0));
  Connect(Plug(m_t1, "message"), Member(1));
  int index = -1;
  EXPECT_EQ(m_converter.ConnectToArrayElement(Plug(m_t2, "message"), m_set, "dagSetMembers", &index),
            MS::kSuccess);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(m_converter.ConnectedNode(Member(2)), m_t2);
  // Without an index pointer the search runs the same way.
  EXPECT_EQ(m_converter.ConnectToArrayElement(Plug(m_t3, "message"), m_set, "dagSetMembers"),
            MS::kSuccess);
  EXPECT_EQ(m_converter.ConnectedNode(Member(3)), m_t3);
}

TEST_F(PlugHelpers, ConnectToArrayElementTakesAnExplicitIndexAsGiven) {
  int index = 3;
  EXPECT_EQ(m_converter.ConnectToArrayElement(Plug(m_t1, "message"), m_set, "dagSetMembers", &index),
            MS::kSuccess);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(m_converter.ConnectedNode(Member(3)), m_t1);
  EXPECT_FALSE(Member(0).isConnected());
  // An element already connected is still the one tried; nothing else is connected.
  m_converter.ConnectToArrayElement(Plug(m_t2, "message"), m_set, "dagSetMembers", &index);
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(Member(3).isConnected());
  EXPECT_FALSE(Member(4).isConnected());
  EXPECT_EQ(Plug(m_set, "dagSetMembers").numConnectedElements(), 1u);
}

TEST_F(PlugHelpers, ConnectToArrayElementGivesUpAfterAHundredConnectedElements) {
  // Elements 100 to 199 connected: the element count is 100 and the search tries exactly
  // those hundred.
  for (unsigned int i = 100; i < 200; ++i) Connect(Plug(m_t1, "message"), Member(i));
  ASSERT_EQ(Plug(m_set, "dagSetMembers").numElements(), 100u);
  int index = -1;
  EXPECT_EQ(m_converter.ConnectToArrayElement(Plug(m_t2, "message"), m_set, "dagSetMembers", &index),
            MS::kFailure);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(Plug(m_set, "dagSetMembers").numConnectedElements(), 100u);
  MPlugArray outgoing;
  Plug(m_t2, "message").connectedTo(outgoing, false, true);
  EXPECT_EQ(outgoing.length(), 0u);
}

TEST_F(PlugHelpers, FindFreeElementStartsAtTheLargerOfStartAndZero) {
  MPlug members = Plug(m_set, "dagSetMembers");
  EXPECT_EQ(m_converter.FindFreeElement(members, -1), 0);
  for (unsigned int i = 0; i < 3; ++i) Connect(Plug(m_t1, "message"), Member(i));
  EXPECT_EQ(m_converter.FindFreeElement(members, -1), 3);
  EXPECT_EQ(m_converter.FindFreeElement(members, 1), 3);
  EXPECT_EQ(m_converter.FindFreeElement(members, 5), 5);
  Connect(Plug(m_t1, "message"), Member(5));
  EXPECT_EQ(m_converter.FindFreeElement(members, 5), 6);
  for (unsigned int i = 6; i < 106; ++i) Connect(Plug(m_t1, "message"), Member(i));
  EXPECT_EQ(m_converter.FindFreeElement(members, 6), -1);
}

TEST_F(PlugHelpers, FindFreeElementSkipsElementsWithConnectedChildren) {
  MObject mesh = MakeCube(MakeTransform("box"), "boxShape");
  MPlug iog = Plug(mesh, "instObjGroups");
  // instObjGroups[0].objectGroups[0] is connected: element 0 has a connected descendant.
  MPlug og = iog.elementByLogicalIndex(0).child(0).elementByLogicalIndex(0);
  Connect(og, Member(0));
  EXPECT_EQ(m_converter.FindFreeElement(iog.elementByLogicalIndex(0).child(0), 0), 1);
}

TEST_F(PlugHelpers, DisconnectAllHonoursTheDirections) {
  MPlug v1 = Plug(m_t1, "visibility"), v2 = Plug(m_t2, "visibility"), v3 = Plug(m_t3, "visibility");
  Connect(v1, v2);
  Connect(v2, v3);
  EXPECT_EQ(m_converter.DisconnectAll(v2, true, false), MS::kSuccess);
  EXPECT_FALSE(v1.isConnected());
  EXPECT_TRUE(v3.isConnected());
  Connect(v1, v2);
  EXPECT_EQ(m_converter.DisconnectAll(v2, false, true), MS::kSuccess);
  EXPECT_TRUE(v1.isConnected());
  EXPECT_FALSE(v3.isConnected());
  EXPECT_EQ(m_converter.DisconnectPlugs(v1, v2), MS::kSuccess);
  EXPECT_FALSE(v2.isConnected());
}

TEST_F(PlugHelpers, ConnectedNodeAndPlugOfAnUnconnectedPlug) {
  EXPECT_TRUE(m_converter.ConnectedNode(Plug(m_t1, "visibility")).isNull());
  MPlug out;
  EXPECT_EQ(m_converter.ConnectedPlug(Plug(m_t1, "visibility"), out), MS::kFailure);
}

TEST_F(PlugHelpers, FindChildPlugTriesShortNamesThenLongNames) {
  MObject mesh = MakeCube(MakeTransform("box"), "boxShape");
  MPlug iog0 = Plug(mesh, "instObjGroups").elementByLogicalIndex(0);
  MStatus status;
  MPlug og = m_converter.FindChildPlug(iog0, "og", &status);
  EXPECT_EQ(status, MS::kSuccess);
  EXPECT_EQ(Utf8(MFnAttribute(og.attribute()).name()), "objectGroups");

  MPlug og0 = og.elementByLogicalIndex(0);
  MPlug gid = m_converter.FindChildPlug(og0, "objectGroupId", &status);
  EXPECT_EQ(status, MS::kSuccess);
  EXPECT_EQ(Utf8(MFnAttribute(gid.attribute()).shortName()), "gid");

  MPlug none = m_converter.FindChildPlug(og0, "nothingLikeThis", &status);
  EXPECT_EQ(status, MS::kNotFound);
  EXPECT_EQ(none, og0);
  m_converter.FindChildPlug(og0, "gid");  // a null status pointer is accepted
}

TEST_F(PlugHelpers, FindChildPlugPrefersAShortNameOverAnEarlierLongName) {
  // A compound whose first child is long-named "og" and whose second is short-named "og".
  MStatus added = MGlobal::executeCommand(
      "addAttr -ln \"holder\" -sn \"hld\" -at compound -nc 2 t1;"
      "addAttr -ln \"og\" -sn \"first\" -at long -p \"holder\" t1;"
      "addAttr -ln \"second\" -sn \"og\" -at long -p \"holder\" t1;");
  MStatus found;
  MPlug holder = MFnDependencyNode(m_t1).findPlug("holder", &found);
  if (added != MS::kSuccess || found != MS::kSuccess || holder.numChildren() != 2)
    GTEST_SKIP() << "compound dynamic attributes are not available";
  MStatus status;
  MPlug child = m_converter.FindChildPlug(holder, "og", &status);
  EXPECT_EQ(status, MS::kSuccess);
  EXPECT_EQ(Utf8(MFnAttribute(child.attribute()).name()), "second");
}

TEST_F(PlugHelpers, FindNamedPlugFallsBackToConnectedPlugs) {
  MFnDependencyNode set(m_set);
  MStatus status;
  MPlug direct = m_converter.FindNamedPlug(set, "memberWireframeColor", &status);
  EXPECT_EQ(status, MS::kSuccess);
  EXPECT_FALSE(direct.isNull());

  // Without connections there is nothing to fall back on: getConnections' own failure
  // is what the caller sees.
  MPlugArray none;
  const MStatus noConnections = set.getConnections(none);
  ASSERT_NE(noConnections, MS::kSuccess);
  m_converter.FindNamedPlug(set, "noSuchPlugAnywhere", &status);
  EXPECT_EQ(status, noConnections);
  // With connections that do not match, the name is not found.
  Connect(Plug(m_set, "message"), Plug(m_info, "shadingGroup"));
  m_converter.FindNamedPlug(set, "noSuchPlugAnywhere", &status);
  EXPECT_EQ(status, MS::kNotFound);
  m_converter.FindNamedPlug(set, "noSuchPlugAnywhere");  // null status pointer

  // objectGroups lives below the instObjGroups array; when findPlug does not reach it by
  // name, the connected element is found among the node's connections.
  MObject mesh = MakeCube(MakeTransform("box"), "boxShape");
  MFnDependencyNode meshFn(mesh);
  MPlug og0 = Plug(mesh, "instObjGroups").elementByLogicalIndex(0).child(0).elementByLogicalIndex(0);
  Connect(og0, Member(0));
  MStatus direct2;
  meshFn.findPlug("objectGroups", &direct2);
  MPlug viaConnections = m_converter.FindNamedPlug(meshFn, "objectGroups", &status);
  EXPECT_EQ(status, MS::kSuccess);
  EXPECT_EQ(Utf8(MFnAttribute(viaConnections.attribute()).name()), "objectGroups");
  if (direct2 != MS::kSuccess) {
    EXPECT_TRUE(viaConnections.isConnected());
  }
}

}  // namespace
