#pragma once
// Where a shader file or shader program is read from. A file that lies in the shader folder (the
// setting `shaders_directory`) is read from there, ahead of the mounted shader archive, so that a
// loose copy can be changed and tried without packing the archive again; a file the folder does
// not hold comes from the archive. A folder that has supplied no file yet, but holds one of the
// name looked for somewhere else in it (copied without the archive's folders), is named once in
// `log` with what it has and what the engine looks for.
#include <string>

class CEngineLog;
class CVirtualFileSystemInterface;

struct ShaderFileLocation {
  // The name to open: the folder's path ("folder\\name") or, for the archive, the name itself.
  std::string name;
  // True when the mounted shader archive holds the file and the folder does not.
  bool packed = false;
};

// `folder` may be empty (names are then taken as they stand); `files` may be null (no file system
// yet: only the folder can answer). A file not taken from the archive is named in `log` under
// `source` ("    - File Path Is: PATH"), so that a changed loose copy can be seen to be read.
ShaderFileLocation LocateShaderFileIn(CVirtualFileSystemInterface* files, const std::string& folder,
                                      const std::string& name, CEngineLog* log, const char* source);
