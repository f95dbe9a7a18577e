/*
 * Counts scene and object files that fail to open while nested loads are open, logging each path's
 * first failure at once and, when the outermost load ends, one summary line for each path that
 * failed again.
 */
#include "framework/SceneFileFailures.h"

#include <algorithm>

#include "framework/Logger.h"

int geCSceneFileFailures::s_nOpenLoads = 0;
std::vector<std::pair<std::string, size_t>> geCSceneFileFailures::s_vFailures;

geCSceneFileFailures::geCSceneFileFailures() { ++s_nOpenLoads; }

geCSceneFileFailures::~geCSceneFileFailures() {
  // Only the outermost load's end writes the summary; an inner load that ends first leaves the
  // list in place for it.
  if (--s_nOpenLoads > 0) return;
  for (const auto& [strPath, uFailures] : s_vFailures)
    if (uFailures > 1)
      g_GameLogger.Log(
          " - ERROR! can't open scene/object file '%s' (and %zu more times in this load)\n",
          strPath.c_str(), uFailures - 1);
  s_vFailures.clear();
}

void geCSceneFileFailures::Report(const std::string& strPath) {
  if (s_nOpenLoads > 0) {
    const auto found = std::find_if(s_vFailures.begin(), s_vFailures.end(),
                                    [&](const auto& failure) { return failure.first == strPath; });
    if (found != s_vFailures.end()) {
      // A repeat is only counted: a path that fails 3 times is logged once now and once at the end
      // as "and 2 more times".
      ++found->second;
      return;
    }
    s_vFailures.emplace_back(strPath, 1);
  }
  g_GameLogger.Log(" - ERROR! can't open scene/object file '%s'\n", strPath.c_str());
}
