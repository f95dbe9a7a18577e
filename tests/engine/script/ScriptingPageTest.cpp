// docs/scripting.md lists the types engine scripts see, written from the script host's
// registration in its order.
#include <gtest/gtest.h>

#include <string>

#include "DocPage.h"
#include "EngineContextScope.h"
#include "RecordingEngineLog.h"
#include "script/ScriptStorage.h"

namespace {

TEST(ScriptingPage, EngineTypesAreThoseTheHostRegisters) {
  EngineContextScope context;
  CRecordingEngineLog log;
  CScriptStorage storage(&log);
  ASSERT_EQ(storage.Initialize(), 1u) << log.TextAt(CEngineLog::kLevelError);
  AngelScript::asIScriptEngine* engine = storage.GetScriptEngine();
  std::string types;
  for (AngelScript::asUINT i = 0; i < engine->GetObjectTypeCount(); ++i) {
    const std::string name = engine->GetObjectTypeByIndex(i)->GetName();
    types += (types.empty() ? "`" : ", `") + name + "`";
  }
  // One paragraph, broken into lines of at most 100 characters.
  std::string text, line;
  size_t start = 0;
  while (start < types.size()) {
    size_t end = types.find(", ", start);
    const std::string word = types.substr(start, end == std::string::npos ? end : end + 1 - start);
    if (!line.empty() && line.size() + 1 + word.size() > 100) {
      text += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end == std::string::npos ? types.size() : end + 2;
  }
  text += line + ".\n";
  DocPage page("scripting.md");
  EXPECT_TRUE(page.HoldsGenerated("engine-script-types", text));
}

}  // namespace
