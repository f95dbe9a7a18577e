/*
 * Loads and saves a scene's octree as one chunked file. Load opens the file through the virtual
 * file system, and ReadCells checks the TREE header, its size and the FMIN value, then reads each
 * OCTR chunk into a fresh empty cell. Links are then turned from ids into cells, the root with id
 * 0 is found and FormsOneTree checks the shape; only after that are mesh slots given out and
 * announced. Every failure after reading starts frees all cells through FreeCells. Save collects
 * the cells in pre-order, checks their count, and writes through a replacing file that is
 * committed only when everything was written.
 */
#include "spatial/OctreeFile.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_set>

#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "chunks/ChunkReader.h"
#include "chunks/ChunkWriter.h"
#include "spatial/Octree.h"
#include "zkplatform/ZkReplacingFile.h"

namespace {

constexpr const char* kSource = "ZK3DProcessing";

// Axis 0 gives x, 1 gives y and any other value gives z; FormsOneTree passes side / 2, which
// follows the brother order.
float Axis(const CVector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Frees cells whose links may or may not have been resolved, each exactly once.
void FreeCells(std::vector<COctree*>& cells) {
  for (COctree* cell : cells) {
    // The children are dropped first, so deleting a cell does not also free children that the
    // vector deletes later.
    cell->DropChildren();
    delete cell;
  }
  cells.clear();
}

}  // namespace

bool COctreeFile::ReadCells(CChunkReader& reader, const char* fileName, float fMin,
                            std::vector<COctree*>& cells) {
  auto fail = [&](const char* format) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, format, fileName);
    return false;
  };
  constexpr const char* kUnreadable = "ERROR!!! - Can't Read From The Octree File: %s\n";
  constexpr const char* kNotTree = "ERROR!!! - Incorrect Octree File, TREE Chunk Expected: %s\n";
  const uint64_t length = reader.BytesLeft();
  ChunkTag tag;
  if (!reader.Tag(tag)) return fail(kUnreadable);
  if (!tag.Is("TREE")) return fail(kNotTree);
  uint32_t size = 0;
  if (!reader.U32(size)) return fail("ERROR!!! - Can't Read Main Chunk Size: %s\n");
  // The 20 bytes not counted are the TREE tag and size plus the whole FMIN chunk (tag, size and
  // float). A 1020-byte file must therefore state a size of 1000.
  if (uint64_t{size} + 20 != length) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Incorrect File Size: %s, Is: %i, Should Be: %i\n", fileName,
          int(uint64_t{size} + 20), int(length));
    return false;
  }
  const uint64_t start = reader.Position();
  if (!reader.Tag(tag)) return fail(kUnreadable);
  if (!tag.Is("FMIN")) return fail(kNotTree);
  float stored = 0.0f;
  if (!reader.Skip(4) || !reader.F32(stored)) return fail(kUnreadable);
  // The comparison is exact, and written negated so a NaN read from the file never matches.
  if (!(stored == fMin)) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Incorrect Octree File, FMin Parameter Is Different: %f - %f\n", stored, fMin);
    return false;
  }
  // The mesh list is built once; the MESH entries of every cell are indices into it.
  const std::vector<CMeshInterface*> fileMeshes = COctree::MeshesInSceneFile(m_pScene);
  while (reader.Position() - start < size) {
    if (!reader.Tag(tag)) return fail(kUnreadable);
    // Anything else is passed over four bytes at a time.
    if (!tag.Is("OCTR")) {
      // The error is only logged here; reading goes on with the next tag.
      fail("ERROR!!! - Unknown Chunk In The Octree File: %s\n");
      continue;
    }
    // The cap is checked before allocating, so a file can never make more than OCTREE_MAX_CELLS
    // cells.
    if (cells.size() >= OCTREE_MAX_CELLS)
      return fail("ERROR!!! - Too Many Cells In The Octree File: %s\n");
    // The cell joins the vector before Load, so a cell that fails to load is freed with the rest.
    cells.push_back(new COctree(m_pLog, m_pRenderer, m_pScene));
    if (!cells.back()->Load(reader, fileMeshes))
      return fail("ERROR!!! - Can't Read Octree From The File: %s\n");
  }
  if (!reader.AtEnd()) return fail("ERROR!!! - Not All Bytes Have Been Read From: %s\n");
  return true;
}

