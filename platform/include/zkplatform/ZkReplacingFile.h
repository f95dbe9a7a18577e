#pragma once
// A file that takes the place of an earlier one only once it is written whole. Saves that can
// fail part-way (a scene whose third object is refused, a full disk) write into a new file
// beside the target; the earlier file stays exactly as it was until Commit has written the new
// one's data to the disk and puts it in its place in one step (so a crash leaves one or the
// other under the name, never an empty file), and a save that is dropped leaves nothing behind. The
// new file takes the earlier one's owner, group, access list and permissions; a target that is a
// symbolic link is the file the link leads to. A save never takes access away from anyone who
// had it: where the new file cannot take all of those (another user's file, a group the saver is
// not in), where the folder refuses new files, for a file of several names (hard links), and
// where the name may not be replaced at Commit (another user's file in a sticky folder, a file
// mounted in place), Commit writes the target over in place instead, after taking room for it,
// so that a full disk leaves it whole. A pipe or a device is never replaced: it keeps no earlier
// bytes and its name is the user's way to it, so Commit writes the new bytes into it as they are
// (a dropped save writes nothing). A pipe that no process reads is refused at once rather than
// waiting for a reader, which could hang the save forever.
#include <cstdio>
#include <string>

struct stat;

#include "zkplatform/ZkApi.h"

// A path of this file system, taken as it stands rather than mapped as a Windows path: the
// build's tools name their outputs so.
struct ZkNativePath {
  std::string path;
};

class ZKAPI_CPP ZkReplacingFile {
 public:
  // Creates the new file beside `windowsPath` (mapped as ZkFileOpen maps it) with the fopen
  // `mode` ("w", "wb", "w+b"). Nothing is created when the folder does not exist, or when the
  // target is a folder, a file that may not be written or a pipe that no process reads.
  ZkReplacingFile(const char* windowsPath, const char* mode);
  ZkReplacingFile(const ZkNativePath& path, const char* mode);
  // A file that was not committed is deleted.
  ~ZkReplacingFile();
  ZkReplacingFile(const ZkReplacingFile&) = delete;
  ZkReplacingFile& operator=(const ZkReplacingFile&) = delete;

  // The stream to write into; null when the new file could not be created.
  FILE* Stream() const { return m_stream; }
  // Closes the stream and keeps the new file beside the target, so that several files can be
  // written before any of them takes its place. True when every write and the close succeeded.
  bool Finish();
  // Finishes the file when that is still to do, writes its data to the disk and puts it in
  // place of the target. False, with the target untouched and the new file deleted, when a
  // write, the close, the disk or the move failed.
  bool Commit();
  // Why the file could not be created or committed: the system's reason for the call that
  // failed ("No such file or directory"), or "no process reads the pipe". Empty while nothing
  // failed. errno holds the same error after a failed construction or Commit.
  std::string Reason() const;

 private:
  void Open(const std::string& path, const char* mode);
  bool OpenBeside(const char* mode, const struct stat* earlier);
  void OpenInPlace();
  void OpenInto(const std::string& path, bool pipe);
  void Discard();

  FILE* m_stream = nullptr;
  std::string m_target;     // the file itself, links followed
  std::string m_temporary;  // the new file beside it; empty when written in place
  bool m_inPlace = false;   // the stream is an unnamed file written over the target at Commit
  int m_special = -1;       // the pipe or device written into at Commit, open from the start
  bool m_intoPipe = false;
  int m_error = 0;          // the errno of the call that failed
  bool m_finished = false;
  bool m_written = false;
};
