// Files that replace earlier ones only when written whole.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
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

// A user by the ids a process takes: its user, its group and the other groups it is in.
struct User {
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;
};

// The user and group of those names, with the other groups named; empty when one is missing.
std::optional<User> FindUser(const char* userName, const char* groupName,
                             const std::vector<const char*>& others = {}) {
  const passwd* account = getpwnam(userName);
  const group* primary = getgrnam(groupName);
  if (account == nullptr || primary == nullptr) return std::nullopt;
  User found{account->pw_uid, primary->gr_gid, {}};
  for (const char* other : others) {
    const group* entry = getgrnam(other);
    if (entry == nullptr) return std::nullopt;
    found.groups.push_back(entry->gr_gid);
  }
  return found;
}

// Runs `body` in a child process as `user`; the exit status of the child, or 77 when the
// process could not become that user.
int AsUser(const User& user, const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    const bool already = geteuid() == user.uid && getegid() == user.gid;
    if (!already && (setgroups(user.groups.size(), user.groups.data()) != 0 ||
                     setresgid(user.gid, user.gid, user.gid) != 0 ||
                     setresuid(user.uid, user.uid, user.uid) != 0))
      _exit(77);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

// Runs `body` in a child process as a user who is not root (root writes anywhere): nobody when
// the test runs as root, else the test's own user. 77 when no such user could be taken.
int AsAnotherUser(const std::function<bool()>& body) {
  if (geteuid() != 0) return AsUser({geteuid(), getegid(), {}}, body);
  const std::optional<User> nobody = FindUser("nobody", "nogroup");
  return nobody ? AsUser(*nobody, body) : 77;
}

struct stat Status(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status;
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

// A file shared with other users, saved by one who does not own it. Needs root, to hand the
// files to their owners and to become the saver.
class SharedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users and act as one";
    owner = FindUser("daemon", "daemon");
    if (!owner) GTEST_SKIP() << "no user and group daemon to own the shared file";
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  }

  // The shared file in `folder`, made with `mode` and then given to `user` and `group`.
  void Share(const std::string& folder, mode_t folderMode, gid_t folderGroup, uid_t user,
             gid_t group, mode_t mode) {
    dir.Write(folder + "/notes.txt", "earlier text");
    shared = dir / (folder + "/notes.txt");
    ASSERT_EQ(chown((dir / folder).c_str(), owner->uid, folderGroup), 0);
    ASSERT_EQ(chmod((dir / folder).c_str(), folderMode), 0);
    ASSERT_EQ(chown(shared.c_str(), user, group), 0);
    ASSERT_EQ(chmod(shared.c_str(), mode), 0);
    before = Status(shared);
  }

  // The shared file holds `text` and is still the same file: its owner, group and permissions,
  // and nothing left beside it.
  void ExpectTheSameFileWith(const std::string& text) {
    const struct stat after = Status(shared);
    EXPECT_EQ(ReadFileText(shared), text);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Names(shared.substr(0, shared.rfind('/'))), std::set<std::string>{"notes.txt"});
  }

  TempDir dir;
  std::optional<User> owner;
  std::string shared;
  struct stat before {};
};

// A sticky folder (1777) lets no one replace another user's file, but its writable files can be
// written.
TEST_F(SharedFileTest, AnotherUsersWritableFileInAStickyFolderIsSaved) {
  const std::optional<User> saver = FindUser("nobody", "nogroup");
  if (!saver) GTEST_SKIP() << "no user nobody and group nogroup to save as";
  ASSERT_NO_FATAL_FAILURE(Share("public", 01777, 0, owner->uid, owner->gid, 0666));
  const int status = AsUser(*saver, [&] { return Save(shared, "later text"); });
  ASSERT_NE(status, 77) << "could not become nobody";
  EXPECT_EQ(status, 0) << "the save failed";
  ExpectTheSameFileWith("later text");
}

// A file of the group "users" saved by a member who is not its owner stays the owner's and the
// group's: the owner can still write it.
TEST_F(SharedFileTest, AGroupsFileSavedByAnotherMemberKeepsItsOwnerAndGroup) {
  const std::optional<User> member = FindUser("nobody", "nogroup", {"users"});
  if (!member) GTEST_SKIP() << "no user nobody and groups nogroup and users";
  const gid_t users = member->groups[0];
  ASSERT_NO_FATAL_FAILURE(Share("team", 0775, users, owner->uid, users, 0664));
  ASSERT_EQ(AsUser(*member, [&] { return Save(shared, "member's text"); }), 0);
  ExpectTheSameFileWith("member's text");
  EXPECT_EQ(AsUser(*owner, [&] { return Save(shared, "owner's text"); }), 0)
      << "the owner can no longer save their file";
  EXPECT_EQ(ReadFileText(shared), "owner's text");
}

