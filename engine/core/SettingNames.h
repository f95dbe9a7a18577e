#pragma once
// The settings anything reads: the engine's own and the game's `shadows`, which it sets and reads
// through the same container. A name of the override file that is none of these changes nothing.
#include <string>

enum class SettingKind {
  kNumber,      // a switch or a size: a whole number, a float counted by its whole part, t... or f...
  kScreenSide,  // a number of pixels from kMinScreenSide to kMaxScreenSide
  kFolder,      // a quoted path of a folder
};

struct SettingName {
  const char* szName;
  SettingKind kind;
};

// Null for a name nothing reads.
const SettingName* FindSettingName(const char* name);
// Every name, in the order the engine reads them, joined by ", ".
std::string ListSettingNames();
