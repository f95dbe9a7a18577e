// XML documents read from disk before the engine exists, include splicing and the node dump.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LogFolder.h"
#include "ProcessExitCatcher.h"
#include "framework/BaseNode.h"
#include "framework/EngineGlobals.h"
#include "framework/LogNodes.h"
#include "framework/XmlDocument.h"

namespace {

// Used with EXPECT_PRED2, so a failure prints the whole log next to the missing part.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Files are written with forward slashes, while the documents name them with backslashes; the
// include tests also vary letter case and separators.
class XmlDocumentTest : public LogFolder {
 protected:
  void SetUp() override {
    LogFolder::SetUp();
    ASSERT_EQ(g_pZeKorb, nullptr) << "these documents are read before the engine exists";
  }
  void Write(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(m_folder.Path()) / relative;
    // The folders are created first, because std::ofstream does not create them and would write
    // nothing.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // The element names of the node's children, in order.
  static std::string Children(const TiXmlNode* node) {
    std::string names;
    // Every child node is walked, comments and text included. A comment adds its own text, so "
    // note " appears with two spaces on each side once joined.
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
      names += std::string(names.empty() ? "" : " ") + child->Value();
    return names;
  }
  // Preprocesses the text as the document "cfg\main.xml".
  TiXmlDocument Preprocess(const std::string& text) {
    Write("cfg/main.xml", text);
    // The document is loaded by the backslash name the documents use, then preprocessed in place,
    // which splices in the includes.
    TiXmlDocument document = LoadXmlDocument("cfg\\main.xml");
    PreprocessDocument(document);
    return document;
  }
  std::string Log() const { return Read("GameEngine.log"); }
};

}  // namespace

TEST_F(XmlDocumentTest, IncludedNodesFollowTheParentsLastChild) {
  // Parts.xml is written with a capital P and included as CFG\parts.xml, so the lookup ignores
  // letter case.
  Write("cfg/Parts.xml", "<A/><!-- note --><B><Include File='cfg\\leaf.xml'/></B>");
  Write("cfg/leaf.xml", "<Leaf/>");
  const TiXmlDocument document =
      Preprocess("<Root><First/><Include File='CFG\\parts.xml'/><Last/></Root>");
  const TiXmlElement* root = document.RootElement();
  // The included nodes are appended after the parent's last child, not put where the Include
  // stood: First and Last come first, then A, the comment and B.
  EXPECT_EQ(Children(root), "First Last A  note  B");
  EXPECT_EQ(Children(root->FirstChildElement("B")), "Leaf") << "includes inside included nodes";
  const std::string log = Log();
  // Log lines are matched exactly, spelling and trailing space included.
  EXPECT_PRED2(Contains, log, "  - Includding file 'CFG\\parts.xml' \n");
  EXPECT_PRED2(Contains, log,
               "   - moving node 'A'\n   - moving node ' note '\n   - moving node 'B'\n");
  EXPECT_PRED2(Contains, log, "  - Includding file 'cfg\\leaf.xml' \n   - moving node 'Leaf'\n");
}

TEST_F(XmlDocumentTest, MissingFilesAndIncludesWithoutFileAreRemoved) {
  // Three forms of Include vanish: one without File, one naming a missing file, and one with
  // File=''. Only Keep stays.
  const TiXmlDocument document =
      Preprocess("<Root><Include/><Keep/><Include File='cfg\\none.xml'/><Include File=''/></Root>");
  EXPECT_EQ(Children(document.RootElement()), "Keep");
  // An include without a file is treated as one of an empty path.
  EXPECT_EQ(Log(),
            "  - Included file '' NOT exist\n  - Included file 'cfg\\none.xml' NOT exist\n"
            "  - Included file '' NOT exist\n");
}

TEST_F(XmlDocumentTest, IncludeCyclesStop) {
  // Each case names its files, the main document and the children Root should end with once the
  // expansion stops at the repeat.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* main;
    const char* children;
  } cases[] = {
      {"a file including itself at its top",
       {{"cfg/self.xml", "<S/><Include File='cfg\\self.xml'/>"}},
       "<Root><Include File='cfg\\self.xml'/></Root>",
       "S"},
      {"a file including itself inside an element",
       {{"cfg/deep.xml", "<D><Include File='cfg\\DEEP.xml'/></D>"}},
       "<Root><Include File='cfg\\deep.xml'/></Root>",
       "D"},
      {"two files including each other",
       {{"cfg/one.xml", "<One/><Include File='cfg\\two.xml'/>"},
        {"cfg/two.xml", "<Two/><Include File='cfg/one.xml'/>"}},
       "<Root><Include File='cfg\\one.xml'/></Root>",
       "One Two"},
      {"a file including the main document",
       {{"cfg/back.xml", "<Back><Include File='cfg\\main.xml'/></Back>"}},
       "<Root><Include File='cfg\\back.xml'/></Root>",
       "Back"},
  };
  // DEEP.xml and cfg/one.xml name files already being expanded with a different case or separator,
  // and they are still caught as repeats.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files from earlier cases stay on disk; each case reads only the ones its main document
    // reaches.
    for (const auto& [file, text] : c.files) Write(file, text);
    const TiXmlDocument document = Preprocess(c.main);
    EXPECT_EQ(Children(document.RootElement()), c.children);
    EXPECT_PRED2(Contains, Log(), "includes itself, skipped\n");
  }
  // Of the expansion only the file a spliced node came from stays behind in it.
  const TiXmlDocument document = Preprocess("<Root><Include File='cfg\\deep.xml'/></Root>");
  EXPECT_EQ(geXmlFileOf(document.RootElement()->FirstChild()), "cfg\\deep.xml");
  EXPECT_EQ(geXmlFileOf(document.RootElement()), "cfg\\main.xml");
}

