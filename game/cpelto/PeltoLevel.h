#pragma once
// A level: its engine scene laid out on a grid of unit cells read from two text maps (which
// element stands in each cell, which cells can be entered). It makes one wall node per cell
// whose element it knows, can fold the walls of one object file into one mesh, and answers the
// grid questions of the player, the walking entities, the movable objects and the scripts.
#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/RefPtr.h"
#include "ZKDXMath.h"
#include "cpelto/PeltoWall.h"
#include "framework/RenderableObject.h"

class CPeltoLevel : public geCRenderableObject {
 public:
  static constexpr DWORD kMaxMapSide = 4096;
  static constexpr BYTE kBlocked = 9;
  static constexpr DWORD kAllMoves = 63;

  struct CellRecord {
    geCBaseNode* pWallNode = nullptr;
    DWORD dwWalkable = 0;
  };
  struct ElementType {
    int nID = 0;
    char szFile[128] = {};
  };
  struct MergeEntry {
    CMeshInterface* pMasterMesh = nullptr;
    CVector3 masterPosition;
    CPeltoWall* pMasterWall = nullptr;
    // Made with the first wall merged into the master.
    std::shared_ptr<CPeltoWall::MergedMesh> pMerged;
  };
  // A cell of the grids: x along world X, z along world Z.
  struct MapCell {
    int x = 0;
    int z = 0;
    bool operator==(const MapCell&) const = default;
  };

  explicit CPeltoLevel(geCBaseNode* pParent);
  ~CPeltoLevel() override;

  size_t GetClassSize() const override;
  const char* GetClassName() const override;
  bool IsKindOf(const char* szClassName) const override;
  void RegisterProperties() override;
  // Always enabled and rendered; loads the map and makes sure the scene has three cameras.
  void Configure(TiXmlElement* pElement) override;
  // Builds a child as every node does, and says when a player is placed on a wall.
  geCBaseNode* CreateChildFromXML(TiXmlElement* pElement) override;
  // Reads the movement keys of the player's turn and posts the player its step and turn
  // messages.
  void Update(geSUpdateArgument* pArg) override;
  // Message 666 stops the input (data 0) or quits the game (data 1).
  void ProcessMessage(geMessage* pMessage) override;

  // Reads both maps, creates the walls, merges them when the core asks for it and finishes the
  // scene. False, with a log line and no grid, when the maps cannot be read.
  virtual bool Load(TiXmlElement* pElement);
  // Map coordinates of a world position; a plain level's are the world's.
  virtual void ToMapPosition(CVector3* pPosition);
  // The grid cell a world position reads: every reader of the grids goes through here, so that
  // the rows a mini level has brought round read the rows they show.
  MapCell MapCellOf(const CVector3& world);
  // The same cell moved onto the grid where it lies off it.
  MapCell ClampedMapCellOf(const CVector3& world);
  // The cell of a position: x and z truncated toward zero.
  static MapCell CellOf(const CVector3& position);
  MapCell ClampToGrid(const MapCell& cell) const;
  bool InsideGrid(const MapCell& cell) const { return InsideGrid(cell.x, cell.z); }
  // Whether "MergeMap" may fold the walls of one object file into one mesh: not in a level
  // that moves its walls one by one.
  virtual bool CanMergeWalls() const { return true; }
  // Whether the level's own scene is the floor of every row of its map: not in a level whose
  // rows bring their own floors.
  virtual bool SceneFloorsEveryRow() const { return true; }

  // The collision map with every visible movable object's cell and every dynamically blocked
  // cell set to 9.
  BYTE* BuildWalkGrid();
  // The grid's lines and the outline of cell (0, 0), through the active camera of the scene.
  void DrawGrid();

