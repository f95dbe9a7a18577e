/*
 * Registers the game core's script methods and uint properties on the framework's geCGameCore
 * script type. Each glue function takes the core as its last argument and downcasts it to
 * CPeltoCore before calling the game method. Key bindings and animation identifiers are exposed as
 * byte offsets, measured from the live core's real field addresses relative to its geCGameCore
 * base. Scripts therefore read and write those DWORDs in place inside the core.
 */
#include "cpelto/ScriptGameCoreMembers.h"

#include <string>

#include "cpelto/KeyBindings.h"
#include "cpelto/PeltoCore.h"
#include "framework/ScriptNodeHandles.h"
#include "framework/ScriptRegistration.h"
#include "script/bstr.h"

using namespace AngelScript;

namespace {

constexpr const char* kCore = "geCGameCore";

// Pairs a script property name with a member pointer to the DWORD it names in
// AnimationIdentifiers. The table drives the registration loop below, so exposing another
// animation takes one more line here.
struct AnimationEntry {
  const char* szName;
  DWORD AnimationIdentifiers::*pField;
};
constexpr AnimationEntry kAnimationEntries[] = {
    {"idanim_moveforward_start", &AnimationIdentifiers::idanim_moveforward_start},
    {"idanim_moveforward", &AnimationIdentifiers::idanim_moveforward},
    {"idanim_moveforward_end", &AnimationIdentifiers::idanim_moveforward_end},
    {"idanim_movebackward", &AnimationIdentifiers::idanim_movebackward},
    {"idanim_rotateleft", &AnimationIdentifiers::idanim_rotateleft},
    {"idanim_rotateright", &AnimationIdentifiers::idanim_rotateright},
    {"idanim_strikeleft", &AnimationIdentifiers::idanim_strikeleft},
    {"idanim_strikeright", &AnimationIdentifiers::idanim_strikeright},
};

// Scripts hold the core as the framework's type; only the game core registers these.
CPeltoCore* Game(geCGameCore* pCore) { return static_cast<CPeltoCore*>(pCore); }

void LoadLevel(bstr name, geCGameCore* pCore) { Game(pCore)->LoadLevel(name.c_str()); }
void UnloadLevel(geCGameCore* pCore) { Game(pCore)->UnloadLevel(); }
// The script's uint index is passed on to GetLevelName as an int.
bstr LevelName(asUINT dwIndex, geCGameCore* pCore) {
  return Game(pCore)->GetLevelName(static_cast<int>(dwIndex));
}
int LevelsCount(geCGameCore* pCore) { return static_cast<int>(Game(pCore)->GetLevelsCount()); }
void LoadKeybindings(geCGameCore* pCore) { Game(pCore)->LoadKeybindings(); }
void SaveKeybindings(geCGameCore* pCore) { Game(pCore)->SaveKeybindings(); }
// Needs no downcast: CheckAnyKey is called on the framework core itself.
asUINT CheckAnyKey(geCGameCore* pCore) { return pCore->CheckAnyKey(); }
geCBaseNode* GameProfiles(geCGameCore* pCore) { return Game(pCore)->GetGameProfiles(); }
// The script string is taken by value, so its c_str() stays valid for the whole call.
bool LoadGameProfiles(std::string file, geCGameCore* pCore) {
  return Game(pCore)->LoadGameProfiles(file.c_str());
}
void SaveGameProfiles(std::string file, geCGameCore* pCore) {
  Game(pCore)->SaveGameProfiles(file.c_str());
}

// Measures from the geCGameCore subobject, not from CPeltoCore, because the properties are
// registered on that type. Example: a field 40 bytes past the start of that subobject gives 40,
// whatever lies before the base within CPeltoCore.
int OffsetInCore(CPeltoCore& core, const DWORD& field) {
  const auto* pStart = reinterpret_cast<const char*>(static_cast<geCGameCore*>(&core));
  return static_cast<int>(reinterpret_cast<const char*>(&field) - pStart);
}

void RegisterUintProperty(const char* szName, int nOffset) {
  // The declaration is built as "uint <name>", for example "uint idanim_rotateleft", to match the
  // 32-bit DWORD fields.
  geCheckedProperty(kCore, (std::string("uint ") + szName).c_str(), nOffset);
}

}  // namespace

void RegisterGameCoreScriptMembers(CPeltoCore& core) {
  geCheckedGlue(kCore, "void LoadLevel( bstr a_pszLevelName )", asFUNCTION(LoadLevel));
  geCheckedGlue(kCore, "void UnloadLevel()", asFUNCTION(UnloadLevel));
  geCheckedGlue(kCore, "bstr GetLevelName( uint )", asFUNCTION(LevelName));
  geCheckedGlue(kCore, "int GetLevelsCount()", asFUNCTION(LevelsCount));
  geCheckedGlue(kCore, "geCProperties@ GetProperties()",
                geScriptGlue<&geCGameCore::GetProperties>());
  KeyBindings& keys = core.GetKeyBindings();
  // The member pointer in each entry selects the field inside this core's own KeyBindings. Its
  // address, less the base's start, becomes the property offset.
  for (const KeyBindingEntry& entry : kKeyBindingEntries)
    RegisterUintProperty(entry.szName, OffsetInCore(core, keys.*entry.pField));
  AnimationIdentifiers& animations = core.GetAnimationIdentifiers();
  for (const AnimationEntry& entry : kAnimationEntries)
    RegisterUintProperty(entry.szName, OffsetInCore(core, animations.*entry.pField));
  geCheckedGlue(kCore, "void LoadKeybindings()", asFUNCTION(LoadKeybindings));
  geCheckedGlue(kCore, "void SaveKeybindings()", asFUNCTION(SaveKeybindings));
  geCheckedGlue(kCore, "uint CheckAnyKey()", asFUNCTION(CheckAnyKey));
  geCheckedGlue(kCore, "geCBaseNode@ GetGameProfiles()", geScriptGlue<&GameProfiles>());
  geCheckedGlue(kCore, "bool LoadGameProfiles( string FileName )", asFUNCTION(LoadGameProfiles));
  geCheckedGlue(kCore, "void SaveGameProfiles( string FileName )", asFUNCTION(SaveGameProfiles));
}
