/*
 * The controllers hand out the mouse and keyboard through pointers that start at their own member
 * devices, so a test can null a pointer while the device object stays alive. Each device keeps the
 * last callbacks, action table and switch values the game set on it. The settings bank makes an
 * entry the first time a name is added and returns that same entry for the name afterwards.
 */
#pragma once
// The engine's input devices and settings as the game reaches them, recording what the game
// hands them. A test may take the mouse or the keyboard away (null) to stand for a machine
// without one.
#include <string>
#include <utility>
#include <vector>

#include "ZKDXInterface.h"

class CRecordingMouse final : public CMouseInterface {
 public:
  void SetCallback(MouseActionCallback fn) override { callback = fn; }
  // The action table is copied, so the game's array need not outlive the call; a later call
  // replaces the whole table.
  UINT SetActionMapper(const ActionPair* pairs, UINT count) override {
    actions.assign(pairs, pairs + count);
    return 1;
  }
  void SetCentreLock(UINT lock) override { centreLock = static_cast<int>(lock); }
  void SetSensitivity(float value) override { sensitivity = value; }
  void ShowCursor(UINT show) override { cursorShown = static_cast<int>(show); }
  UINT ConsoleHasPointer() override { return consoleHasPointer; }

  MouseActionCallback callback = nullptr;
  UINT consoleHasPointer = 0;
  std::vector<ActionPair> actions;
  // -1 means the game never called the setter, since a call stores the passed value.
  int centreLock = -1;
  float sensitivity = -1.0f;
  int cursorShown = -1;
};

class CRecordingKeyboard final : public CKeyboardInterface {
 public:
  void SetCallback(KeyActionCallback fn) override { callback = fn; }
  void SetCharCallback(KeyCharCallback fn) override { charCallback = fn; }
  UINT SetActionMapper(const ActionPair* pairs, UINT count) override {
    actions.assign(pairs, pairs + count);
    return 1;
  }

  KeyActionCallback callback = nullptr;
  KeyCharCallback charCallback = nullptr;
  std::vector<ActionPair> actions;
};

class CRecordingInputControllers final : public CInputControllersInterface {
 public:
  CMouseInterface* GetMouse() override { return mouse; }
  CKeyboardInterface* GetKeyboard() override { return keyboard; }

  CRecordingMouse theMouse;
  CRecordingKeyboard theKeyboard;
  // Set to null by a test to stand for a machine without a mouse; GetMouse then returns null.
  CRecordingMouse* mouse = &theMouse;
  CRecordingKeyboard* keyboard = &theKeyboard;
};

class CRecordingSettingEntry final : public CSettingEntryInterface {
 public:
  // Each setter also switches the type, so after SetFloat(2.5f) GetInt returns 0 and GetString
  // returns null.
  void SetInt(int v) override { type = kInteger, intValue = v; }
  void SetFloat(float v) override { type = kFloat, floatValue = v; }
  // The returned length counts the stored text, which is 0 for a null text.
  int SetString(const char* text) override {
    type = kString, text_ = text ? text : "";
    return static_cast<int>(text_.size());
  }
  int GetType() override { return type; }
  int GetInt() override { return type == kInteger ? intValue : 0; }
  float GetFloat() override { return type == kFloat ? floatValue : 0.0f; }
  const char* GetString() override { return type == kString ? text_.c_str() : nullptr; }

  int type = kUnset;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string text_;
};

class CRecordingSettings final : public CSettingsInterface {
 public:
  CSettingEntryInterface* AddSetting(const char* name) override {
    if (!name) return nullptr;
    // A duplicate name returns the earlier entry instead of adding a second one.
    for (auto& [entryName, entry] : entries)
      if (entryName == name) return &entry;
    entries.emplace_back(name, CRecordingSettingEntry());
    return &entries.back().second;
  }
  // Entries by name; a vector that never reallocates under a test (reserved).
  CRecordingSettings() { entries.reserve(64); }
  // Looks an entry up without creating it, so a test can tell a setting the game never added
  // (null) from one it added.
  CRecordingSettingEntry* Find(const std::string& name) {
    for (auto& [entryName, entry] : entries)
      if (entryName == name) return &entry;
    return nullptr;
  }
  std::vector<std::pair<std::string, CRecordingSettingEntry>> entries;
};
