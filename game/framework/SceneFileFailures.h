#pragma once
// One load of many nodes (a level, say) in which a scene or object file that can't be opened is
// logged once: a level whose wall object is mistyped would otherwise log the same line for every
// wall. While a load is open the first failure of each file is logged as it happens, and when the
// load ends a file that failed again gets one more line with the count of its repeats. Outside a
// load every failure is logged. Loads are made on the game's thread; one opened inside another
// joins it.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class geCSceneFileFailures {
 public:
  // Opens a load, or joins the one that is open.
  geCSceneFileFailures();
  // Ends the load it opened, writing the counts of the repeats.
  ~geCSceneFileFailures();
  geCSceneFileFailures(const geCSceneFileFailures&) = delete;
  geCSceneFileFailures& operator=(const geCSceneFileFailures&) = delete;

  // Says that the file at `strPath` can't be opened: " - ERROR! can't open scene/object file
  // 'PATH'" unless the open load has said it already.
  static void Report(const std::string& strPath);

 private:
  static int s_nOpenLoads;
  // Each file that failed in the open load with the number of its failures, in the order of
  // their first.
  static std::vector<std::pair<std::string, size_t>> s_vFailures;
};
