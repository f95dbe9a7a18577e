#pragma once
// Assembles test shaders; a failure shows the assembler's messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "D3DTestDevice.h"

inline std::vector<DWORD> AssembleOrFail(const std::string& source) {
  std::string messages;
  std::vector<DWORD> tokens = AssembleD3DShader(source, &messages);
  EXPECT_FALSE(tokens.empty()) << messages << source;
  return tokens;
}
