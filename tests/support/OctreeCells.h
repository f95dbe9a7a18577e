#pragma once
// The ids of the cells of an octree that list a mesh among their entries.
#include <algorithm>
#include <set>
#include <vector>

#include "spatial/Octree.h"

inline std::set<UINT> OctreeCellsListing(COctree* root, CMeshInterface* mesh) {
  std::vector<COctree*> cells(OCTREE_MAX_CELLS);
  UINT count = 0;
  root->CollectCells(cells.data(), &count, OCTREE_MAX_CELLS);
  std::set<UINT> ids;
  for (UINT i = 0; i < count; ++i) {
    CMeshInterface** entries = nullptr;
    UINT slots = 0;
    cells[i]->GetMeshes(&entries, &slots);
    if (entries != nullptr && std::find(entries, entries + slots, mesh) != entries + slots)
      ids.insert(cells[i]->GetID());
  }
  return ids;
}
