/*
 * Mounts archives into a fixed array of slots and opens files from two fixed pools of CVFSFile
 * objects, one for normal files and one for shader files. Each name is lowered first; an open
 * takes the first closed file in its pool, tries the mounted disks in slot order, and falls back
 * to a loose file on disk. Normal files are looked up only on data disks, shader files on every
 * disk. A disk is closed only while no open file in either pool uses it, and its slot is reused by
 * the next mount. One instance lives for the whole process, made by CreateVirtualFileSystem.
 */
#include "vfs/VirtualFileSystem.h"

#include <cstring>

#include "vfs/AceDisk.h"
#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "core/FileNames.h"
#include "vfs/RarDisk.h"
#include "vfs/VFSNames.h"
#include "vfs/ZlibDisk.h"

namespace {

// The source tag on each log line this file writes.
const char kSource[] = "DiskInterface";

// Set once by CreateVirtualFileSystem and never deleted.
CVirtualFileSystem* g_fileSystem = nullptr;

}  // namespace

CVirtualFileSystem::CVirtualFileSystem(CEngineLog* log, ZKAllocatorInterface* allocator,
                                       HWND window)
    : m_log(log), m_allocator(allocator), m_window(window) {
  // Each pool entry gets an object up front; OpenFile only looks for one that is not open.
  for (auto& file : m_normalFiles) file = std::make_unique<CVFSFile>(log);
  for (auto& file : m_shaderFiles) file = std::make_unique<CVFSFile>(log);
}

CVirtualFileSystem::~CVirtualFileSystem() {
  // Files hand their data back to their disks, so they go first.
  for (auto& file : m_normalFiles) file->Close();
  for (auto& file : m_shaderFiles) file->Close();
  for (auto& disk : m_disks) disk.reset();
}

// Lowers `name` into a kVFSNameSize buffer; a name that does not fit is logged, cut to 255
// characters, and refused.
bool CVirtualFileSystem::TakeName(char* buffer, const char* name) {
  if (CopyLoweredName(buffer, kVFSNameSize, name)) return true;
  m_log->Log(kSource, __LINE__, CEngineLog::kLevelError, "ERROR! - Name Too Long: %.255s...\n",
             name ? name : "");
  return false;
}

// The extension comes from a lowered name, so the exact comparisons below also match upper-case
// endings. Null on an unknown type or a failed mount.
std::unique_ptr<CVirtualDiskInterface> CVirtualFileSystem::CreateDisk(const char* extension,
                                                                      const char* name,
                                                                      UINT diskKind, UINT offset,
                                                                      UINT length,
                                                                      const char* password) {
  // Only the ACE back end reads an archive from within a larger file; the others take the
  // whole file.
  if (strcmp(extension, "zkz") == 0) {
    auto disk = std::make_unique<CZlibDisk>(m_log, m_allocator, name, diskKind);
    if (disk->Mount()) return disk;
  } else if (strcmp(extension, "zkr") == 0) {
    auto disk = std::make_unique<CRarDisk>(m_log, name, diskKind, password);
    if (disk->Mount()) return disk;
  } else if (strcmp(extension, "zka") == 0) {
    UINT mounted = 0;
    // The ACE disk reports its mount through `mounted` rather than through a Mount call.
    auto disk = std::make_unique<CAceDisk>(m_log, name, diskKind, offset, length, &mounted);
    if (mounted) return disk;
  } else {
    m_log->Log(kSource, __LINE__, CEngineLog::kLevelError, "ERROR! - Unknown Archive Type: %s\n",
               *extension != '\0' ? extension : name);
  }
  return nullptr;
}

// Returns the slot the disk went into, or VFS_NOT_FOUND when the name is too long, every slot is
// full, or the archive cannot be opened.
UINT CVirtualFileSystem::AddVirtualDisk(const char* name, UINT diskKind, UINT offset, UINT length,
                                        const char* password) {
  char lowered[kVFSNameSize];
  if (!TakeName(lowered, name)) return VFS_NOT_FOUND;
  m_log->Log(kSource, __LINE__, CEngineLog::kLevelInfo, "Adding VD: %s\n", lowered);

  // The first emptied slot below m_diskCount, else the next new one: with disks in slots 0, 1, 2
  // and slot 1 closed, the new disk goes to 1; with none closed, to 3.
  UINT slot = 0;
  while (slot < m_diskCount && m_disks[slot]) ++slot;
  // Reached only when all kMaxDisks slots hold a disk.
  if (slot == kMaxDisks) {
    m_log->Log(kSource, __LINE__, CEngineLog::kLevelError, "ERROR! - Too Many Virtual Disks: %s\n",
               lowered);
    m_log->Log(kSource, __LINE__, CEngineLog::kLevelError,
               "ERROR! - Can't Open Data Archive: %s At %i\n", lowered, int(offset));
    return VFS_NOT_FOUND;
  }

  // The whole extension of the last part: "data.zkzip" is no zlib archive, and "v1.2\\data.zkz"
  // is one.
  const char* extension = GetFileExtension(lowered);
  std::unique_ptr<CVirtualDiskInterface> disk =
      CreateDisk(extension, lowered, diskKind, offset, length, password);
  if (!disk) {
    m_log->Log(kSource, __LINE__, CEngineLog::kLevelError,
               "ERROR! - Can't Open Data Archive: %s At %i\n", lowered, int(offset));
    return VFS_NOT_FOUND;
  }
  m_disks[slot] = std::move(disk);
  // m_diskCount grows only when a new slot is used, so emptied slots below it stay counted.
  if (slot == m_diskCount) ++m_diskCount;
  m_log->Log(kSource, __LINE__, CEngineLog::kLevelInfo, "- Archive File: %s At %i Added\n", lowered,
             int(offset));
  return slot;
}

