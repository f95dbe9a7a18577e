// The scripts as a newcomer first runs them: --help answered at once, and scripts/deps saying
// what it does. The tools they would call (apt-get, dpkg-query, sudo, cmake, ctest) are stand-ins
// that write down each call, so nothing is installed or built.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>

#include "FileText.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"

namespace {

// A tool that writes its name and arguments to calls.log. dpkg-query reports every package
// installed but those ZK_MISSING names; cmake and ctest fail, as nothing is to be built or run.
constexpr const char* kStandIns[][2] = {
    {"dpkg-query",
     "case \" $ZK_MISSING \" in *\" $3 \"*) echo 'unknown ok not-installed' ;;"
     " *) echo 'install ok installed' ;; esac"},
    {"apt-get", "exit 0"},
    {"sudo", "exec \"$@\""},
    {"cmake", "exit 3"},
    {"ctest", "exit 3"},
};

class ScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, body] : kStandIns) {
      const std::string relative = "bin/" + std::string(name);
      const std::string record = "echo \"" + std::string(name) + " $*\" >>'" + Calls() + "'";
      m_folder.Write(relative, "#!/bin/sh\n" + record + "\n" + body + "\n");
      ASSERT_EQ(chmod((m_folder / relative).c_str(), 0755), 0);
    }
    m_environment.Set("PATH", (m_folder / "bin") + ":" + std::getenv("PATH"));
    m_environment.Set("ZK_BUILD_DIR", m_folder / "build");
    m_environment.Set("DISPLAY", std::nullopt);
    m_environment.Set("WAYLAND_DISPLAY", std::nullopt);
  }

  std::string Calls() const { return m_folder / "calls.log"; }

  // Runs `command` in the source tree; sets `output` to what it printed, both streams.
  int Run(const std::string& command, std::string& output) {
    const std::string file = m_folder / "output.txt";
    const int status =
        std::system(("cd '" ZK_SOURCE_TREE "' && " + command + " >'" + file + "' 2>&1").c_str());
    output = ReadFileText(file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempDir m_folder;
  ScopedEnvironment m_environment;
};

class HelpTest : public ScriptsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HelpTest, IsAnsweredAtOnceWithTheScriptsUsage) {
  const std::string command = GetParam();
  const std::string script = command.substr(0, command.find(' '));
  std::string output;
  EXPECT_EQ(Run(command, output), 0) << output;
  EXPECT_EQ(output.rfind("Usage: " + script, 0), 0u) << output;
  EXPECT_EQ(ReadFileText(Calls()), "") << "nothing is installed, built or run";
}

// The command's letters and digits: "scripts/play -h" is scriptsplayh.
std::string CaseName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name;
  for (const char* c = info.param; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, HelpTest,
                         ::testing::Values("scripts/play --help", "scripts/play -h",
                                           "scripts/play --demo --help", "scripts/test --help",
                                           "scripts/test -R Paths -h", "scripts/build --help",
                                           "scripts/deps -h", "scripts/fuzz --help",
                                           "scripts/fuzz all 60 -h"),
                         CaseName);

// A mistyped argument that the script, or the tool it hands it to, would pass over in silence
// is refused before anything is installed or built.
struct Refusal {
  const char* command;
  const char* message;
};
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.command; }

