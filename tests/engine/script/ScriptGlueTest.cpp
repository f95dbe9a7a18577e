// The glue generated from engine operations: texts, opaque pointers, handles, written and read
// values and engine pointers cross as the conventions say, and nothing null reaches an operation
// that gives it no meaning.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScriptBindingsFixture.h"
#include "script/ScriptGlue.h"

using namespace AngelScript;

namespace {

// An engine object as scripts see one: an interface with virtual operations.
class CGlueTarget {
 public:
  virtual ~CGlueTarget() = default;
  // Keeps the text in m_text and returns a pointer into it, so the returned characters stay valid
  // until the next Echo.
  virtual const char* Echo(const char* text) {
    m_text = text;
    return m_text.c_str();
  }
  // Returns no text at all. The test expects scripts to receive it as an empty bstr.
  virtual const char* NoText() { return nullptr; }
  virtual void* Self() { return this; }
  virtual bool IsSelf(const void* pointer) const { return pointer == this; }
  // Counts every call that reaches it, so a call refused before it runs leaves m_links unchanged.
  // It returns 1 when given itself and 2 for anything else, null included.
  virtual int Link(CGlueTarget* other) {
    ++m_links;
    return other == this ? 1 : 2;
  }
  // Only index 0 yields a pointer, to m_vector. Any other index yields nullptr, which scripts meet
  // as a null reference.
  virtual CVector3* Find(int index) { return index == 0 ? &m_vector : nullptr; }
  virtual void Fill(CVector3* out) const { *out = CVector3(1, 2, 3); }
  virtual float Sum(const CVector3* in) const { return in->x + in->y + in->z; }
  virtual CVector3 Scaled(CVector3 vector, float scale) const { return vector * scale; }
  // Hands itself out through both kinds of pointer slot, noting whether each slot was aligned.
  virtual void Out(CGlueTarget** handle, void** pointer) {
    m_slotsAligned.push_back(IsAligned(handle) && IsAligned(pointer));
    *handle = this;
    *pointer = this;
  }
  template <typename P>
  static bool IsAligned(P* slot) {
    // A slot is aligned when its address is a multiple of alignof(P). For example, with an 8-byte
    // pointer, a slot at an address ending in 4 fails.
    return reinterpret_cast<std::uintptr_t>(slot) % alignof(P) == 0;
  }

