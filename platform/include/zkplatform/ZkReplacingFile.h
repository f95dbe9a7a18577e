#pragma once
// A file that takes the place of an earlier one only once it is written whole. Saves that can
// fail part-way (a scene whose third object is refused, a full disk) write into a new file
// beside the target; the earlier file stays exactly as it was until Commit puts the new one in
// its place in one step, and a save that is dropped leaves nothing behind.
#include <cstdio>
#include <string>

#include "zkplatform/ZkApi.h"

class ZKAPI_CPP ZkReplacingFile {
 public:
  // Creates the new file beside `windowsPath` (mapped as ZkFileOpen maps it) with the fopen
  // `mode` ("w", "wb", "w+b"). Nothing is created when the folder does not exist, or when the
  // target is a folder or a file that may not be written.
  ZkReplacingFile(const char* windowsPath, const char* mode);
  // A file that was not committed is deleted.
  ~ZkReplacingFile();
  ZkReplacingFile(const ZkReplacingFile&) = delete;
  ZkReplacingFile& operator=(const ZkReplacingFile&) = delete;

  // The stream to write into; null when the new file could not be created.
  FILE* Stream() const { return m_stream; }
  // Closes the stream and keeps the new file beside the target, so that several files can be
  // written before any of them takes its place. True when every write and the close succeeded.
  bool Finish();
  // Finishes the file when that is still to do and puts it in place of the target. False, with
  // the target untouched and the new file deleted, when a write, the close or the move failed.
  bool Commit();

 private:
  void Discard();

  FILE* m_stream = nullptr;
  std::string m_target;
  std::string m_temporary;
  bool m_written = false;
};