// Returns 1 when the first mounted disk with this name and an archive type in range is closed; 0
// when the name is too long, no such disk exists, or a file still uses it.
UINT CVirtualFileSystem::CloseVirtualDisk(const char* name) {
  char lowered[kVFSNameSize];
  if (!TakeName(lowered, name)) return 0;
  for (UINT slot = 0; slot < m_diskCount; ++slot) {
    CVirtualDiskInterface* disk = m_disks[slot].get();
    if (!disk || strcmp(disk->GetDiskName(), lowered) != 0) continue;
    UINT type = disk->GetArchiveType();
    // A disk outside the zlib-to-RAR type range is passed over and the search goes on.
    if (type < VFS_ARCHIVE_ZLIB || type > VFS_ARCHIVE_RAR) continue;

    bool inUse = false;
    // Both pools are checked; every open file on the disk is listed under one warning.
    for (FilePool* pool : {&m_normalFiles, &m_shaderFiles})
      for (auto& file : *pool)
        if (file->IsOpen() && file->GetDisk() == disk) {
          if (!inUse)
            m_log->Log(kSource, __LINE__, CEngineLog::kLevelError,
                       "WARNING!!! - Can't Close Virtual Disk: %s\n", lowered);
          m_log->Log(kSource, __LINE__, CEngineLog::kLevelError, "  - %s\n", file->GetFileName());
          inUse = true;
        }
    if (inUse) return 0;
    // The slot is emptied but m_diskCount is unchanged, so the next AddVirtualDisk reuses this
    // slot.
    m_disks[slot].reset();
    return 1;
  }
  m_log->Log(kSource, __LINE__, CEngineLog::kLevelError,
             "WARNING!!! - Can't Close Virtual Disk: %s\n", lowered);
  return 0;
}

// Counts emptied slots as well as mounted disks.
UINT CVirtualFileSystem::GetNumberOfVirtualDisks() { return m_diskCount; }

// Null for an emptied slot or one past kMaxDisks.
CVirtualDiskInterface* CVirtualFileSystem::GetDisk(UINT slot) {
  return slot < kMaxDisks ? m_disks[slot].get() : nullptr;
}

VFSFile* CVirtualFileSystem::OpenFile(FilePool& pool, const char* poolFullMessage,
                                      bool dataDisksOnly, const char* name, const char* mode) {
  char lowered[kVFSNameSize];
  if (!TakeName(lowered, name)) return nullptr;

  CVFSFile* file = nullptr;
  for (auto& candidate : pool)
    if (!candidate->IsOpen()) {
      file = candidate.get();
      break;
    }
  // The pool is full: its message and every file in it are logged.
  if (!file) {
    m_log->Log(kSource, __LINE__, CEngineLog::kLevelError, "%s\n", poolFullMessage);
    for (auto& open : pool)
      m_log->Log(kSource, __LINE__, CEngineLog::kLevelError, "  - %s\n", open->GetFileName());
    return nullptr;
  }

  for (UINT slot = 0; slot < m_diskCount; ++slot) {
    CVirtualDiskInterface* disk = m_disks[slot].get();
    // Skips emptied slots and, for the normal pool, every disk that is not a data disk.
    if (!disk || (dataDisksOnly && disk->GetDiskKind() != VFS_DISK_DATA)) continue;
    int index = disk->FindFile(lowered);
    // If opening the archive entry fails, the search goes on to later disks and then to a loose
    // file.
    if (index != -1 && file->Open(disk, UINT(index), VFS_SOURCE_ARCHIVE, lowered, mode))
      return file;
  }
  // The same pool entry is used to open the loose file.
  if (file->Open(nullptr, 0, VFS_SOURCE_LOOSE_FILE, lowered, mode)) return file;
  return nullptr;
}

VFSFile* CVirtualFileSystem::OpenNormalFile(const char* name, const char* mode) {
  return OpenFile(m_normalFiles, "ERROR! - All VFS Are Opened:", true, name, mode);
}

VFSFile* CVirtualFileSystem::OpenShaderFile(const char* name, const char* mode) {
  return OpenFile(m_shaderFiles, "ERROR! - All Shader VFS Are Opened:", false, name, mode);
}

// Opens and closes at once, giving the file's source or VFS_NOT_FOUND; with its pool full, a file
// that exists is still reported as not found.
UINT CVirtualFileSystem::Locate(VFSFile* file) {
  if (!file) return VFS_NOT_FOUND;
  UINT source = UINT(file->GetFileSource());
  file->Close();
  return source;
}

UINT CVirtualFileSystem::LocateNormalFile(const char* name) {
  return Locate(OpenNormalFile(name, "rb"));
}

UINT CVirtualFileSystem::LocateShaderFile(const char* name) {
  return Locate(OpenShaderFile(name, "rb"));
}

// Only returns 1; the disks and files are released by the destructor.
UINT CVirtualFileSystem::Deinitialize() { return 1; }

// Later calls ignore their arguments and return the first instance.
CVirtualFileSystemInterface* CreateVirtualFileSystem(CEngineLog* log,
                                                     ZKAllocatorInterface* allocator, HWND window) {
  // Made once and kept for the life of the process: readers may hold its files to the end.
  if (!g_fileSystem)
    g_fileSystem = NewOrFatal<CVirtualFileSystem>("Error While Initializing VFS", "Can't Intialize",
                                                  log, allocator, window);
  return g_fileSystem;
}

// Fatal when called before CreateVirtualFileSystem.
CVirtualFileSystemInterface* GetVirtualFileSystem() {
  if (!g_fileSystem)
    FatalErrorWithTitle("Error While Getting VFS Interface", "VFS Hasn't Been Initialized");
  return g_fileSystem;
}
