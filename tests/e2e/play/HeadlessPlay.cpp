/*
 * Runs scripts/play with no display, null sound output and XDG folders inside its own temporary
 * directory, collecting everything it prints, both streams merged, line by line.
 */
#include "HeadlessPlay.h"

#include <sys/wait.h>

#include <cstdio>

HeadlessPlay::HeadlessPlay(const std::string& buildTree, const std::string& checkout)
    : m_play(checkout + "/scripts/play") {
  m_environment.Set("DISPLAY", std::nullopt);
  m_environment.Set("WAYLAND_DISPLAY", std::nullopt);
  m_environment.Set("ZK_BUILD_DIR", buildTree);
  m_environment.Set("ALSOFT_DRIVERS", "null");
  m_environment.Set("XDG_RUNTIME_DIR", m_user / "");
  m_environment.Set("XDG_CONFIG_HOME", m_user / "config");
  m_environment.Set("XDG_DATA_HOME", m_user / "data");
}

int HeadlessPlay::Run(const std::function<void(const std::string&)>& onLine) {
  m_output.clear();
  // A run longer than 900 seconds is ended by timeout, which then exits with 124.
  FILE* play = popen(("timeout 900 '" + m_play + "' 2>&1").c_str(), "r");
  if (!play) return -1;
  char buffer[4096];
  // A line longer than 4095 characters arrives in several pieces, and onLine receives each piece
  // separately.
  while (std::fgets(buffer, sizeof buffer, play)) {
    m_output += buffer;
    if (onLine) onLine(buffer);
  }
  const int status = pclose(play);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
