// Files that replace earlier ones only when written whole.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "FileSizeLimit.h"
#include "FileText.h"
#include "TempDir.h"
#include "zkplatform/ZkReplacingFile.h"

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
    EXPECT_EQ(ReadFileText(dir / "Saves/Profile.xml"), "earlier") << "nothing shows before the commit";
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
