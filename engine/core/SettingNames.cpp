/*
 * Holds the fixed table of the setting names that are read, each with the kind of value it takes,
 * and answers lookups and a printable list from it.
 */
#include "core/SettingNames.h"

#include <cstring>

namespace {

const SettingName kSettingNames[] = {
    {"shaders_directory", SettingKind::kFolder},
    {"allocator_descriptors", SettingKind::kNumber},
    {"allocator_page_memory", SettingKind::kNumber},
    {"window_mode", SettingKind::kNumber},
    {"use_logs", SettingKind::kNumber},
    {"lock_console", SettingKind::kNumber},
    {"width", SettingKind::kScreenSide},
    {"height", SettingKind::kScreenSide},
    {"vsync", SettingKind::kNumber},
    {"shadows", SettingKind::kNumber},
    {"reflections", SettingKind::kNumber},
    {"refractions", SettingKind::kNumber},
    {"shaders_force_full_effects", SettingKind::kNumber},
    {"fx_ps20_halfway_bug", SettingKind::kNumber},
    {"fx_ps20_favour_speed", SettingKind::kNumber},
    {"r8500_ps14_favour_speed", SettingKind::kNumber},
};

}  // namespace

const SettingName* FindSettingName(const char* name) {
  for (const SettingName& known : kSettingNames)
    if (name && std::strcmp(known.szName, name) == 0) return &known;
  return nullptr;
}

std::string ListSettingNames() {
  std::string list;
  for (const SettingName& known : kSettingNames) {
    // The separator goes before every name but the first, so the list has no trailing comma.
    if (!list.empty()) list += ", ";
    list += known.szName;
  }
  return list;
}
