// Files that replace earlier ones only when written whole.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "FileText.h"
#include "TempDir.h"
#include "zkplatform/ZkReplacingFile.h"

namespace {

// While set, every wait for data to reach the disk and every rename of the process, in order
// ("synced PATH", "rename FROM TO").
std::vector<std::string>* g_fileCalls = nullptr;

std::string PathOfDescriptor(int descriptor) {
  char path[4096];
  const ssize_t length =
      readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), path, sizeof path);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : "?";
}

}  // namespace

// The C library's own calls, recorded on their way: the platform library finds these first.
extern "C" int fsync(int descriptor) {
  static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  if (g_fileCalls) g_fileCalls->push_back("synced " + PathOfDescriptor(descriptor));
  return real(descriptor);
}

extern "C" int fdatasync(int descriptor) {
  static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
  if (g_fileCalls) g_fileCalls->push_back("synced " + PathOfDescriptor(descriptor));
  return real(descriptor);
}

extern "C" int sync_file_range(int descriptor, off64_t offset, off64_t count, unsigned flags) {
  static const auto real = reinterpret_cast<int (*)(int, off64_t, off64_t, unsigned)>(
      dlsym(RTLD_NEXT, "sync_file_range"));
  // Only a write that is waited for puts the data on the disk.
  constexpr unsigned kWaited = SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
  if (g_fileCalls && (flags & kWaited) == kWaited)
    g_fileCalls->push_back("synced " + PathOfDescriptor(descriptor));
  return real(descriptor, offset, count, flags);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto real =
      reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
  if (g_fileCalls) g_fileCalls->push_back(std::string("rename ") + from + " " + to);
  return real(from, to);
}

namespace {

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

bool Write(ZkReplacingFile& file, const std::string& text) {
  return file.Stream() != nullptr &&
         std::fwrite(text.data(), 1, text.size(), file.Stream()) == text.size();
}

TEST(ReplacingFileTest, ACommittedFileTakesThePlaceOfTheOneNamedInAnyCase) {
  TempDir dir;
  dir.Write("Saves/Profile.xml", "earlier");
  {
    ZkReplacingFile file((dir.Path() + "/SAVES\\profile.XML").c_str(), "w");
    ASSERT_TRUE(Write(file, "later text"));
    EXPECT_EQ(ReadFileText(dir / "Saves/Profile.xml"), "earlier")
        << "nothing shows before the commit";
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ(ReadFileText(dir / "Saves/Profile.xml"), "later text");
  EXPECT_EQ(Names(dir / "Saves"), std::set<std::string>{"Profile.xml"});

  // A new file keeps the case it was given.
  {
    ZkReplacingFile file((dir.Path() + "/saves\\New.dat").c_str(), "wb");
    ASSERT_TRUE(Write(file, "new"));
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ(Names(dir / "Saves"), (std::set<std::string>{"New.dat", "Profile.xml"}));
}

TEST(ReplacingFileTest, AFailedOrDroppedWriteLeavesTheEarlierFileAndNothingElse) {
  TempDir dir;
  const std::string earlier(100, 'e');
  dir.Write("level.zks", earlier);
  const std::string target = dir / "level.zks";
  {
    ZkReplacingFile dropped(target.c_str(), "wb");
    ASSERT_TRUE(Write(dropped, "never kept"));
  }
  EXPECT_EQ(ReadFileText(target), earlier);
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"level.zks"});

  {
    ZkReplacingFile full(target.c_str(), "wb");
    ASSERT_NE(full.Stream(), nullptr);
    const FileSizeLimit disk(16);
    std::fwrite(std::string(64 * 1024, 'n').data(), 1, 64 * 1024, full.Stream());
    EXPECT_FALSE(full.Commit());
  }
  EXPECT_EQ(ReadFileText(target), earlier);
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"level.zks"});
}

// Two meshes of one name save one object file twice in one scene save: the later one is kept.
TEST(ReplacingFileTest, TwoFilesForOneTargetFinishedTogetherCommitInTurn) {
  TempDir dir;
  const std::string target = dir / "box.zko";
  ZkReplacingFile first(target.c_str(), "wb"), second(target.c_str(), "wb");
  ASSERT_TRUE(Write(first, "first"));
  ASSERT_TRUE(Write(second, "second"));
  EXPECT_TRUE(first.Finish());
  EXPECT_TRUE(second.Finish());
  EXPECT_EQ(Names(dir.Path()).size(), 2u) << "both wait beside the target";
  EXPECT_TRUE(first.Commit());
  EXPECT_TRUE(second.Commit());
  EXPECT_EQ(ReadFileText(target), "second");
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"box.zko"});
}

// Saves a file of `text` to `path`: true when it was committed.
bool Save(const std::string& path, const std::string& text) {
  ZkReplacingFile file(path.c_str(), "wb");
  return Write(file, text) && file.Commit();
}

