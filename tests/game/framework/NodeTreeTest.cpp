/*
 * Tests the node tree on the NodeFixture: a fresh node's class identity and registered properties,
 * the log lines that construction, naming and destruction write, lookups by name, index and ID,
 * child removal with its reference counts, and how the update and process passes and
 * enable/disable walk the tree. Each tree is held through a geTRefPtr at its root, and children
 * made with a parent are held by that parent, so dropping the root frees the whole subtree and the
 * alive count that TearDown checks balances. geCTraceNode appends 'U:' and 'P:' entries to one
 * shared vector so the order in which passes visit nodes can be compared as a list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NodeFixture.h"
#include "framework/BaseNode.h"

namespace {

using NodeTreeTest = NodeFixture;

// A node and the property bag inside it.
constexpr int kObjectsPerNode = 2;

// A node that records its passes and walks, by name, into one shared trace.
class geCTraceNode : public geCBaseNode {
 public:
  // The trace is borrowed, not owned, so the vector must outlive every node that writes to it; the
  // test that uses it declares the vector before the root, so the vector is destroyed last.
  geCTraceNode(geCBaseNode* parent, const char* name, std::vector<std::string>* trace)
      : geCBaseNode(parent), m_trace(trace) {
    SetName(name);
  }
  // Records the visit before calling the base Update, so a parent appears ahead of its children; a
  // child that the base pass skips never reaches this override and leaves no entry.
  void Update(geSUpdateArgument* arg) override {
    m_trace->push_back(std::string("U:") + GetName());
    geCBaseNode::Update(arg);
  }
  void Process(geSUpdateArgument* arg) override {
    m_trace->push_back(std::string("P:") + GetName());
    geCBaseNode::Process(arg);
  }

 private:
  std::vector<std::string>* m_trace;
};

}  // namespace

// Fixed values pin the hash that names are mapped by, so any change to it shows here; an empty
// string and a null pointer both give 0.
TEST(NodeNameHash, KnownValues) {
  struct Case {
    std::string name;
    DWORD hash;
  };
  const Case cases[] = {
      {"", 0},
      {"a", 0xEFEA5FB9},
      {"geRootNode", 0x7E0FA1B1},
      {"\xE9", 0xA43BC871},  // counts as -23, not 233
  };
  for (const Case& c : cases) EXPECT_EQ(HashNodeName(c.name.c_str()), c.hash) << c.name;
  EXPECT_EQ(HashNodeName(nullptr), 0u);
}

TEST_F(NodeTreeTest, ClassIdentityAndSlotsOfAFreshNode) {
  geTRefPtr<geCBaseNode> node = new geCBaseNode(nullptr);
  EXPECT_STREQ(node->GetClassName(), "geCBaseNode");
  EXPECT_TRUE(node->IsKindOf("geCBaseNode"));
  EXPECT_TRUE(node->IsKindOf("geCBaseObject"));
  // IsKindOf compares class names with case, so the lower-case spelling is rejected.
  EXPECT_FALSE(node->IsKindOf("gecbasenode"));
  EXPECT_EQ(node->GetClassSize(), sizeof(geCBaseNode));
  // The constructor registered the base properties: enabled, first update pending, no name.
  EXPECT_EQ(node->GetFlags(), geCBaseNode::kFlagEnabled);
  EXPECT_EQ(node->IsFistTimeUpdate(), 1u);
  EXPECT_STREQ(node->GetName(), "");
  for (const char* name :
       {"Name", "Enabled", "ScriptFile", "ScriptModuleName", "UserData1", "UserData2"})
    EXPECT_TRUE(node->GetProperties()->IsRegistred(name)) << name;
}

// The whole game log is rebuilt line by line. Each creation logs its line and then the six base
// property registrations, and a child then logs its addition to the parent. Dropping the root logs
// the removal line of root and then of kid before either 'deleted' line, so removal walks down the
// tree before the deletions unwind back up.
TEST_F(NodeTreeTest, ConstructionAndDestructionLogTheirLines) {
  geTRefPtr<geCBaseNode> root = new geCBaseNode(nullptr);
  root->SetName("root");
  geCBaseNode* child = new geCBaseNode(root.Get());
  const DWORD rootID = root->GetID(), childID = child->GetID();
  // The one reference is the parent's, so the raw pointer owns nothing and needs no release.
  EXPECT_EQ(child->GetRefCount(), 1);
  EXPECT_EQ(child->GetParent(), root.Get());
  child->SetName("kid");
  // The root's last reference goes here, which destroys the root and, through it, the child that
  // nobody else held.
  root.Reset();

  const std::string r = std::to_string(rootID), c = std::to_string(childID);
  std::vector<std::string> expected = {"- Creating Node as child of Nothing, id=" + r};
  // The same six lines follow each creation in the same order, so one lambda appends them for both
  // nodes.
  auto registrations = [&expected] {
    for (const char* name :
         {"Name", "Enabled", "ScriptFile", "ScriptModuleName", "UserData1", "UserData2"})
      expected.push_back(std::string("\t- Registering property name '") + name + "'");
  };
  registrations();
  // The child's 'Added' line shows an empty name because 'kid' is set only after the child has
  // joined the root.
  expected.insert(expected.end(), {
                                      "  -Setting name 'root' to node id=" + r +
                                          " (Hash=" + std::to_string(HashNodeName("root")) + ")",
                                      "- Creating Node as child of 'root'(id=" + r + "), id=" + c,
                                      "- Added child ''(id=" + c + ") to node 'root'(id=" + r + ")",
                                  });
  registrations();
  expected.insert(expected.end(),
                  {
                      "  -Setting name 'kid' to node id=" + c +
                          " (Hash=" + std::to_string(HashNodeName("kid")) + ")",
                      "~geCBaseNode: Removing children of node 'root'(id=" + r + ")",
                      "~geCBaseNode: Removing children of node 'kid'(id=" + c + ")",
                      "Node 'kid'(id=" + c + ") deleted",
                      "Node 'root'(id=" + r + ") deleted",
                  });
  EXPECT_EQ(GameLogLines(), expected);
}

TEST_F(NodeTreeTest, WithoutACoreDestructionIsSilent) {
  // With the core port reporting that no core exists, the destructors write neither their removal
  // nor their deleted lines.
  m_core.exists = false;
  {
    geTRefPtr<geCBaseNode> root = new geCBaseNode(nullptr);
    // The child is held by the root alone, so leaving the block destroys both nodes.
    new geCBaseNode(root.Get());
  }
  EXPECT_EQ(Read("GameEngine.log").find("deleted"), std::string::npos);
  EXPECT_EQ(Read("GameEngine.log").find("Removing"), std::string::npos);
}

TEST_F(NodeTreeTest, SetNameKeepsTheFirst255CharactersAndRefusesAnEmptyName) {
  geTRefPtr<geCBaseNode> root = new geCBaseNode(nullptr);
  const std::string longName(300, 'x');
  // The stored name is cut from 300 characters to 255, but the hash in the log is taken over all
  // 300 characters, so it differs from the hash of the stored name.
  root->SetName(longName.c_str());
  EXPECT_EQ(std::string(root->GetName()), longName.substr(0, 255));
  // The hash (and the name map) take the whole name.
  EXPECT_NE(Read("GameEngine.log").find("(Hash=" + std::to_string(HashNodeName(longName.c_str()))),
            std::string::npos);
  EXPECT_NE(HashNodeName(longName.c_str()), HashNodeName(longName.substr(0, 255).c_str()));

  root->SetName("kept");
  // Both an empty name and a null name are refused: 'kept' stays, and each attempt logs a FAILED
  // line with Hash=0, so two identical lines appear back to back.
  root->SetName("");
  root->SetName(nullptr);
  EXPECT_STREQ(root->GetName(), "kept");
  const std::string failed =
      "  -Setting name 'kept' to node id=" + std::to_string(root->GetID()) + " (Hash=0) FAILED\n";
  const std::string log = Read("GameEngine.log");
  EXPECT_NE(log.find(failed + failed), std::string::npos) << log;
}

TEST_F(NodeTreeTest, LookupsByNameInBothModes) {
  // root ─┬─ a ("twin") ── a1 ("deep")
  //       └─ b ("twin")
  geTRefPtr<geCBaseNode> root = new geCBaseNode(nullptr);
  root->SetName("root");
  geCBaseNode* a = new geCBaseNode(root.Get());
  geCBaseNode* a1 = new geCBaseNode(a);
  geCBaseNode* b = new geCBaseNode(root.Get());
  a->SetName("twin");
  a1->SetName("deep");
  b->SetName("twin");
  geTRefPtr<geCBaseNode> outside = new geCBaseNode(nullptr);
  outside->SetName("outside");

  struct Case {
    geCBaseNode* from;
    const char* name;
    DWORD childSearch;
    geCBaseNode* expected;
  };
  // In mode 0 the asking node's own name is checked first, then the name map's latest taker of the
  // name, which is returned only if it lies in the asker's subtree. In mode 1 the children are
  // walked depth-first, comparing current names with case, so 'Twin' finds nothing.
  const Case cases[] = {
      {root.Get(), "root", 0, root.Get()},
      {root.Get(), "twin", 0, b},  // the one that took the name last
      {root.Get(), "twin", 1, a},  // the first in depth-first order
      {root.Get(), "deep", 0, a1},
      {root.Get(), "deep", 1, a1},
      {b, "deep", 0, nullptr},  // mapped, but outside the searched subtree
      {a, "twin", 0, a},        // its own name comes first
      {root.Get(), "outside", 0, nullptr},
      {root.Get(), "outside", 1, nullptr},
      {root.Get(), "missing", 0, nullptr},
      {root.Get(), "Twin", 1, nullptr},
      {root.Get(), nullptr, 0, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.from->GetNodeByName(c.name, c.childSearch), c.expected)
        << (c.name ? c.name : "null") << " childSearch=" << c.childSearch;
}

TEST_F(NodeTreeTest, ARenamedNodeIsStillFoundByItsOldName) {
  geTRefPtr<geCBaseNode> root = new geCBaseNode(nullptr);
  geCBaseNode* level = new geCBaseNode(root.Get());
  level->SetName("CPeltoLevel");
  level->SetName("level_01");
  // Renaming leaves the old name in the map, still pointing at the node, so the map lookup finds
  // it under both names.
  EXPECT_EQ(root->GetNodeByName("CPeltoLevel", 0), level);
  EXPECT_EQ(root->GetNodeByName("level_01", 0), level);
  // Searching the children compares the current names only.
  EXPECT_EQ(root->GetNodeByName("CPeltoLevel", 1), nullptr);
}

TEST_F(NodeTreeTest, ANameTakenOverFindsTheEarlierNodeAgainOnceTheTakerIsGone) {
  geTRefPtr<geCBaseNode> root = new geCBaseNode(nullptr);
  geCBaseNode* first = new geCBaseNode(root.Get());
  geCBaseNode* second = new geCBaseNode(root.Get());
  geCBaseNode* third = new geCBaseNode(root.Get());
  first->SetName("twin");
  second->SetName("twin");
  third->SetName("twin");
  second->SetName("twin");  // taking it again makes it the latest once more
  third->SetName("renamed");

  // Removing second, the latest taker, makes the map fall back to the taker before it: third,
  // which is still found under 'twin' though it has since been renamed.
  root->RemoveChild(second);
  EXPECT_EQ(root->GetNodeByName("twin", 0), third) << "kept by its old name";
  root->RemoveChild(third);
  EXPECT_EQ(root->GetNodeByName("twin", 0), first);
  EXPECT_EQ(root->GetNodeByName("renamed", 0), nullptr);
  // With third gone, first is the only taker left, and the name 'renamed' went with third.
  root->RemoveChild(first);
  EXPECT_EQ(root->GetNodeByName("twin", 0), nullptr);

  // A node that goes while a later one holds the name changes nothing for it.
  geCBaseNode* early = new geCBaseNode(root.Get());
  geCBaseNode* late = new geCBaseNode(root.Get());
  early->SetName("twin");
  late->SetName("twin");
  // Early's removal leaves late as the answer, since late took the name after early.
  root->RemoveChild(early);
  EXPECT_EQ(root->GetNodeByName("twin", 0), late);

  // The last taker in the tree answers, also where an earlier one lies below the node asked.
  geCBaseNode* box = new geCBaseNode(root.Get());
  (new geCBaseNode(box))->SetName("lid");
  (new geCBaseNode(root.Get()))->SetName("lid");
  EXPECT_EQ(box->GetNodeByName("lid", 0), nullptr);
}

TEST_F(NodeTreeTest, NamesSharingAHashFindTheirOwnNodes) {
  // Short names of equal hash, found by search rather than written down.
  std::map<DWORD, std::string> seen;
  std::string first, second;
  // Hashes n0, n1, ... until two names give the same value, and keeps the earlier and the later of
  // the pair.
  for (int i = 0; first.empty(); ++i) {
    const std::string name = "n" + std::to_string(i);
    auto [it, added] = seen.emplace(HashNodeName(name.c_str()), name);
    if (!added) first = it->second, second = name;
  }
  geTRefPtr<geCBaseNode> root = new geCBaseNode(nullptr);
  geCBaseNode* one = new geCBaseNode(root.Get());
  geCBaseNode* two = new geCBaseNode(root.Get());
  one->SetName(first.c_str());
  two->SetName(second.c_str());
  // Each name still finds its own node, so a shared hash does not make one name answer for the
  // other.
  EXPECT_EQ(root->GetNodeByName(first.c_str(), 0), one);
  EXPECT_EQ(root->GetNodeByName(second.c_str(), 0), two);
}

TEST_F(NodeTreeTest, ChildrenByIndexAndIdAndRemoval) {
  geTRefPtr<geCBaseNode> root = new geCBaseNode(nullptr);
  geCBaseNode* a = new geCBaseNode(root.Get());
  geCBaseNode* b = new geCBaseNode(root.Get());
  geCBaseNode* b1 = new geCBaseNode(b);
  geTRefPtr<geCBaseNode> stranger = new geCBaseNode(nullptr);

  EXPECT_EQ(root->GetNodesCount(), 2u);
  EXPECT_EQ(root->GetNode(0), a);
  EXPECT_EQ(root->GetNode(1), b);
  EXPECT_EQ(root->GetNode(2), nullptr);
  // An index past the end, including the largest DWORD, gives null.
  EXPECT_EQ(root->GetNode(0xFFFFFFFF), nullptr);
  EXPECT_EQ(b1->GetNodesCount(), 0u);
  EXPECT_EQ(b1->GetNode(0), nullptr);

  // The search covers the asking node and its subtree only, so a sibling's child and an unrelated
  // tree give null.
  EXPECT_EQ(root->GetNodeByID(b1->GetID()), b1);
  EXPECT_EQ(root->GetNodeByID(root->GetID()), root.Get());
  EXPECT_EQ(a->GetNodeByID(b1->GetID()), nullptr);
  EXPECT_EQ(root->GetNodeByID(stranger->GetID()), nullptr);

  // Removing a stranger changes nothing; removing a child releases it and its subtree.
  const int alive = g_nObjectsAlive;
  root->RemoveChild(stranger.Get());
  root->RemoveChild(nullptr);
  EXPECT_EQ(root->GetNodesCount(), 2u);
  root->RemoveChild(b);
  // b and its child b1 both go, each a node plus its property bag: 2 * 2 = 4 objects fewer.
  EXPECT_EQ(g_nObjectsAlive, alive - 2 * kObjectsPerNode);
  ASSERT_EQ(root->GetNodesCount(), 1u);
  EXPECT_EQ(root->GetNode(0), a);

  // A removed child that someone else still holds survives and no longer names its parent.
  geTRefPtr<geCBaseNode> held = a;
  // held keeps a second reference, so removal drops only the parent's reference and clears the
  // child's parent pointer.
  root->RemoveChild(a);
  EXPECT_EQ(held->GetParent(), nullptr);
  EXPECT_EQ(root->GetNodesCount(), 0u);
}

TEST_F(NodeTreeTest, AChildHeldElsewhereOutlivesItsParentWithoutAParent) {
  geTRefPtr<geCBaseNode> child;
  {
    geTRefPtr<geCBaseNode> root = new geCBaseNode(nullptr);
    child = new geCBaseNode(root.Get());
    // Two references, the parent's and the one in child.
    EXPECT_EQ(child->GetRefCount(), 2);
  }
  // The root's destruction dropped its reference and cleared the child's parent pointer, so the
  // child does not name a destroyed node.
  EXPECT_EQ(child->GetRefCount(), 1);
  EXPECT_EQ(child->GetParent(), nullptr);
}

TEST_F(NodeTreeTest, PassesSkipADisabledChildWithItsWholeSubtree) {
  std::vector<std::string> trace;
  geTRefPtr<geCBaseNode> root = new geCTraceNode(nullptr, "root", &trace);
  auto* on = new geCTraceNode(root.Get(), "on", &trace);
  auto* off = new geCTraceNode(root.Get(), "off", &trace);
  auto* offKid = new geCTraceNode(off, "offKid", &trace);
  new geCTraceNode(on, "onKid", &trace);
  // Only off is disabled; offKid keeps its own enabled flag, which the assert confirms, so its
  // absence from the trace comes from its parent being skipped.
  off->Disable(1, 0);
  ASSERT_TRUE(offKid->IsEnabled());

  geSUpdateArgument arg{1.0f, 0.1f};
  // The whole Update pass finishes before Process starts, and each goes depth-first with the
  // parent first.
  root->Update(&arg);
  root->Process(&arg);
  EXPECT_EQ(trace,
            (std::vector<std::string>{"U:root", "U:on", "U:onKid", "P:root", "P:on", "P:onKid"}));

  // The first processed frame clears the mark of every node it reached, and only those.
  EXPECT_EQ(root->IsFistTimeUpdate(), 0u);
  EXPECT_EQ(on->IsFistTimeUpdate(), 0u);
  EXPECT_EQ(on->GetNode(0)->IsFistTimeUpdate(), 0u);
  EXPECT_EQ(off->IsFistTimeUpdate(), 1u);
  EXPECT_EQ(offKid->IsFistTimeUpdate(), 1u);
}

TEST_F(NodeTreeTest, AChildRemovedDuringThePassIsNotFreedUnderIt) {
  // A node whose update takes itself out of its parent, as game code does for finished
  // effects: it must still be alive while its own update finishes.
  class geCLeavingNode : public geCBaseNode {
   public:
    geCLeavingNode(geCBaseNode* parent, int* updates) : geCBaseNode(parent), m_updates(updates) {}
    void Update(geSUpdateArgument* arg) override {
      // RemoveChild drops the parent's reference while this Update is still running, so the pass
      // has to keep the node alive until the call returns, for the base Update and the counter
      // below to act on a live node.
      GetParent()->RemoveChild(this);
      geCBaseNode::Update(arg);  // touches this node after the removal
      ++*m_updates;
    }

   private:
    int* m_updates;
  };
  int updates = 0;
  geTRefPtr<geCBaseNode> root = new geCBaseNode(nullptr);
  new geCLeavingNode(root.Get(), &updates);
  const int alive = g_nObjectsAlive;
  geSUpdateArgument arg{};
  root->Update(&arg);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(root->GetNodesCount(), 0u);
  // After the pass the node is gone: one node and its property bag fewer than before the update.
  EXPECT_EQ(g_nObjectsAlive, alive - kObjectsPerNode);
}

TEST_F(NodeTreeTest, EnableAndDisableWalks) {
  geTRefPtr<geCBaseNode> root = new geCBaseNode(nullptr);
  geCBaseNode* kid = new geCBaseNode(root.Get());
  geCBaseNode* grandKid = new geCBaseNode(kid);

  // The one-argument Disable reaches the whole subtree, so all three nodes end disabled.
  EXPECT_EQ(root->Disable(7), 0u);
  EXPECT_FALSE(root->IsEnabled());
  EXPECT_FALSE(kid->IsEnabled());
  EXPECT_FALSE(grandKid->IsEnabled());

  // (val, 0) touches this node only.
  EXPECT_EQ(root->Enable(7, 0), 1u);
  EXPECT_TRUE(root->IsEnabled());
  EXPECT_FALSE(kid->IsEnabled());

  // (val, 1) reaches the whole subtree through the one-argument form.
  root->Enable(7, 1);
  EXPECT_TRUE(kid->IsEnabled());
  EXPECT_TRUE(grandKid->IsEnabled());

  kid->Disable(7, 0);
  EXPECT_FALSE(kid->IsEnabled());
  EXPECT_TRUE(grandKid->IsEnabled());
  // Enable(0) re-enables kid, which was disabled with 7, and reaches the whole subtree just as
  // Enable(7, 1) did.
  root->Enable(0);
  EXPECT_TRUE(kid->IsEnabled());
  // Other flag bits stay as they were.
  EXPECT_EQ(root->GetFlags(), geCBaseNode::kFlagEnabled);
}
