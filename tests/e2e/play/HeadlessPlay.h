#pragma once
// scripts/play run as a user without a display runs it, on a build's folders (this build's unless
// another is named) and from a checkout (this source tree unless another is named): no sound
// output, and user folders of its own, so that no other copy of the game is in its way.
#include <functional>
#include <string>

#include "ScopedEnvironment.h"
#include "TempDir.h"

class HeadlessPlay {
 public:
  explicit HeadlessPlay(const std::string& buildTree = ZK_BUILD_TREE,
                        const std::string& checkout = ZK_SOURCE_TREE);

  // Runs scripts/play to its end, handing `onLine` each line it prints (both streams, as they
  // come); its exit status, or -1 when it did not exit.
  int Run(const std::function<void(const std::string&)>& onLine = {});
  // All it printed in the last run.
  const std::string& Output() const { return m_output; }

 private:
  std::string m_play;
  TempDir m_user;
  ScopedEnvironment m_environment;
  std::string m_output;
};