  // Outside the grid a cell is blocked (9) and holds no element (0).
  BYTE GetCollisionMapAt(int x, int y) const;
  DWORD GetElementMapAt(int x, int y) const;
  BYTE GetDynamicCollisionAt(int x, int y) const;
  DWORD GetMapWidth() const { return m_dwWidth; }
  DWORD GetMapHeight() const { return m_dwHeight; }
  // Stores the low byte for the cell of (x, y) truncated; nothing outside the grid.
  void SetCollisionByPos(float x, float y, int nValue);
  // The level holds the objects that join it, so that one a script takes out of the tree is
  // never reached freed; it is passed over.
  void AddMovableObject(geCBaseNode* pNode) { m_vMovableObjects.emplace_back(pNode); }
  // The movable objects that joined the level and are still in the level's tree.
  std::vector<geCBaseNode*> GetMovableObjects() const;
  const CellRecord* GetCell(int x, int y) const;
  const std::vector<ElementType>& GetElementTypes() const { return m_vElementTypes; }
  geCBaseNode* GetWallsNode() const { return m_pWallsNode.Get(); }

  DWORD GetInputStopped() const { return m_dwInputStopped; }
  void SetInputStopped(DWORD dwStopped) { m_dwInputStopped = dwStopped; }
  DWORD GetAllowedMoves() const { return m_dwAllowedMoves; }
  void SetAllowedMoves(DWORD dwMask) { m_dwAllowedMoves = dwMask; }

  // The walk grid every level shares; null before the first load.
  static BYTE* GetWalkGrid();

  static constexpr DWORD kStopInputMessage = 666;

 private:
  bool InsideGrid(int x, int y) const;
  void ReadElementTypes(TiXmlElement* pElement);
  bool CreateCellGrid(int nWidth, int nHeight);
  // Fills `codes` with the map's codes, top row first; false when the file cannot be opened.
  bool ReadMapFile(const char* szFile, std::vector<char>& codes) const;
  // The box for what the level's file names and the game cannot take: what it is, and what the
  // level is shown without.
  void ShowLevelError(const char* szLevel, const std::string& strWhat,
                      const char* szOutcome) const;
  // The element type a map code stands for (the first with its id), or null.
  const ElementType* FindElementType(char cCode) const;
  // Says, once for the level, which wall objects its map uses and no file holds: their walls
  // would otherwise be missing without a word while their cells still block.
  void ReportMissingWallObjects(TiXmlElement* pElement, const char* szLevel) const;
  // Says when the map reaches past the floor of the level's scene, where walls and whatever
  // stands on the cells there would stand over nothing.
  void WarnAboutMapPastFloor(const TiXmlElement* pMap) const;
  // Says when a player starts on a cell where a wall stands: it would stand inside the wall.
  void WarnAboutPlayerInWall(geCBaseNode* pNode, const TiXmlElement* pElement);
  void CreateWalls(const std::vector<char>& collisionCodes);
  geCBaseNode* CreateWall(int x, int y, const ElementType& type);
  void MergeWalls();
  void FinishScene();
  void EnsureCameras();
  void ShowCollisionBoxes();
  // The step keys of a standing player; posts for the first one that applies.
  void TrySteps(DWORD dwPlayerID);
  void PostToPlayer(const char* szName, DWORD dwMessageID, DWORD dwPlayerID);

  std::vector<BYTE> m_vCollisionMap;
  std::vector<BYTE> m_vDynamicCollision;
  std::vector<BYTE> m_vElementMap;
  DWORD m_dwWidth = 0;
  DWORD m_dwHeight = 0;
  std::vector<CellRecord> m_vCells;
  DWORD m_dwInputStopped = 0;
  DWORD m_dwAllowedMoves = 0;
  std::vector<geTRefPtr<geCBaseNode>> m_vMovableObjects;
  // The walls the cells name, held so that one a script takes out of the tree is never reached
  // freed through its cell.
  std::vector<geTRefPtr<geCBaseNode>> m_vCellWalls;
  std::vector<ElementType> m_vElementTypes;
  std::map<std::string, MergeEntry> m_mapMerge;
  // Held by the level too: cell records keep pointing at its walls after the walls node leaves
  // the tree.
  geTRefPtr<geCBaseNode> m_pWallsNode;
};

// Step directions of TryMove.
enum : BYTE { kMoveForward = 1, kMoveBack = 2, kMoveRight = 3, kMoveLeft = 4 };

// Whether the player ("GamePlayer", or the sub player it hands control to) may step one cell
// (two with bDoubleStep) in the direction; a single step forward pushes the movable objects in
// its way when every one of them can move, any other move is refused by one in its way.
bool TryMove(CPeltoLevel* pLevel, BYTE byDirection, BYTE bDoubleStep);