// A file mounted in place of another may not be replaced by a rename; it is written over.
TEST_F(SharedFileTest, AFileMountedInPlaceIsWrittenOver) {
  dir.Write("data/real.cfg", "real text");
  dir.Write("data/mounted.cfg", "hidden text");
  const std::string real = dir / "data/real.cfg", mounted = dir / "data/mounted.cfg";
  const pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(real.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0)
      _exit(77);
    _exit(Save(mounted, "saved text") ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace of its own for this process";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed";
  EXPECT_EQ(ReadFileText(real), "saved text");
  EXPECT_EQ(ReadFileText(mounted), "hidden text");
  EXPECT_EQ(Names(dir / "data"), (std::set<std::string>{"mounted.cfg", "real.cfg"}));
}

// A raw access list (the file system's own layout): the owner's, the group's and the others'
// permissions, with one more user allowed to read and write.
std::string AccessListWithUser(uid_t user) {
  std::string list;
  const auto put = [&list](uint32_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) list += static_cast<char>(value >> (8 * i));
  };
  put(2, 4);  // version
  const uint32_t kAnyone = 0xFFFFFFFF;
  const uint32_t entries[][3] = {{0x01, 6, kAnyone}, {0x02, 6, user}, {0x04, 4, kAnyone},
                                 {0x10, 6, kAnyone}, {0x20, 0, kAnyone}};
  for (const auto& [tag, permissions, id] : entries) {
    put(tag, 2);
    put(permissions, 2);
    put(id, 4);
  }
  return list;
}

std::string AccessListOf(const std::string& path) {
  char list[1024];
  const ssize_t length = getxattr(path.c_str(), "system.posix_acl_access", list, sizeof list);
  return length > 0 ? std::string(list, static_cast<size_t>(length)) : "";
}

// The users an access list names keep their access to the saved file; a file without one gets
// none from its folder's.
TEST(ReplacingFileTest, TheEarlierFilesAccessListIsKept) {
  TempDir dir;
  dir.Write("profile.xml", "earlier");
  const std::string target = dir / "profile.xml";
  const std::string list = AccessListWithUser(geteuid() + 1);
  if (setxattr(target.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0)
    GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
  ASSERT_TRUE(Save(target, "later"));
  EXPECT_EQ(ReadFileText(target), "later");
  EXPECT_EQ(AccessListOf(target), list);

  // A folder whose new files get a list: the earlier file had none, the saved one has none.
  dir.Write("plain.xml", "earlier");
  const std::string plain = dir / "plain.xml";
  const mode_t mode = Permissions(plain);
  ASSERT_EQ(setxattr(dir.Path().c_str(), "system.posix_acl_default", list.data(), list.size(), 0), 0);
  ASSERT_TRUE(Save(plain, "later"));
  EXPECT_EQ(AccessListOf(plain), "");
  EXPECT_EQ(Permissions(plain), mode);
}

TEST(ReplacingFileTest, NothingIsMadeInAMissingFolderOrInPlaceOfAFolder) {
  TempDir dir;
  dir.Write("Objects/keep", "");
  dir.Write("file", "");
  const struct {
    std::string target;
    const char* reason;
  } refused[] = {{dir / "missing\\box.zko", "No such file or directory"},
                 {dir / "file/box.zko", "Not a directory"},
                 {dir / "Objects", "Is a directory"},
                 {"", "Invalid argument"}};
  for (const auto& [target, reason] : refused) {
    SCOPED_TRACE(target);
    ZkReplacingFile file(target.c_str(), "wb");
    EXPECT_EQ(file.Stream(), nullptr);
    EXPECT_EQ(file.Reason(), reason);
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Reason(), reason) << "the reason the file was not made stays";
  }
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"Objects", "file"}));
  EXPECT_EQ(Names(dir / "Objects"), std::set<std::string>{"keep"});
}

