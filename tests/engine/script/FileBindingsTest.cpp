// Files, the file system, the page allocator and timers as scripts drive them: loose files and
// archive members of a real virtual file system in the test's own folder, lines read whole,
// reads and writes held to the script's array, and timers on the test clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordingAllocator.h"
#include "ScriptBindingsFixture.h"
#include "TempDir.h"
#include "WorkingFolderScope.h"
#include "ZkzWriter.h"
#include "core/PageAllocator.h"
#include "core/Timer.h"
#include "script/bstr.h"
#include "vfs/VirtualFileSystem.h"
#include "zktest/ZkTestClock.h"

using namespace AngelScript;

namespace {

// Every test gets its own temporary folder, made the working folder, and a virtual file system
// over it. Members are built in declaration order, so the folder exists before `working` enters
// its path, and the allocator exists before `files` takes its address.
class FileBindingsTest : public ScriptBindingsTest {
 protected:
  void SetUp() override {
    ScriptBindingsTest::SetUp();
    // The scripts name files by bare names such as "lines.txt", which `folder.Write` puts in the
    // temporary folder, so every later step depends on this folder being the working one.
    ASSERT_TRUE(working.Entered());
    // The property is a handle, so the engine is given the address of the pointer cell
    // `filesHandle`, not of `files`; scripts read whatever that cell points to.
    ASSERT_GE(script.engine->RegisterGlobalProperty("CVirtualFileSystemInterface@ g_files",
                                                    &filesHandle),
              0);
  }

  // Runs `code`, which opens "name" as `f` first, and returns its uint result.
  UINT OnFile(const std::string& name, const std::string& code) {
    // The name is pasted between quotes into the script's source, so it must hold no quote or
    // backslash. Each call opens the file anew with "rb", so every script starts reading at byte
    // 0.
    return script.Eval<asUINT>("uint", "VFSFile@ f = g_files.OpenNormalFile(\"" + name +
                                           "\", \"rb\");" + code);
  }
  // Does the same as OnFile for scripts whose result is text.
  bstr TextOnFile(const std::string& name, const std::string& code) {
    return script.Eval<bstr>("bstr", "VFSFile@ f = g_files.OpenNormalFile(\"" + name +
                                         "\", \"rb\");" + code);
  }