  std::string m_text;
  int m_links = 0;
  std::vector<bool> m_slotsAligned;
  CVector3 m_vector{4, 5, 6};
};

// The one object all registered functions act on. Target() hands it to scripts.
CGlueTarget g_target;
CGlueTarget* Target() { return &g_target; }

class ScriptGlueTest : public ScriptBindingsTest {
 protected:
  void SetUp() override {
    ScriptBindingsTest::SetUp();
    // The object is reset each test, so m_text, m_links and m_slotsAligned start empty.
    g_target = CGlueTarget();
    using ScriptGlue::Method;
    const char* t = "CGlueTarget";
    CScriptRegistrar r(script.engine, &log);
    // Registered as a reference type without reference counting, so scripts can hold handles to
    // g_target and nothing ever frees it.
    r.Type(t, 0, asOBJ_REF | asOBJ_NOCOUNT, "type");
    r.Function("CGlueTarget@ Target()", ScriptGlue::Function<&Target>(), "Target");
    r.Method(t, "bstr Echo(const bstr &in)", Method<&CGlueTarget::Echo>(), "Echo");
    r.Method(t, "bstr NoText()", Method<&CGlueTarget::NoText>(), "NoText");
    r.Method(t, "VoidPtr Self()", Method<&CGlueTarget::Self>(), "Self");
    r.Method(t, "bool IsSelf(const VoidPtr &in) const", Method<&CGlueTarget::IsSelf>(), "IsSelf");
    // The same Link is registered twice: kRejectNull only on "Link", with "LinkAny" passing null
    // through to the method.
    r.Method(t, "int Link(CGlueTarget@)", Method<&CGlueTarget::Link, ScriptGlue::kRejectNull>(),
             "Link");
    r.Method(t, "int LinkAny(CGlueTarget@)", Method<&CGlueTarget::Link>(), "LinkAny");
    r.Method(t, "CVector3 &Find(int)", Method<&CGlueTarget::Find>(), "Find");
    r.Method(t, "void Fill(CVector3 &out) const", Method<&CGlueTarget::Fill>(), "Fill");
    r.Method(t, "float Sum(const CVector3 &in) const", Method<&CGlueTarget::Sum>(), "Sum");
    r.Method(t, "CVector3 Scaled(const CVector3 &in, float) const",
             Method<&CGlueTarget::Scaled>(), "Scaled");
    r.Method(t, "void Out(CGlueTarget@ &out, VoidPtr &out)", Method<&CGlueTarget::Out>(), "Out");
    ASSERT_TRUE(r.Succeeded()) << log.TextAt(CEngineLog::kLevelError) << script.messages;
  }
};

TEST_F(ScriptGlueTest, TextsCrossAsTheirCharacters) {
  EXPECT_EQ(script.Eval<bstr>("bstr", "bstr s = \"hel\"; return Target().Echo(s + \"lo\");"),
            "hello");
  EXPECT_EQ(g_target.m_text, "hello");
  EXPECT_EQ(script.Eval<bstr>("bstr", "return Target().NoText() + \"!\";"), "!");
}

TEST_F(ScriptGlueTest, OpaquePointersComeBackUnchanged) {
  EXPECT_TRUE(script.Eval<bool>("bool", "VoidPtr p = Target().Self(); return Target().IsSelf(p);"));
  EXPECT_FALSE(script.Eval<bool>("bool", "return Target().IsSelf(VoidPtr());"));
}

TEST_F(ScriptGlueTest, ANullHandleIsRejectedOnlyWhereTheOperationGivesItNoMeaning) {
  EXPECT_EQ(script.Eval<int>("int", "return Target().Link(Target());"), 1);
  // Link(null) must stop before the method runs: m_links stays 1 after this call.
  EXPECT_EQ(script.Run("Target().Link(null);"), asEXECUTION_EXCEPTION);
  EXPECT_EQ(script.Exception(), "Null pointer access");
  EXPECT_EQ(g_target.m_links, 1);
  EXPECT_EQ(script.Eval<int>("int", "return Target().LinkAny(null);"), 2);
  EXPECT_EQ(g_target.m_links, 2);
}

TEST_F(ScriptGlueTest, EnginePointersBecomeReferencesOrAnException) {
  ASSERT_EQ(script.Run("Target().Find(0).y = 9;"), asEXECUTION_FINISHED) << script.messages;
  EXPECT_EQ(g_target.m_vector, CVector3(4, 9, 6));
  EXPECT_EQ(script.Run("float y = Target().Find(1).y;"), asEXECUTION_EXCEPTION);
  EXPECT_EQ(script.Exception(), "Null pointer access");
}

TEST_F(ScriptGlueTest, ValuesAreReadAndWrittenThroughTheScriptsOwnVariables) {
  EXPECT_EQ(script.Eval<CVector3>("CVector3", "CVector3 v; Target().Fill(v); return v;"),
            CVector3(1, 2, 3));
  EXPECT_EQ(script.Eval<float>("float", "return Target().Sum(CVector3(1, 2, 4));"), 7.0f);
  EXPECT_EQ(script.Eval<CVector3>("CVector3", "return Target().Scaled(CVector3(1, 2, 4), 0.5f);"),
            CVector3(0.5f, 1, 2));
}

// The script engine lays its variables 4 bytes apart; whatever the layout, the operation writes
// its pointers to aligned slots and the script's variables receive them.
TEST_F(ScriptGlueTest, PointerOutputsReachTheOperationAligned) {
  // Each prefix adds one more int, moving the later variables by another 4 bytes, so the four runs
  // place the two output variables at four different offsets.
  for (const char* before : {"", "int a = 1;", "int a = 1, b = 2;", "int a = 1, b = 2, c = 3;"}) {
    const std::string code = std::string(before) +
                             " CGlueTarget@ h; VoidPtr p; Target().Out(h, p);"
                             " return h is Target() && Target().IsSelf(p);";
    EXPECT_TRUE(script.Eval<bool>("bool", code)) << code;
  }
  // Four runs made four calls, and every one saw aligned slots.
  EXPECT_EQ(g_target.m_slotsAligned, std::vector<bool>(4, true));
}

}  // namespace