class RefusalTest : public ScriptsTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, IsSaidAtOnceWithTheArgument) {
  std::string output;
  EXPECT_EQ(Run(GetParam().command, output), 2) << output;
  // The script's own line and nothing else: no tool's complaint about the argument before it.
  EXPECT_EQ(output.rfind(GetParam().message, 0), 0u) << output;
  EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;
  EXPECT_EQ(ReadFileText(Calls()), "") << "nothing is installed, built or run";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RefusalTest,
    ::testing::Values(
        Refusal{"scripts/play --demoo", "scripts/play: unknown argument '--demoo': it takes --demo"},
        Refusal{"scripts/play level2", "scripts/play: unknown argument 'level2'"},
        Refusal{"scripts/test --sanitise=address",
                "scripts/test: unknown option --sanitise=address: the sanitizers are "
                "--sanitize=address and --sanitize=thread"},
        Refusal{"scripts/test -R Scene --sanitize=memory",
                "scripts/test: --sanitize takes address or thread, not 'memory'"},
        Refusal{"scripts/test --santize=address",
                "scripts/test: unknown option --santize=address: the sanitizers are"},
        Refusal{"scripts/test -R Scene --Sanitize=address",
                "scripts/test: unknown option --Sanitize=address: the sanitizers are"},
        Refusal{"scripts/test --output-on-failur",
                "scripts/test: unknown option --output-on-failur (scripts/test --help)\n"},
        Refusal{"scripts/test --tests-regex=Paths",
                "scripts/test: unknown option --tests-regex=Paths (scripts/test --help)\n"},
        Refusal{"scripts/test Paths",
                "scripts/test: unknown argument 'Paths': to run the tests whose names match it, "
                "give -R Paths"},
        Refusal{"scripts/test -j 2 -R", "scripts/test: -R needs a value"},
        Refusal{"scripts/build --hlep",
                "scripts/build: unknown option --hlep: it takes TARGET names and --help"},
        Refusal{"scripts/build play -j4", "scripts/build: unknown option -j4"},
        Refusal{"scripts/deps --x", "scripts/deps: unknown argument '--x': it takes only --help"},
        Refusal{"scripts/deps ccache", "scripts/deps: unknown argument 'ccache'"},
        Refusal{"scripts/fuzz lwo_fuzz sixty",
                "scripts/fuzz: SECONDS is 'sixty', not a whole number above 0"},
        Refusal{"scripts/fuzz lwo_fuzz 0", "scripts/fuzz: SECONDS is '0'"},
        Refusal{"scripts/fuzz lwo_fuzz 60 all", "scripts/fuzz: too many arguments: lwo_fuzz 60 all"},
        Refusal{"ZK_FUZZ_TIMEOUT=ten scripts/fuzz lwo_fuzz 60",
                "scripts/fuzz: ZK_FUZZ_TIMEOUT is 'ten'"},
        Refusal{"scripts/fuzz --x",
                "scripts/fuzz: unknown option --x: it takes TARGET, SECONDS, --list and --help "
                "(scripts/fuzz --help)\n"},
        Refusal{"scripts/fuzz -list", "scripts/fuzz: unknown option -list: it takes"},
        Refusal{"scripts/fuzz lwo_fuzz 60 --verbose", "scripts/fuzz: unknown option --verbose"},
        Refusal{"scripts/fuzz --list --x", "scripts/fuzz: unknown option --x"},
        Refusal{"scripts/fuzz --list lwo_fuzz",
                "scripts/fuzz: --list takes no other argument: --list lwo_fuzz"},
        Refusal{"scripts/fuzz lwo_fuzz --list", "scripts/fuzz: --list takes no other argument"},
        Refusal{"scripts/fuzz no_such_fuzz",
                "scripts/fuzz: no target no_such_fuzz (scripts/fuzz --list)"},
        Refusal{"scripts/fuzz lwo_fuzz -5", "scripts/fuzz: SECONDS is '-5'"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
      return CaseName({info.param.command, info.index});
    });

// --sanitize after CTest's arguments is the script's own; a sanitizer run of a few named test
// programs builds, beside them, the library it preloads.
TEST_F(ScriptsTest, SanitizerRunOfNamedProgramsTakesTheOptionAnywhereAndBuildsItsPreload) {
  m_folder.Write("bin/cmake", "#!/bin/sh\necho \"cmake $*\" >>'" + Calls() + "'\nexit 0\n");
  ASSERT_EQ(chmod((m_folder / "bin/cmake").c_str(), 0755), 0);
  m_folder.Write("build/bin/.made", "");
  m_environment.Set("ZK_TEST_TARGETS", "engine_scene_tests");
  std::string output;
  EXPECT_EQ(Run("scripts/test -R Scene --sanitize=address", output), 3) << output;  // ctest's
  const std::string calls = ReadFileText(Calls());
  EXPECT_NE(calls.find("-DZK_SANITIZE=address"), std::string::npos) << calls;
  EXPECT_NE(calls.find("--target engine_scene_tests zkkeepgraphicsloaded\n"), std::string::npos)
      << calls;
  const size_t ctest = calls.find("ctest ");
  ASSERT_NE(ctest, std::string::npos) << calls;
  EXPECT_NE(calls.find("-R Scene", ctest), std::string::npos) << calls;
  EXPECT_EQ(calls.find("--sanitize", ctest), std::string::npos) << calls;
}

// CTest's own options reach it as they were given, values and all: a value that begins with a
// dash, "-h" too, is the option's, not a call for help.
TEST_F(ScriptsTest, CTestOptionsPassThroughToCTest) {
  m_folder.Write("bin/cmake", "#!/bin/sh\necho \"cmake $*\" >>'" + Calls() + "'\nexit 0\n");
  ASSERT_EQ(chmod((m_folder / "bin/cmake").c_str(), 0755), 0);
  const std::string given =
      "-R Paths -E -slow -L -h -j3 --parallel 2 -LE long --repeat until-fail:2 -V -N "
      "--show-only=json-v1 --no-tests=error --output-on-failure --timeout 60";
  std::string output;
  EXPECT_EQ(Run("scripts/test " + given, output), 3) << output;  // ctest's
  const std::string calls = ReadFileText(Calls());
  const size_t ctest = calls.find("ctest --test-dir ");
  ASSERT_NE(ctest, std::string::npos) << calls;
  EXPECT_NE(calls.find(" " + given + "\n", ctest), std::string::npos) << calls;
}

// scripts/play keeps the platform's echo of each command of its session off the terminal, but
// not the lines the game refused, nor the reason it could not read the session. The game here is
// a stand-in that prints what the platform would.
TEST_F(ScriptsTest, PlayShowsTheSessionLinesTheGameRefused) {
  m_folder.Write("bin/cmake", "#!/bin/sh\nexit 0\n");
  ASSERT_EQ(chmod((m_folder / "bin/cmake").c_str(), 0755), 0);
  m_folder.Write("build/bin/cpelto",
                 "#!/bin/sh\n"
                 "echo 'zk-commands: tap 17' >&2\n"
                 "echo 'zk-commands: tap 999 refused: no key has that code' >&2\n"
                 "echo 'zk-commands: cannot read /none: No such file' >&2\n"
                 "echo 'the game speaks' >&2\n");
  ASSERT_EQ(chmod((m_folder / "build/bin/cpelto").c_str(), 0755), 0);
  m_environment.Set("XDG_RUNTIME_DIR", m_folder.Path());
  std::string output;
  EXPECT_EQ(Run("scripts/play", output), 1) << output;  // the session reached nothing
  for (const char* shown : {"zk-commands: tap 999 refused: no key has that code\n",
                            "zk-commands: cannot read /none: No such file\n", "the game speaks\n"})
    EXPECT_NE(output.find(shown), std::string::npos) << shown << " in\n" << output;
  EXPECT_EQ(output.find("zk-commands: tap 17\n"), std::string::npos) << output;
}

TEST_F(ScriptsTest, DepsSaysThatEverythingIsInstalled) {
  std::string output;
  ASSERT_EQ(Run("scripts/deps", output), 0) << output;
  EXPECT_EQ(output.rfind("deps: all ", 0), 0u) << output;
  EXPECT_NE(output.find(" packages of scripts/packages are installed.\n"), std::string::npos)
      << output;
  EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;
  EXPECT_EQ(ReadFileText(Calls()).find("apt-get"), std::string::npos);
}

TEST_F(ScriptsTest, DepsSaysEachStepOfAnInstall) {
  m_environment.Set("ZK_MISSING", "ccache libgtest-dev");
  std::string output;
  ASSERT_EQ(Run("scripts/deps", output), 0) << output;
  const char* steps[] = {"are missing: ccache libgtest-dev\n", "(apt-get update)",
                         "(apt-get install)", "deps: installed ccache libgtest-dev.\n"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t found = output.find(step, at);
    ASSERT_NE(found, std::string::npos) << step << " after " << at << " in " << output;
    at = found;
  }
  const std::string calls = ReadFileText(Calls());
  EXPECT_NE(calls.find("apt-get update -qq\n"), std::string::npos) << calls;
  EXPECT_NE(calls.find("apt-get install -y -qq --no-install-recommends ccache libgtest-dev\n"),
            std::string::npos)
      << calls;
}

}  // namespace