TEST_F(XmlDocumentTest, EmptyDocumentIsOnlyLogged) {
  TiXmlDocument document;
  // A document never loaded has no content, and preprocessing it only logs.
  PreprocessDocument(document);
  EXPECT_PRED2(Contains, Log(), "  - Empty data (TiXmlDocument is NULL)\n");
}

// The elements of a tree as "Name(children ...)".
std::string Shape(const TiXmlNode* node) {
  // Only element children are walked, recursively, so comments and text leave no mark. Called on
  // the document, it lists the top-level elements, e.g. "Root(Kept Open) Next".
  std::string shape;
  for (const TiXmlElement* child = node->FirstChildElement(); child;
       child = child->NextSiblingElement()) {
    const std::string inner = Shape(child);
    shape += (shape.empty() ? "" : " ") + child->ValueStr();
    if (!inner.empty()) shape += "(" + inner + ")";
  }
  return shape;
}

// A broken file names its line and column in one box and in the log, and the game goes on with
// what was read. An element left open is named at its line with the elements it held, which are
// left out, as nothing tells where they belong; the end tag met instead closes the element around
// it and the file is read on. Any other mistake ends the reading there.
TEST_F(XmlDocumentTest, ABrokenFileSaysWhatWasLeftOutAndReadsOnPastAnElementLeftOpen) {
  const std::string slip = "<Root>\n  <Kept/>\n  <Open a='1'>\n  <Lost/>\n</Root>\n<Next/>\n";
  const std::string slipMessage =
      "<Open> at line 3 is never closed before </Root> at line 5, so what it holds is left out: "
      "<Lost> at line 4";
  const std::string hint = ". If it is meant to hold nothing, end it with '/>'.";
  // box is the message box text after the file name. Each log entry is searched for in the log,
  // and an empty list checks nothing.
  struct Case {
    const char* name;
    std::string text;
    std::string shape;
    std::string box;  // after "Error in file 'cfg\broken.xml'"
    std::vector<std::string> log;
  } cases[] = {
      {"an element left open",
       slip,
       "Root(Kept Open) Next",
       " at line 5, column 1: Error reading end tag.\n" + slipMessage + hint +
           " Then the file is read on after line 5.",
       {" - Error in file 'cfg\\broken.xml'. Error='Error reading end tag.'.\n"
        " - Column: 1, Line: 5\n"
        "ERROR: 'cfg\\broken.xml': " + slipMessage +
            "; the file is read on after line 5\n"}},
      {"the same with \\r\\n line ends",
       "<Root>\r\n  <Kept/>\r\n  <Open a='1'>\r\n  <Lost/>\r\n</Root>\r\n<Next/>\r\n",
       "Root(Kept Open) Next",
       " at line 5, column 1: Error reading end tag.\n" + slipMessage + hint +
           " Then the file is read on after line 5.",
       {}},
      {"open inside one another, and twice on one line",
       "<R>\n<a>\n\t<b x='1'>\n\t<c><d/></c>\n</a>\n<a><e></a><a><f><g/></a>\n</R>",
       "R(a(b) a(e) a(f))",
       " at line 5, column 1: Error reading end tag.\n"
       "<b> at line 3 is never closed before </a> at line 5, so what it holds is left out: <c> "
       "at line 4" + hint + " Then the file is read on after line 5.\n"
       "Then at line 6, column 7: Error reading end tag.\n"
       "<e> at line 6 is never closed before </a> at line 6; it holds no element" + hint +
           " Then the file is read on after line 6.\n"
       "Then at line 6, column 21: Error reading end tag.\n"
       "<f> at line 6 is never closed before </a> at line 6, so what it holds is left out: <g> "
       "at line 6" + hint + " Then the file is read on after line 6.",
       {" - Column: 21, Line: 6\n"}},
      {"the file ends inside elements",
       "<R>\n<A/>\n<B x='1'>\n<C/>\n<D/>\n",
       "R(A B)",
       " at line 6, column 1: Error reading end tag.\n"
       "<B> at line 3 is never closed before the file ends (inside <R> at line 1, which is taken "
       "to end there), so what it holds is left out: <C> at line 4, <D> at line 5" + hint,
       {"ERROR: 'cfg\\broken.xml': <B> at line 3 is never closed before the file ends "
        "(inside <R> at line 1, which is taken to end there), so what it holds is left out: <C> "
        "at line 4, <D> at line 5\n"}},
      {"only the outermost element's end tag is missing, after a text",
       "<R>\n<A/>\n<B/> text",
       "R(A B)",
       ": Error reading Element value.\n"
       "<R> at line 1 is never closed: the file ends inside it, and all it holds is read.",
       {}},
      {"many elements left out",
       "<R><O>\n<a/><b/><c/><d/><e/><f/><g/><h/><i/><j/>\n</R>",
       "R(O)",
       " at line 3, column 1: Error reading end tag.\n"
       "<O> at line 1 is never closed before </R> at line 3, so what it holds is left out: <a> at "
       "line 2, <b> at line 2, <c> at line 2, <d> at line 2, <e> at line 2, <f> at line 2, <g> at "
       "line 2, <h> at line 2 and 2 more" + hint + " Then the file is read on after line 3.",
       {}},
      {"an end tag that closes nothing open: read as far as it",
       "<R>\n<A>\n<Kept/>\n</B>\n<C/>\n</R>",
       "R(A(Kept))",
       " at line 4, column 1: Error reading end tag.\n"
       "The file is read only as far as that line; the rest is left out.",
       {"ERROR: 'cfg\\broken.xml' is read only as far as line 4, the rest is left out\n"}},
      {"an element left open, then another mistake",
       "<R>\n<A>\n</R>\n<S x='1></S>",
       "R(A) S",
       " at line 3, column 1: Error reading end tag.\n"
       "<A> at line 2 is never closed before </R> at line 3; it holds no element" + hint +
           " Then the file is read on after line 3.\n"
       "Then at line 4, column 4: Error parsing Element.\n"
       "The file is read only as far as that line; the rest is left out.",
       {"ERROR: 'cfg\\broken.xml' is read only as far as line 4, the rest is left out\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The \r\n case expects the same lines and columns as its \n twin, so CR LF counts as one line
    // end.
    Write("cfg/broken.xml", c.text);
    geCLogger::SetFirstWrite(true);
    const ProcessExitCatcher catcher;
    const TiXmlDocument document = LoadXmlDocument("cfg\\broken.xml");
    EXPECT_EQ(Shape(&document), c.shape);
    const std::vector<ZkTestMessageBox> boxes = catcher.Boxes();
    // However many slips a file has, they are gathered into one box. An end tag matching no open
    // element, or any other error, ends the reading at that line.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Vantor - XML Error");
    // At most eight left-out elements are named: the ten in the case of many elements left out
    // show as <a> to <h> and 2 more.
    EXPECT_EQ(boxes[0].text, "Error in file 'cfg\\broken.xml'" + c.box);
    for (const std::string& line : c.log) EXPECT_PRED2(Contains, Log(), line);
  }
}

TEST_F(XmlDocumentTest, NodeDumpIndentsByDepth) {
  // The root is held by a reference pointer; every other node is created with its parent as the
  // constructor argument, which builds the tree the dump walks.
  geTRefPtr<geCBaseNode> root = new geCBaseNode(nullptr);
  root->SetName("geRootNode");
  auto* child = new geCBaseNode(root.Get());
  child->SetName("Child");
  auto* grandchild = new geCBaseNode(child);
  grandchild->SetName("Grandchild");
  // Only the grandchild is disabled, so only its line shows Enabled=0 and its parent keeps
  // Enabled=1.
  grandchild->Disable(1);
  auto* second = new geCBaseNode(root.Get());
  second->SetName("Second");
  geCLogger::SetFirstWrite(true);
  LogNodes(root.Get());
  char expected[512];
  // Each level of depth adds two spaces before the dash, ids are the nodes' own, and the dump ends
  // with an empty line.
  snprintf(expected, sizeof expected,
           "G A M E   T R E E:\n-geRootNode (id=%d)(Enabled=1)\n  -Child (id=%d)(Enabled=1)\n"
           "    -Grandchild (id=%d)(Enabled=0)\n  -Second (id=%d)(Enabled=1)\n\n",
           root->GetID(), child->GetID(), grandchild->GetID(), second->GetID());
  EXPECT_EQ(Log(), expected);
  // The depth counter returns to zero after the walk, ready for the next dump.
  EXPECT_EQ(g_dwLogNodesDepth, 0u);
}

TEST(ParseXmlText, ATextEndingInsideAUtf8SequenceIsNotReadPastItsEnd) {
  // After a declaration TinyXML reads UTF-8 and steps over a whole sequence at its lead byte.
  for (const char* lead : {"\xC7", "\xE5", "\xE5\x80", "\xF1", "\xF1\x80\x80"}) {
    SCOPED_TRACE(lead);
    // The lead byte ends the text right before a NUL, and the Ghost elements follow in the same
    // string. "\xC7" opens a two-byte sequence, so a step of two from it would pass the NUL and
    // land on the first "<Ghost/>".
    const std::string text = std::string("<?xml version=\"1.0\" ?><R><A/>") + lead + '\0' +
                             "<Ghost/><Ghost/><Ghost/></R>";
    TiXmlDocument document;
    ParseXmlText(document, text);
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_NE(document.RootElement()->FirstChildElement("A"), nullptr);
    // Finding A but no Ghost shows the reading ended at the NUL rather than past it.
    EXPECT_EQ(document.RootElement()->FirstChildElement("Ghost"), nullptr);
  }
}