bool COctreeFile::FormsOneTree(COctree* root, size_t count) {
  if (root->GetParent() != nullptr) return false;
  std::unordered_set<COctree*> seen;
  std::vector<COctree*> pending{root};
  while (!pending.empty()) {
    COctree* cell = pending.back();
    pending.pop_back();
    // A cell reached twice, through a shared child or a cycle, fails the check, so this walk
    // always ends.
    if (!seen.insert(cell).second) return false;
    for (UINT index = 0; index < COctree::kChildren; ++index) {
      COctree* child = cell->GetChild(index);
      if (child == nullptr) continue;
      if (child->GetParent() != cell || child->GetLevel() != cell->GetLevel() + 1) return false;
      pending.push_back(child);
    }
    for (UINT side = 0; side < COctree::kBrothers; ++side) {
      COctree* brother = cell->GetBrother(side);
      if (brother == nullptr) continue;
      const int axis = int(side / 2);
      const float own = Axis(*cell->GetPosition(), axis);
      const float other = Axis(*brother->GetPosition(), axis);
      // An even side points the positive way. For example, side 3 (kNegativeY) checks axis 1 and
      // needs the brother's y below this cell's own. The negated tests also reject NaN positions.
      if (side % 2 == 0 ? !(other > own) : !(other < own)) return false;
    }
  }
  // An equal count means no loaded cell is left out of the tree that destroying the root would
  // free.
  return seen.size() == count;
}

COctree* COctreeFile::Load(const char* fileName, float fMin, UINT* cellCount) {
  CVirtualFileSystemInterface* vfs = GetEngineContext()->pVirtualFileSystem;
  VFSFile* file = vfs != nullptr ? vfs->OpenNormalFile(fileName, "rb") : nullptr;
  if (file == nullptr) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Open Octree File: %s\n",
          fileName);
    return nullptr;
  }
  std::vector<COctree*> cells;
  bool read = false;
  {
    CChunkReader reader(file);
    read = ReadCells(reader, fileName, fMin, cells);
  }
  file->Close();
  if (!read) {
    FreeCells(cells);
    return nullptr;
  }

  const UINT count = UINT(cells.size());
  // All links are resolved before the root is searched and the shape is checked, since both read
  // the resolved parent, child and brother pointers.
  for (COctree* cell : cells) cell->ResolveLinks(cells.data(), count);
  COctree* root = nullptr;
  for (COctree* cell : cells)
    if (cell->GetID() == 0) {
      root = cell;
      break;
    }
  if (root == nullptr) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - No Octree Root In The File: %s\n",
          fileName);
    FreeCells(cells);
    return nullptr;
  }
  // Destroying the root must free every cell, and walks must end: one tree or nothing.
  if (!FormsOneTree(root, cells.size())) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Octree Cells Don't Form One Tree: %s\n", fileName);
    FreeCells(cells);
    return nullptr;
  }
  for (COctree* cell : cells) {
    // Meshes are told of their cells only once the tree is accepted, so no mesh ends up pointing
    // at a cell that a failed load frees.
    cell->AllocateMeshEntries();
    cell->AnnounceMeshes();
  }
  if (cellCount != nullptr) *cellCount = count;
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "- Loading Octree File Finished\n");
  return root;
}

UINT COctreeFile::Save(const char* fileName, COctree* root, float fMin, UINT cells) {
  if (root == nullptr) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Write Octree, It Should Be Created First\n");
    return 0;
  }
  std::vector<COctree*> table(OCTREE_MAX_CELLS);
  UINT count = 0;
  // CollectCells stops at the capacity, so count never exceeds OCTREE_MAX_CELLS.
  root->CollectCells(table.data(), &count, OCTREE_MAX_CELLS);
  // A count other than the expected one rejects a tree that was truncated while collecting or that
  // differs from what the scene counted.
  if (count != cells) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Write Octree, Incorrect Number Of Octree Cells\n");
    return 0;
  }
  // Named as every file of the scene is, and in place only when written whole: a failed save
  // keeps the file saved before.
  ZkReplacingFile replacing(fileName, "wb");
  FILE* file = replacing.Stream();
  if (file == nullptr) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Write Octree, Can't Create File: %s\n", fileName);
    return 0;
  }
  UINT total = 0;
  CChunkWriter writer(file, total);
  CChunkWriter::ContainerMark mark;
  bool written = writer.BeginContainer("TREE", mark) && writer.F32Chunk("FMIN", fMin);
  // The TREE size counts the cell chunks only.
  mark.totalAtStart = total;
  if (!written)
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Write Octree, Can't Write To File\n");
  // Writing stops at the first cell whose Save returns 0.
  for (UINT i = 0; written && i < count; ++i) written = table[i]->Save(file, &total) != 0;
  if (written && (!writer.EndContainer(mark) || !replacing.Commit())) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Write Octree, Can't Write To File\n");
    written = false;
  }
  return written ? 1 : 0;
}