  TempDir folder;
  WorkingFolderScope working{folder.Path()};
  CRecordingAllocator allocator;
  CVirtualFileSystem files{&log, &allocator, nullptr};
  // This is the cell that g_files reads; it lives as long as the fixture, and so outlasts every
  // script the test runs.
  CVirtualFileSystemInterface* filesHandle = &files;
};

TEST_F(FileBindingsTest, LinesComeWholeWhateverTheirEndingAndLength) {
  const std::string longLine(10000, 'x');
  folder.Write("lines.txt", "first\nsecond\r\n" + longLine + "\nlast");
  struct Case {
    const char* what;
    std::string code;  // after `f` is open
    bstr expected;
  };
  // "second\r\n" comes back as "second\n": a CR-LF ending arrives as a single LF. The unterminated
  // "last" comes back without a newline, and a read at the end of the file gives an empty string.
  const Case cases[] = {
      {"LF", "return f.Gets();", "first\n"},
      {"CR-LF", "f.Gets(); return f.Gets();", "second\n"},
      {"10 000 characters", "f.Gets(); f.Gets(); return f.Gets();", longLine + "\n"},
      {"unterminated", "f.Gets(); f.Gets(); f.Gets(); return f.Gets();", "last"},
      {"at the end", "f.Gets(); f.Gets(); f.Gets(); f.Gets(); return f.Gets();", ""},
  };
  // Each case reopens the file, so the `Gets()` calls before `return` only step past the earlier
  // lines.
  for (const Case& c : cases)
    EXPECT_EQ(TextOnFile("lines.txt", c.code + ""), c.expected) << c.what;
  // After the first line, `Getc` gives the first byte of the next line, 's' of "second", so no
  // byte is lost between the two calls.
  EXPECT_EQ(OnFile("lines.txt", "f.Gets(); return f.Getc();"), unsigned('s'));
}

// A NUL byte is part of its line: the line keeps its tail and the next line stays its own, also
// where the NUL falls on the edge of a piece the line is read in.
TEST_F(FileBindingsTest, LinesKeepTheirNulBytes) {
  using namespace std::string_literals;
  // The line is 300 bytes with NULs at indices 254 and 255, and it must come back with all 300
  // bytes and its newline.
  std::string longLine(300, 'y');
  longLine[254] = '\0';
  longLine[255] = '\0';
  // The `s` literals keep the embedded NULs, which a plain C string would cut off. The file ends
  // with a NUL that has no newline after it.
  folder.Write("nul.txt", "nul\0inside\n"s + longLine + "\nnext\n\0"s);
  const struct {
    const char* what;
    std::string code;
    bstr expected;
  } cases[] = {
      {"NUL inside", "return f.Gets();", "nul\0inside\n"s},
      {"NUL on a piece edge", "f.Gets(); return f.Gets();", longLine + "\n"},
      {"the line after", "f.Gets(); f.Gets(); return f.Gets();", "next\n"},
      {"a lone NUL", "f.Gets(); f.Gets(); f.Gets(); return f.Gets();", "\0"s},
  };
  for (const auto& c : cases) EXPECT_EQ(TextOnFile("nul.txt", c.code), c.expected) << c.what;
}

TEST_F(FileBindingsTest, SeekTakesAnOffsetAndAnOrigin) {
  folder.Write("digits.txt", "0123456789");
  struct Case {
    const char* seek;
    UINT expected;  // the byte read next
  };
  // Origin 0 counts from the start, 1 from the current place and 2 from the end. For example, 2
  // then +4 lands on '6', and -2 from the end of 10 bytes lands on '8'.
  const Case cases[] = {{"f.Seek(3, 0);", '3'}, {"f.Seek(2, 0); f.Seek(4, 1);", '6'},
                        {"f.Seek(-2, 2);", '8'}};
  for (const Case& c : cases)
    EXPECT_EQ(OnFile("digits.txt", std::string(c.seek) + "return f.Getc();"), c.expected) << c.seek;
  EXPECT_EQ(OnFile("digits.txt", "f.Seek(-2, 2); return f.Tell();"), 8u);
}

TEST_F(FileBindingsTest, ReadsAndWritesStayInsideTheScriptsArray) {
  folder.Write("data.bin", "abcdefgh");
  // With size 2 and count 3, the read fills six bytes "abcdef", so `b[5]` is 'f', and it returns
  // 3, the number of items and not of bytes.
  EXPECT_EQ(OnFile("data.bin", "array<uint8> b(8); uint n = f.Read(b, 2, 3);"
                               "return n * 1000 + b[0] * 0 + b[5];"),
            3u * 1000 + 'f');
  // Size × count past the array (also where the product overflows 32 bits) stops the script.
  for (const char* call : {"f.Read(b, 3, 3);", "f.Read(b, 0x10000, 0x10000);", "f.Read(null, 1, 1);",
                           "f.Write(b, 1, 9);"}) {
    // Each call runs in its own script with a fresh file and an 8-byte array. 3 × 3 = 9 and 1 × 9
    // = 9 both exceed 8 bytes, and 0x10000 × 0x10000 = 2^32 would wrap to 0 in 32 bits.
    EXPECT_EQ(script.Run(std::string("VFSFile@ f = g_files.OpenNormalFile(\"data.bin\", \"rb\");"
                                     "array<uint8> b(8);") +
                         call),
              asEXECUTION_EXCEPTION)
        << call;
    EXPECT_EQ(script.Exception(), "Array Shorter Than Its Count") << call;
  }
  // Size 0 into an empty array is 0 bytes: no exception, and 0 items are read.
  EXPECT_EQ(OnFile("data.bin", "array<uint8> b; return f.Read(b, 0, 5);"), 0u);
}

TEST_F(FileBindingsTest, MembersHandOutCopiesAndRefuseWrites) {
  ZkzWriter().Add("member.txt", "packed").Write(folder / "disk.zkz");
  folder.Write("loose.txt", "loose");
  // The test expects `AddVirtualDisk` to return 0 for the archive written just above.
  EXPECT_EQ(script.Eval<asUINT>("uint",
                                "return g_files.AddVirtualDisk(\"disk.zkz\", 0, 0, 0, \"\");"),
            0u);
  // "packed": six bytes from 'p'; the script's copy changes nothing of the member.
  EXPECT_EQ(OnFile("member.txt", "array<uint8>@ b = f.GetFileBuffer(); uint first = b[0]; b[0] = 0;"
                                 "return b.length() * 1000 + first;"),
            6u * 1000 + 'p');
  // The second `GetFileBuffer` still starts with 'p', so every call hands out a fresh copy of the
  // member's bytes.
  EXPECT_EQ(OnFile("member.txt", "array<uint8>@ b = f.GetFileBuffer(); b[0] = 0;"
                                 "return f.GetFileBuffer()[0];"),
            unsigned('p'));
  EXPECT_EQ(TextOnFile("member.txt", "return f.GetFileName();"), "member.txt");
  // A write to an archive member stores 0 items.
  EXPECT_EQ(OnFile("member.txt", "array<uint8> b = {1, 2}; return f.Write(b, 1, 2);"), 0u);
  // A loose file gives a null buffer, while a member gives its bytes.
  EXPECT_EQ(OnFile("loose.txt", "return f.GetFileBuffer() is null ? 1 : 0;"), 1u);
  EXPECT_EQ(OnFile("member.txt", "return f.GetFileSource();"), UINT(VFS_SOURCE_ARCHIVE));
  // A missing file gives a null handle rather than an exception.
  EXPECT_EQ(script.Eval<void*>("VFSFile@", "return g_files.OpenNormalFile(\"absent.txt\", \"rb\");"),
            nullptr);
  EXPECT_EQ(script.Eval<asUINT>("uint", "return g_files.LocateNormalFile(\"absent.txt\");"),
            VFS_NOT_FOUND);
}

TEST_F(FileBindingsTest, TheAllocatorHandsOutBlocksScriptsGiveBack) {
  std::unique_ptr<CPageAllocator> page(CPageAllocator::Create(&log, 4096, 16, nullptr));
  ASSERT_NE(page, nullptr);
  ZKAllocatorInterface* handle = page.get();
  ASSERT_GE(script.engine->RegisterGlobalProperty("ZKAllocatorInterface@ g_memory", &handle), 0);
  // The first `DeleteMemory` of a block returns 1 and a second one returns 0, so first × 10 +
  // second is 10.
  EXPECT_EQ(script.Eval<asUINT>("uint", "VoidPtr p = g_memory.AllocateMemory(64);"
                                        "uint first = g_memory.DeleteMemory(p);"
                                        "return first * 10 + g_memory.DeleteMemory(p);"),
            10u);
  // A request of 100000 bytes comes back as the empty `VoidPtr`.
  EXPECT_EQ(script.Eval<asUINT>("uint", "VoidPtr p = g_memory.AllocateMemory(100000);"
                                        "return p == VoidPtr() ? 1 : 0;"),
            1u);
}

TEST_F(FileBindingsTest, TimersRunApartOnTheClock) {
  // The clock is set to manual before the timers are built, so both timers start from the reading
  // 1'000'000.
  ZkTestClockSetManual(1'000'000);
  CTimer first, second;
  CTimerInterface* handles[2] = {&first, &second};
  ASSERT_GE(script.engine->RegisterGlobalProperty("CTimerInterface@ g_first", &handles[0]), 0);
  ASSERT_GE(script.engine->RegisterGlobalProperty("CTimerInterface@ g_second", &handles[1]), 0);
  ZkTestClockAdvance(500'000);
  // The landed timer counts a pause from its last reading.
  EXPECT_EQ(script.Eval<asUINT>("uint", "g_second.GetTime(); g_second.Pause();"
                                        "return g_second.IsPaused();"),
            1u);
  ZkTestClockAdvance(1'500'000);
  // `g_first` has seen 500'000 + 1'500'000 units since it was built and reads 2.0. `g_second` was
  // paused after the first 500'000 and still reads 0.5.
  EXPECT_FLOAT_EQ(script.Eval<float>("float", "return g_first.GetTime();"), 2.0f);
  EXPECT_FLOAT_EQ(script.Eval<float>("float", "return g_second.GetTime();"), 0.5f);
  // After `Reset`, `g_first` starts from 0 on a clock that is not moving, and the resumed
  // `g_second` keeps its 0.5, so the sum is 0.5.
  EXPECT_FLOAT_EQ(script.Eval<float>("float", "g_first.Reset(); g_second.Resume();"
                                              "return g_first.GetTime() + g_second.GetTime();"),
                  0.5f);
  EXPECT_FLOAT_EQ(script.Eval<float>("float", "return g_first.GetTickingPerSecond();"), 1000.0f);
  // This puts the clock back to real time so later tests do not run on the manual one.
  ZkTestClockSetReal();
}

}  // namespace