// A save that fails part-way says the system's reason: here the disk that is full.
TEST(ReplacingFileTest, AFailedCommitSaysWhy) {
  TempDir dir;
  ZkReplacingFile file((dir / "level.zks").c_str(), "wb");
  {
    const FileSizeLimit disk(16);
    ASSERT_TRUE(Write(file, std::string(1000, 'n')));  // held in the stream's buffer
    EXPECT_EQ(file.Reason(), "");
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(errno, EFBIG);
  }
  EXPECT_EQ(file.Reason(), "File too large");
}

bool IsPipe(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// What `reader` holds up to the end its writers left.
std::string Drain(int reader) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(reader, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(got));
  return text;
}

// A named pipe in the test's folder, and its read end, opened without waiting for a writer.
class ReplacingFilePipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
  }
  void TearDown() override { CloseReader(); }
  void CloseReader() {
    if (reader >= 0) close(reader);
    reader = -1;
  }

  TempDir dir;
  const std::string pipe = dir / "level.zks";
  int reader = -1;
};

// A pipe is the user's way to a program that reads the save: it stays a pipe and gets the bytes,
// whether named, reached through a link, or the process's own (as a shell's ">(reader)" gives).
TEST_F(ReplacingFilePipeTest, IsWrittenIntoAndStaysAPipe) {
  {
    ZkReplacingFile dropped(pipe.c_str(), "wb");
    ASSERT_TRUE(Write(dropped, "never sent"));
  }
  EXPECT_EQ(Drain(reader), "") << "a dropped save sends nothing";
  EXPECT_TRUE(Save(pipe, "saved text"));
  EXPECT_EQ(Drain(reader), "saved text");

  const std::string link = dir / "link.zks";
  ASSERT_EQ(symlink("level.zks", link.c_str()), 0);
  EXPECT_TRUE(Save(link, "through the link"));
  EXPECT_EQ(Drain(reader), "through the link");
  EXPECT_TRUE(IsPipe(pipe));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"level.zks", "link.zks"}));

  int ends[2];
  ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
  EXPECT_TRUE(Save("/proc/self/fd/" + std::to_string(ends[1]), "to our own pipe"));
  close(ends[1]);
  EXPECT_EQ(Drain(ends[0]), "to our own pipe");
  close(ends[0]);
}

// Opening a pipe for writing waits for a reader: a save must not hang on one that no process
// reads, nor end the process when its reader goes.
TEST_F(ReplacingFilePipeTest, ThatNoProcessReadsIsRefusedAtOnce) {
  {
    ZkReplacingFile left(pipe.c_str(), "wb");
    ASSERT_TRUE(Write(left, "nobody hears this"));
    CloseReader();
    EXPECT_FALSE(left.Commit());
    EXPECT_EQ(left.Reason(), "Broken pipe");
  }
  ZkReplacingFile unread(pipe.c_str(), "wb");
  const int error = errno;
  EXPECT_EQ(unread.Stream(), nullptr);
  EXPECT_EQ(error, ENXIO);
  EXPECT_EQ(unread.Reason(), "no process reads the pipe");
  EXPECT_FALSE(unread.Commit());
  EXPECT_TRUE(IsPipe(pipe));
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"level.zks"});
}

// A save larger than a pipe holds waits for its reader instead of failing half sent.
TEST_F(ReplacingFilePipeTest, ASaveLargerThanThePipeHoldsReachesASlowReaderWhole) {
  ASSERT_EQ(fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK), 0);
  std::string text(1 << 20, '\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 / 5);
  std::string received;
  {
    ZkReplacingFile file(pipe.c_str(), "wb");
    ASSERT_TRUE(Write(file, text));
    // Reads until the save's end closes the pipe, or at once when the save never opened it.
    std::thread reading([&] { received = Drain(reader); });
    EXPECT_TRUE(file.Commit()) << file.Reason();
    reading.join();
  }
  EXPECT_EQ(received.size(), text.size());
  EXPECT_TRUE(received == text);
  EXPECT_TRUE(IsPipe(pipe));
}

// A device node takes the bytes as it is: here one that passes over them, made where the test
// may (root only).
TEST(ReplacingFileTest, ADeviceIsWrittenIntoAndStaysADevice) {
  TempDir dir;
  const std::string device = dir / "null";
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
  const int probe = open(device.c_str(), O_WRONLY);
  if (probe < 0) GTEST_SKIP() << "devices cannot be opened here: " << std::strerror(errno);
  close(probe);
  EXPECT_TRUE(Save(device, "passed over"));
  struct stat status {};
  ASSERT_EQ(lstat(device.c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(status.st_rdev, makedev(1, 3));
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"null"});
}

}  // namespace