mode_t Permissions(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// A private file stays private, a program stays runnable.
TEST(ReplacingFileTest, TheEarlierFilesPermissionsAreKept) {
  TempDir dir;
  for (mode_t mode : {0600, 0640, 0755, 0444 | 0200}) {
    SCOPED_TRACE(mode);
    const std::string target = dir / "profile.xml";
    dir.Write("profile.xml", "earlier");
    ASSERT_EQ(chmod(target.c_str(), mode), 0);
    ASSERT_TRUE(Save(target, "later"));
    EXPECT_EQ(ReadFileText(target), "later");
    EXPECT_EQ(Permissions(target), mode);
  }
}

// A save through a link writes the file the link leads to, and the link stays a link.
TEST(ReplacingFileTest, ASaveThroughALinkWritesTheFileItLeadsTo) {
  TempDir dir;
  dir.Write("real/level.zks", "earlier");
  dir.Write("Scenes/keep", "");
  const std::string link = dir / "Scenes/level.zks";
  ASSERT_EQ(symlink("../real/level.zks", link.c_str()), 0);
  ASSERT_TRUE(Save(dir / "SCENES\\Level.zks", "later"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileText(dir / "real/level.zks"), "later");
  EXPECT_EQ(Names(dir / "real"), std::set<std::string>{"level.zks"});
  EXPECT_EQ(Names(dir / "Scenes"), (std::set<std::string>{"keep", "level.zks"}));

  // A link that leads to no file yet makes the file there; a loop of links makes nothing.
  const std::string ahead = dir / "Scenes/new.zks";
  ASSERT_EQ(symlink(std::string(dir / "real/new.zks").c_str(), ahead.c_str()), 0);
  ASSERT_TRUE(Save(ahead, "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(ahead));
  EXPECT_EQ(ReadFileText(dir / "real/new.zks"), "new");
  const std::string loop = dir / "Scenes/loop.zks";
  ASSERT_EQ(symlink("loop.zks", loop.c_str()), 0);
  ZkReplacingFile looped(loop.c_str(), "wb");
  EXPECT_EQ(looped.Stream(), nullptr);
  EXPECT_FALSE(looped.Commit());
  EXPECT_EQ(Names(dir / "Scenes"),
            (std::set<std::string>{"keep", "level.zks", "loop.zks", "new.zks"}));
}

// Every name of a file of several names sees the save.
TEST(ReplacingFileTest, AFileOfSeveralNamesIsWrittenForAllOfThem) {
  TempDir dir;
  dir.Write("a.cfg", "earlier text");
  ASSERT_EQ(link((dir / "a.cfg").c_str(), (dir / "b.cfg").c_str()), 0);
  ASSERT_TRUE(Save(dir / "a.cfg", "later"));
  EXPECT_EQ(ReadFileText(dir / "a.cfg"), "later");
  EXPECT_EQ(ReadFileText(dir / "b.cfg"), "later");
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"a.cfg", "b.cfg"}));
  // A dropped save leaves both as they were.
  {
    ZkReplacingFile dropped((dir / "b.cfg").c_str(), "wb");
    ASSERT_TRUE(Write(dropped, "never kept"));
  }
  EXPECT_EQ(ReadFileText(dir / "a.cfg"), "later");
}

// The new file's bytes are on the disk before it takes the earlier one's name, so that a crash
// between the two cannot leave an empty file under that name.
TEST(ReplacingFileTest, TheNewFileIsFlushedBeforeItTakesTheName) {
  TempDir dir;
  dir.Write("level.zks", "earlier");
  const std::string target = std::filesystem::canonical(dir / "level.zks");
  std::vector<std::string> calls;
  std::string temporary;
  {
    ZkReplacingFile file(target.c_str(), "wb");
    ASSERT_TRUE(Write(file, "later"));
    temporary = PathOfDescriptor(fileno(file.Stream()));
    g_fileCalls = &calls;
    EXPECT_TRUE(file.Commit());
    g_fileCalls = nullptr;
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"synced " + temporary,
                                             "rename " + temporary + " " + target}));
  EXPECT_EQ(ReadFileText(target), "later");
}

// Runs `body` in a child process as a user who is not root (root writes anywhere); the exit
// status of the child, or 77 when no such user could be taken.
int AsAnotherUser(const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 &&
        (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
      _exit(77);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

// A writable file in a folder its user may not add files to is written in place.
TEST(ReplacingFileTest, AFolderThatRefusesNewFilesHasItsFilesWrittenInPlace) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  dir.Write("locked/profile.xml", "earlier text");
  const std::string folder = dir / "locked", target = dir / "locked/profile.xml";
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  ASSERT_EQ(chmod(target.c_str(), 0666), 0);
  const int status = AsAnotherUser([&] {
    if (access(folder.c_str(), W_OK) == 0) _exit(77);  // this user may write there after all
    {
      ZkReplacingFile dropped(target.c_str(), "w");
      if (!Write(dropped, "never kept")) return false;
    }
    if (ReadFileText(target) != "earlier text" || !Save(target, "later")) return false;
    ZkReplacingFile missing((folder + "/new.xml").c_str(), "w");  // nothing to write over
    return missing.Stream() == nullptr && !missing.Commit();
  });
  chmod(folder.c_str(), 0755);
  if (status == 77) GTEST_SKIP() << "no user for whom a folder can be made unwritable";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFileText(target), "later");
  EXPECT_EQ(Permissions(target), 0666u);
  EXPECT_EQ(Names(folder), std::set<std::string>{"profile.xml"});
}

TEST(ReplacingFileTest, NothingIsMadeInAMissingFolderOrInPlaceOfAFolder) {
  TempDir dir;
  dir.Write("Objects/keep", "");
  for (const std::string& target : {dir / "missing\\box.zko", dir / "Objects", std::string()}) {
    SCOPED_TRACE(target);
    ZkReplacingFile file(target.c_str(), "wb");
    EXPECT_EQ(file.Stream(), nullptr);
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"Objects"});
  EXPECT_EQ(Names(dir / "Objects"), std::set<std::string>{"keep"});
}

}  // namespace
