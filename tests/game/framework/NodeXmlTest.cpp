/*
 * Tests how a node tree is built from XML: each Node element under the document's root element
 * becomes a child made by the factory for its Type, Param attributes set its properties in order,
 * and an element that cannot be made is skipped together with everything under it. NodeXmlTest
 * registers a 'Config' type whose nodes accept any property, parses into m_document, and builds
 * under a root named geRootNode, which TearDown drops before the base fixture checks that no node
 * is left alive. Build returns only the log lines written during the build, so tests can compare
 * the tail of the log exactly, and Find walks the children, so it sees current names only.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "NodeFixture.h"
#include "framework/BaseNode.h"
#include "framework/NodeFactory.h"
#include "framework/XmlDocument.h"

namespace {

// A node that accepts properties no class registered, as configuration nodes do.
class geCAnyPropertyNode : public geCBaseNode {
 public:
  explicit geCAnyPropertyNode(geCBaseNode* parent) : geCBaseNode(parent) {
    // Setting the flag in the constructor puts it in place before any Param is applied, so unknown
    // attributes are registered as new properties instead of being refused.
    m_dwFlags |= kFlagAcceptsAnyProperty;
  }
};

class NodeXmlTest : public NodeFixture {
 protected:
  void SetUp() override {
    NodeFixture::SetUp();
    // Registered next to the fixture's 'Node', so the factory knows exactly Config and Node, which
    // is the list the unknown-type warning prints.
    ASSERT_TRUE(RegisterNodeType<geCAnyPropertyNode>("Config"));
    m_root = new geCBaseNode(nullptr);
    m_root->SetName("geRootNode");
  }
  void TearDown() override {
    // m_root must go before the base TearDown counts live objects, or the root and its subtree
    // would be counted as left alive.
    m_root.Reset();
    NodeFixture::TearDown();
  }

  // Builds the children of the document's root element under m_root; returns the log lines
  // written meanwhile.
  std::vector<std::string> Build(const char* xml) {
    m_document.Parse(xml);
    // A parse error fails the test but lets it go on, so the build still runs on whatever was
    // parsed.
    EXPECT_FALSE(m_document.Error()) << m_document.ErrorDesc();
    // Only the size of the log before the build is kept, so the returned lines are just those the
    // build added.
    const size_t logged = Read("GameEngine.log").size();
    m_root->CreateChildrenFromXML(m_document.RootElement());
    return Lines(Read("GameEngine.log").substr(logged));
  }
  // Mode 1 walks the children comparing current names, so a node is found only under m_root and
  // only by the name it ended with.
  geCBaseNode* Find(const char* name) { return m_root->GetNodeByName(name, 1); }
  std::string Property(const char* node, const char* name) {
    return Find(node)->GetProperties()->GetString(name);
  }

  TiXmlDocument m_document;
  geTRefPtr<geCBaseNode> m_root;
};

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

}  // namespace

TEST_F(NodeXmlTest, ParamAttributesSetRegisteredPropertiesInOrder) {
  const auto log = Build(R"(<Game>
    <Node Type="Node" Name="n">
      <Param UserData1="a" Stranger="s" UserData2="b"/>
      <Param UserData1="c" Enabled="1"/>
    </Node></Game>)");
  ASSERT_NE(Find("n"), nullptr);
  EXPECT_EQ(Property("n", "UserData1"), "c");  // a later Param overrides an earlier one
  EXPECT_EQ(Property("n", "UserData2"), "b");
  EXPECT_EQ(Property("n", "Name"), "n");
  EXPECT_FALSE(Find("n")->GetProperties()->IsRegistred("Stranger"));
  const std::vector<std::string> params(log.end() - 6, log.end());
  EXPECT_EQ(params, (std::vector<std::string>{
                        " - Setting property:  UserData1=a",
                        " - Warrning, Param (Stranger='s')for node not registered in class",
                        "WARNING: line 3: a Node has no property Stranger, so it is left out (its "
                        "properties: Enabled, Name, ScriptFile, ScriptModuleName, UserData1, "
                        "UserData2)",
                        " - Setting property:  UserData2=b",
                        " - Setting property:  UserData1=c",
                        " - Setting property:  Enabled=1",
                    }));
}

TEST_F(NodeXmlTest, ANodeAcceptingAnyPropertyKeepsThemAll) {
  const auto log = Build(R"(<Game>
    <Node Type="Config" Name="cfg"><Param Width="800" Height="600" Enabled="1"/></Node></Game>)");
  geCBaseNode* cfg = Find("cfg");
  ASSERT_NE(cfg, nullptr);
  EXPECT_EQ(Property("cfg", "Width"), "800");
  EXPECT_EQ(Property("cfg", "Height"), "600");
  // On a Config node an unknown attribute is first registered and then added; Enabled was already
  // registered, so it is only set.
  const std::vector<std::string> tail(log.end() - 5, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "\t- Registering property name 'Width'",
                      " - Adding property:  Width=800",
                      "\t- Registering property name 'Height'",
                      " - Adding property:  Height=600",
                      " - Setting property:  Enabled=1",
                  }));
}

TEST_F(NodeXmlTest, OnlyANonZeroNumberKeepsANodeEnabled) {
  Build(R"(<Game>
    <Node Type="Node" Name="zero"><Param Enabled="0"/>
      <Node Type="Node" Name="zeroKidOn"><Param Enabled="1"/>
        <Node Type="Node" Name="grandKidOff"/>
      </Node>
    </Node>
    <Node Type="Node" Name="absent"/>
    <Node Type="Node" Name="true"><Param Enabled="true"/></Node>
    <Node Type="Node" Name="one"><Param Enabled="1"/></Node>
    <Node Type="Node" Name="two"><Param Enabled=" 2"/></Node>
  </Game>)");
  struct Case {
    const char* name;
    bool enabled;
  };
  // Only a number other than zero enables: 'true' and a missing Enabled leave the node disabled,
  // while ' 2' with its leading space counts. A child keeps its own Enabled under a disabled
  // parent, and a child without one stays disabled.
  const Case cases[] = {{"zero", false},   {"zeroKidOn", true}, {"grandKidOff", false},
                        {"absent", false}, {"true", false},     {"one", true},
                        {"two", true}};
  for (const Case& c : cases) {
    ASSERT_NE(Find(c.name), nullptr) << c.name;
    EXPECT_EQ(Find(c.name)->IsEnabled(), c.enabled) << c.name;
  }

  // The enabled child under the disabled parent receives no passes.
  m_root->Enable(1, 0);
  geSUpdateArgument arg{};
  // The root is enabled and changed alone; Process then reaches only the enabled children and goes
  // no further below a disabled one.
  m_root->Process(&arg);
  // zeroKidOn keeps its first-update mark because the pass never went below the disabled zero,
  // while one lost its mark in the same pass.
  EXPECT_EQ(Find("zeroKidOn")->IsFistTimeUpdate(), 1u);
  EXPECT_EQ(Find("one")->IsFistTimeUpdate(), 0u);
}

TEST_F(NodeXmlTest, ElementsThatAreSkippedTakeTheirSubtreeAlong) {
  const auto log = Build(R"(<Game>
    <Node Type="Node" Name="first"/>
    <!-- a comment between siblings -->
    <Other Type="Node" Name="notANode"/>
    <Node Type="Unknown" Name="unknown"><Node Type="Node" Name="underUnknown"/></Node>
    <Node Name="untyped"><Node Type="Node" Name="underUntyped"/></Node>
    <Node Type="Node" Name="manual" NotCreateAutomaticly="0">
      <Node Type="Node" Name="underManual"/>
    </Node>
    <Node Type="node" Name="lowerCase"/>
    <Node Type="Node" Name="last"/>
  </Game>)");
  std::vector<std::string> built;
  for (DWORD i = 0; i < m_root->GetNodesCount(); ++i)
    built.push_back(m_root->GetNode(i)->GetName());
  // Only first and last are built. The non-Node element, the unknown type, the missing type, the
  // element with NotCreateAutomaticly (even as '0') and the lower-case 'node' type are all skipped
  // with their children, and the comment is passed over.
  EXPECT_EQ(built, (std::vector<std::string>{"first", "last"}));
  for (const char* name : {"underUnknown", "underUntyped", "underManual", "notANode"})
    EXPECT_EQ(Find(name), nullptr) << name;

  EXPECT_TRUE(Contains(log, "- Creatting node from Factory (type='Unknown')...")) << log.size();
  EXPECT_TRUE(Contains(log, "\b\bFAILED"));
  EXPECT_TRUE(Contains(log, "- Skipping node from Factory (type='Node')..."));
  EXPECT_TRUE(Contains(log, "- Skipping node without a type from Factory"));
  // One loading frame for every element handed to the factory: first, Unknown, node, last.
  EXPECT_EQ(m_core.progressFrames, 4);
}

// What the tree leaves out is said with the file and the line it stands at, also where an
// include spliced it into another file, and with what would have been taken instead.
TEST_F(NodeXmlTest, WhatIsLeftOutIsWarnedWithItsFileAndLine) {
  m_folder.Write("cfg/tree.xml",
                 "<Game>\n"
                 "  <Node Type=\"Node\" Name=\"n\"><Param Enabeld=\"1\"/></Node>\n"
                 "  <Include File=\"cfg\\parts.xml\"/>\n"
                 "</Game>");
  m_folder.Write("cfg/parts.xml",
                 "<!-- parts -->\n\n"
                 "<Node Type=\"Nodde\" Name=\"typo\">\n"
                 "  <Node Type=\"Node\" Name=\"under\"/>\n"
                 "</Node>\n"
                 "<Node Type=\"Node\" Name=\"p\"><Param UserData3=\"x\"/></Node>");
  m_document = LoadXmlDocument("cfg\\tree.xml");
  PreprocessDocument(m_document);
  const size_t logged = Read("GameEngine.log").size();
  m_root->CreateChildrenFromXML(m_document.RootElement());
  const std::vector<std::string> log = Lines(Read("GameEngine.log").substr(logged));
  const char* kNodeProperties = "Enabled, Name, ScriptFile, ScriptModuleName, UserData1, UserData2";
  for (const std::string& warning :
       {"WARNING: cfg\\tree.xml, line 2: a Node has no property Enabeld, so it is left out "
        "(its properties: " +
            std::string(kNodeProperties) + ")",
        std::string("WARNING: cfg\\parts.xml, line 3: no node type is named Nodde, so this "
                    "node is left out with all it holds (the types: Config, Node)"),
        "WARNING: cfg\\parts.xml, line 6: a Node has no property UserData3, so it is left out "
        "(its properties: " +
            std::string(kNodeProperties) + ")"})
    EXPECT_TRUE(Contains(log, warning)) << warning;
  // The unknown type takes its child 'under' along, while p is still built although one of its
  // parameters was left out.
  EXPECT_EQ(Find("typo"), nullptr);
  EXPECT_EQ(Find("under"), nullptr);
  EXPECT_NE(Find("p"), nullptr);
}

TEST_F(NodeXmlTest, TreesAreBuiltDepthFirstAndEachNodeIsConfiguredBeforeItsChildren) {
  // The script records the node's ID and its child count. IDs rise in creation order, so comparing
  // them shows a depth-first build.
  m_folder.Write("count.as", R"(
    void main(geCBaseNode@ node) { Note(int(node.GetID())); Note(int(node.GetNodesCount())); })");
  Build(R"(<Game>
    <Node Type="Node" Name="a"><Param ScriptFile="count.as" Enabled="1"/>
      <Node Type="Node" Name="a1"><Param ScriptFile="count.as"/></Node>
      <Node Type="Node" Name="a2"><Param ScriptFile="count.as"/></Node>
    </Node>
    <Node Type="Node" Name="b"><Param ScriptFile="count.as" ScriptModuleName="shared"/></Node>
  </Game>)");
  const DWORD a = Find("a")->GetID(), a1 = Find("a1")->GetID(), a2 = Find("a2")->GetID(),
              b = Find("b")->GetID();
  EXPECT_LT(a, a1);
  EXPECT_LT(a1, a2);
  EXPECT_LT(a2, b);
  // main() once per node, in document order, before the node has any child.
  EXPECT_EQ(m_notes, (std::vector<int>{int(a), 0, int(a1), 0, int(a2), 0, int(b), 0}));
  // Without a ScriptModuleName the module takes the node's name, so the host lists a, a1 and a2
  // and then b's 'shared', in load order.
  EXPECT_EQ(Find("a")->GetScriptModuleName(), "a");
  EXPECT_EQ(Find("b")->GetScriptModuleName(), "shared");
  // The node keeps a pointer to the element it was built from, which points into m_document.
  EXPECT_EQ(Find("a")->GetXmlElement(), m_document.RootElement()->FirstChildElement("Node"));
  EXPECT_EQ(m_host.GetModuleNames(), (std::vector<std::string>{"a", "a1", "a2", "shared"}));
}

TEST_F(NodeXmlTest, AMissingScriptFileIsWarnedAndTheNodeWorksWithoutAModule) {
  // The document's value is what the warning prints as its file, so a document parsed from a
  // string can still be named.
  m_document.SetValue("game\\config\\vge_menu.xml");
  const auto log = Build(R"(<Game>
    <Node Type="Node" Name="lost">
      <Param Enabled="1"/>
      <Param ScriptFile="scripts\gone.as"/></Node>
  </Game>)");
  geCBaseNode* lost = Find("lost");
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->GetScriptContext(), nullptr);
  EXPECT_TRUE(lost->IsEnabled());
  ASSERT_GE(log.size(), 3u);
  // The XML file and the line that named the script follow the engine's own line.
  EXPECT_EQ(log.back(), "WARNING: game\\config\\vge_menu.xml, line 4: ScriptFile=\"scripts\\gone.as\" "
                        "names no file, so this node runs no script");
  EXPECT_EQ(log[log.size() - 2], " - Script Warrning:  script file 'scripts\\gone.as' NOT exist");
  EXPECT_EQ(log[log.size() - 3], " - Loading AngelScript file 'scripts\\gone.as'");
  // A node without a context can still be asked to call a script function, which returns 0.
  EXPECT_EQ(lost->CallScriptFunction("geCBaseNode_Update"), 0u);
}

TEST_F(NodeXmlTest, NamelessNodesAndANullElement) {
  Build(R"(<Game><Node Type="Node"><Param Enabled="1"/></Node></Game>)");
  ASSERT_EQ(m_root->GetNodesCount(), 1u);
  geCBaseNode* nameless = m_root->GetNode(0);
  EXPECT_STREQ(nameless->GetName(), "");
  // A nameless node still has a Name property, of string type and empty.
  EXPECT_EQ(nameless->GetProperties()->Get("Name").GetType(), geCVariant::TYPE_STRING);
  EXPECT_TRUE(nameless->IsEnabled());

  geTRefPtr<geCBaseNode> bare = new geCBaseNode(nullptr);
  // Configure clears the enabled flag even without an element, although a bare node starts out
  // enabled.
  bare->Configure(nullptr);
  EXPECT_FALSE(bare->IsEnabled());
  EXPECT_EQ(bare->GetXmlElement(), nullptr);
  // Null elements create no child and add nothing.
  EXPECT_EQ(bare->CreateChildFromXML(nullptr), nullptr);
  bare->CreateChildrenFromXML(nullptr);
  EXPECT_EQ(bare->GetNodesCount(), 0u);
}
