/*
 * A level node that builds a grid of cells from its XML element and answers questions about it.
 * Load reads the element types, sizes the grid from <map>, and reads an element map and a
 * collision map of that size. It then makes one wall child per cell whose code names a type, all
 * under one walls node, and may merge walls that share a file into one mesh. Grid queries turn
 * positions into cells by truncating x and z, and treat cells off the grid as blocked. Each update
 * reads the bound keys and posts move and turn messages to the game player. TryMove decides
 * whether a step may be taken, and a single forward step pushes movable objects ahead.
 */
#include "cpelto/PeltoLevel.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "ZKDXInterface.h"
#include "cpelto/CellMapFile.h"
#include "cpelto/MovableObject.h"
#include "cpelto/PeltoCore.h"
#include "cpelto/PeltoPlayer.h"
#include "cpelto/PeltoWall.h"
#include "cpelto/PlayerCorePort.h"
#include "framework/ScriptEngineHandles.h"
#include "framework/CorePort.h"
#include "framework/EngineGlobals.h"
#include "framework/FatalError.h"
#include "framework/FileExists.h"
#include "framework/FontManager.h"
#include "framework/InputState.h"
#include "framework/Message.h"
#include "framework/Logger.h"
#include "framework/ParamValue.h"
#include "framework/Properties.h"
#include "framework/SceneFileFailures.h"
#include "framework/XmlDocument.h"

namespace {

// One grid for the whole program: path searches read it after the level that built it.
std::vector<BYTE>& WalkGrid() {
  // Load sizes it to the collision map, and BuildWalkGrid fills it. It keeps what the last build
  // wrote until the next build or load.
  static std::vector<BYTE> grid;
  return grid;
}

// A missing element or attribute gives an empty string, so callers can copy the result or read its
// first character without checking for null.
const char* TextAttribute(const TiXmlElement* pElement, const char* szName) {
  const char* szValue = pElement ? pElement->Attribute(szName) : nullptr;
  return szValue ? szValue : "";
}

// A core property that holds a value which reads as true.
bool CoreSwitchOn(const char* szName) {
  if (!g_pCoreProperties) return false;
  // A property that is registered but holds no value counts as off, without asking AsBool.
  const geCVariant value = g_pCoreProperties->Get(szName);
  return value.GetType() != geCVariant::TYPE_EMPTY && value.AsBool();
}

std::string FormatCoordinate(float f) {
  char szText[32];
  // Three decimals, so 7.0f gives "7.000"; the width of 3 never pads, because every result has at
  // least five characters.
  snprintf(szText, sizeof szText, "%3.3f", f);
  return szText;
}

// Position, diffuse colour and one texture coordinate pair.
struct GridVertex {
  float x, y, z;
  DWORD dwColour;
  float u, v;
};
constexpr DWORD kGridVertexFormat = 0x142;
constexpr DWORD kGridColour = 0x33FFFFFF;
constexpr DWORD kFirstCellColour = 0xFFFF0000;
constexpr UINT kRenderStateAlphaBlend = 27;
constexpr UINT kTransformView = 2;
constexpr UINT kTransformProjection = 3;
constexpr UINT kTransformWorld = 256;
constexpr UINT kClearDepth = 2;
constexpr UINT kLineList = 2;

// The integer part toward zero. Positions past what an int holds end at its limits, and what is
// not a number at the lower one, so that they lie off the grid instead of being undefined.
int Truncate(float f) {
  // Truncation toward zero puts -0.5 in cell 0, not -1, and 3.7 in cell 3. 2147483648 is the first
  // float past INT_MAX, and NaN fails the second test, so it returns INT_MIN.
  if (f >= 2147483648.0f) return INT_MAX;
  if (!(f > -2147483648.0f)) return INT_MIN;
  return static_cast<int>(f);
}

int Clamp(int n, DWORD dwSize) {
  // Keeps n within 0 to dwSize - 1: with dwSize 10, 12 gives 9 and -3 gives 0. With dwSize 0 the
  // result is -1, which InsideGrid refuses.
  if (n < 0) return 0;
  return static_cast<DWORD>(n) >= dwSize ? static_cast<int>(dwSize) - 1 : n;
}

// A key code at or past the table size reads as not held, so it never indexes past the table.
bool KeyHeld(DWORD dwKey) { return dwKey < kKeyTableSize && g_dwCurrentKeys[dwKey] != 0; }

// A key counts as pressed while it is held now and its last value was not 1, so holding it down
// fires once, not every frame.
bool KeyPressed(DWORD dwKey) { return KeyHeld(dwKey) && g_dwLastKeys[dwKey] != 1; }

// The bindings are read through the port on every call and not kept here.
const KeyBindings& GameKeys() { return GetPlayerCorePort().GetKeyBindings(); }

// What a level whose map cannot be read goes without.
const char kWithoutWalls[] = "It is shown without its walls";

bool PropertyOn(const geCProperties* pProperties, const char* szName) {
  // A name that is not registered counts as off, so it is never read.
  return pProperties && pProperties->IsRegistred(szName) && pProperties->Get(szName).AsBool();
}

}  // namespace

// CanMoveObjects starts at 0, and PushMovables pushes only while it reads true.
CPeltoLevel::CPeltoLevel(geCBaseNode* pParent) : geCRenderableObject(pParent) {
  SetName("CPeltoLevel");
  m_Properties.RegisterAndSet("CanMoveObjects", geCVariant(0));
}

CPeltoLevel::~CPeltoLevel() = default;

size_t CPeltoLevel::GetClassSize() const { return sizeof(CPeltoLevel); }

const char* CPeltoLevel::GetClassName() const { return "CPeltoLevel"; }

bool CPeltoLevel::IsKindOf(const char* szClassName) const {
  return ClassNameIs(szClassName, "CPeltoLevel") || geCRenderableObject::IsKindOf(szClassName);
}

void CPeltoLevel::RegisterProperties() {
  geCRenderableObject::RegisterProperties();
  for (const char* szName :
       {"FinishMouseRotationH", "FinishMouseRotationP", "FinishMouseRotationB"})
    m_Properties.RegisterAndSet(szName, geCVariant(0.0f));
}

void CPeltoLevel::Configure(TiXmlElement* pElement) {
  geCRenderableObject::Configure(pElement);
  // The element's name would hide the level from the nodes that look it up by its own name.
  SetName("CPeltoLevel");
  // Enabled and in the render list, whatever the element set.
  m_dwFlags |= kFlagEnabled;
  SetFlag(kFlagNoRenderList, false);
  Load(pElement);
  // Every configure starts with input running and every move allowed, which undoes an earlier stop
  // message.
  m_dwInputStopped = 0;
  m_dwAllowedMoves = kAllMoves;
  // Runs after Load, on the scene that FinishScene made active.
  EnsureCameras();
}

geCBaseNode* CPeltoLevel::CreateChildFromXML(TiXmlElement* pElement) {
  // Every child passes through here, but the wall check acts only on a CPeltoPlayer.
  geCBaseNode* pNode = geCRenderableObject::CreateChildFromXML(pElement);
  WarnAboutPlayerInWall(pNode, pElement);
  return pNode;
}

void CPeltoLevel::WarnAboutPlayerInWall(geCBaseNode* pNode, const TiXmlElement* pElement) {
  auto* pPlayer = dynamic_cast<CPeltoPlayer*>(pNode);
  if (!pPlayer) return;
  const MapCell cell = MapCellOf(pPlayer->GetPosition());
  // Off the grid no wall stands; the code of a cell whose wall was made names a known type.
  const CellRecord* pCell = GetCell(cell.x, cell.z);
  if (!pCell || !pCell->pWallNode) return;
  // The stored code goes back to a char, the form that FindElementType takes. '?' stands in when
  // no type matches.
  const ElementType* pType = FindElementType(static_cast<char>(GetElementMapAt(cell.x, cell.z)));
  geWarnAboutXml(pElement,
                 "player '%s' starts on cell (%d, %d), where the map puts a wall of '%c' ('%s'), "
                 "so it stands inside that wall",
                 pPlayer->GetName(), cell.x, cell.z, pType ? static_cast<char>(pType->nID) : '?',
                 pType ? pType->szFile : "");
}

void CPeltoLevel::EnsureCameras() {
  if (!m_pScene) return;
  // Camera 2 is used below, so there must be three of them.
  while (m_pScene->GetNumberOfCameras() < 3)
    if (!m_pScene->AddCamera()) return;
  // Cameras 1 and 2 are turned to zero rotation; camera 0 keeps whatever the scene gave it.
  for (UINT uCamera : {1u, 2u})
    if (CCameraInterface* pCamera = m_pScene->GetCamera(uCamera))
      pCamera->SetRotation(CVector3(0.0f, 0.0f, 0.0f));
}

bool CPeltoLevel::Load(TiXmlElement* pElement) {
  // Every wall of a mistyped object would log the same missing file.
  const geCSceneFileFailures load;
  TiXmlElement* pMap = pElement ? pElement->FirstChildElement("map") : nullptr;
  // Copied, because the file names are needed after the element calls that follow. "file" is the
  // element map and "collides" is the collision map.
  const std::string strElementFile = TextAttribute(pMap, "file");
  const std::string strCollisionFile = TextAttribute(pMap, "collides");
  ReadElementTypes(pElement);
  const char* szLevel = TextAttribute(pElement, "Name");
  // A missing Width or Height reads as 0, which CreateCellGrid refuses. A grid that already exists
  // passes whatever these values are.
  if (!CreateCellGrid(geReadIntAttribute(pMap, "Width", 0), geReadIntAttribute(pMap, "Height", 0))) {
    ShowLevelError(szLevel,
                   "its <map> gives no Width and Height of 1 to " + std::to_string(kMaxMapSide) +
                       " cells",
                   kWithoutWalls);
    return false;
  }

  std::vector<char> elementCodes;
  std::vector<char> collisionCodes;
  for (const auto& [strFile, pCodes] :
       {std::pair{strElementFile, &elementCodes}, std::pair{strCollisionFile, &collisionCodes}}) {
    // Both files are read at the grid's size, so the grid must exist first. If either read fails,
    // the dimensions and cells are reset so no walls are made, and the next load reads its sizes
    // again.
    if (ReadMapFile(strFile.c_str(), *pCodes)) continue;
    ShowLevelError(szLevel, "can't open its map file '" + strFile + "'", kWithoutWalls);
    m_dwWidth = m_dwHeight = 0;
    m_vCells.clear();
    return false;
  }
  // The collision map and the dynamic collision start at 0 with the element map's size;
  // CreateWalls fills in the collision map.
  m_vElementMap.assign(elementCodes.begin(), elementCodes.end());
  m_vCollisionMap.assign(m_vElementMap.size(), 0);
  m_vDynamicCollision.assign(m_vElementMap.size(), 0);

  // Runs before CreateWalls, so wall meshes are not yet in the scene and do not widen the floor
  // that is measured.
  WarnAboutMapPastFloor(pMap);
  ReportMissingWallObjects(pElement, szLevel);

  // Every wall hangs under this node. MergeWalls walks it, and CleanLevelAfterLoad takes it out.
  m_pWallsNode = new geCBaseNode(this);
  m_pWallsNode->SetName("AllWallsNode");
  m_pWallsNode->Disable(1);
  CreateWalls(collisionCodes);
  // Zeroed at the collision map's size; BuildWalkGrid writes the real contents.
  WalkGrid().assign(m_vCollisionMap.size(), 0);
  if (CoreSwitchOn("MergeMap") && CanMergeWalls()) MergeWalls();
  if (g_pCoreProperties && g_pCoreProperties->IsRegistred("CleanLevelAfterLoad") &&
      g_pCoreProperties->GetBoolean("CleanLevelAfterLoad"))
    // Out of the passes only: the walls' meshes live on in the level's scene and still show.
    RemoveChildKeepingItShown(m_pWallsNode.Get());
  // Runs last, after the walls and any merge exist.
  FinishScene();
  return true;
}

void CPeltoLevel::ReadElementTypes(TiXmlElement* pElement) {
  // Only the types are cleared. try_emplace keeps an existing merge entry, so a file seen before,
  // in this load or an earlier one, goes on using its entry and its master mesh.
  m_vElementTypes.clear();
  for (TiXmlElement* pType = pElement ? pElement->FirstChildElement("element_types") : nullptr;
       pType; pType = pType->NextSiblingElement("element_types")) {
    ElementType type;
    // Only the first character counts, so an id of "W1" acts as "W".
    type.nID = static_cast<signed char>(TextAttribute(pType, "id")[0]);
    // A longer file name is cut to fit the field.
    strncpy(type.szFile, TextAttribute(pType, "file"), sizeof type.szFile - 1);
    m_vElementTypes.push_back(type);
    m_mapMerge.try_emplace(type.szFile);
  }
}

bool CPeltoLevel::CreateCellGrid(int nWidth, int nHeight) {
  // A second load keeps the first dimensions.
  if (m_dwWidth != 0 || m_dwHeight != 0) return true;
  if (nWidth <= 0 || nHeight <= 0 || nWidth > static_cast<int>(kMaxMapSide) ||
      nHeight > static_cast<int>(kMaxMapSide)) {
    g_GameLogger.Log("ERROR: level map size %d x %d refused (1 to %u cells a side)\n", nWidth,
                     nHeight, kMaxMapSide);
    return false;
  }
  m_dwWidth = static_cast<DWORD>(nWidth);
  m_dwHeight = static_cast<DWORD>(nHeight);
  // One record per cell, row by row, at index y * width + x; with width 10, cell (3, 2) is record
  // 23.
  m_vCells.assign(static_cast<size_t>(m_dwWidth) * m_dwHeight, CellRecord());
  return true;
}

void CPeltoLevel::ShowLevelError(const char* szLevel, const std::string& strWhat,
                                 const char* szOutcome) const {
  const std::string strText = std::string("Level '") + szLevel + "': " + strWhat + ".\n" +
                              szOutcome + "; GameEngine.log says more.";
  geErrorBox("Vantor - Level Error", strText.c_str());
}

const CPeltoLevel::ElementType* CPeltoLevel::FindElementType(char cCode) const {
  // The code is compared zero-extended with the id, read as a signed byte.
  const int nCode = static_cast<unsigned char>(cCode);
  // The first match wins, so when ids repeat, the earliest element_types entry is used.
  for (const ElementType& type : m_vElementTypes)
    if (type.nID == nCode) return &type;
  return nullptr;
}

void CPeltoLevel::ReportMissingWallObjects(TiXmlElement* pElement, const char* szLevel) const {
  // Counts the map cells that use each type; the pointer difference gives the type's index. A
  // missing file that no cell uses is never reported.
  std::vector<size_t> walls(m_vElementTypes.size(), 0);
  for (char cCode : m_vElementMap)
    if (const ElementType* pType = FindElementType(cCode)) ++walls[pType - m_vElementTypes.data()];
  std::string strMissing;
  size_t uMissing = 0;
  // The element types were read from these elements, one each, in this order.
  const TiXmlElement* pType = pElement ? pElement->FirstChildElement("element_types") : nullptr;
  for (size_t i = 0; i < m_vElementTypes.size() && pType;
       ++i, pType = pType->NextSiblingElement("element_types")) {
    const ElementType& type = m_vElementTypes[i];
    // Each wall would only log its own missing file, one line among the level's many.
    if (walls[i] == 0 || FileExists(type.szFile)) continue;
    geWarnAboutXml(pType,
                   "wall object '%s' can't be opened, so no wall shows on the map's %zu cell%s "
                   "of '%c' (the collision map still decides which cells block)",
                   type.szFile, walls[i], walls[i] == 1 ? "" : "s", static_cast<char>(type.nID));
    // Builds "'a' (place), 'b' (place)": the first item reads uMissing as 0, so it gets no comma.
    strMissing += std::string(uMissing++ ? ", '" : "'") + type.szFile + "' (" +
                  geXmlPlaceOf(pType) + ")";
  }
  if (uMissing == 0) return;
  // One box lists every missing file, and the word becomes "objects" when there are more than one.
  ShowLevelError(szLevel,
                 std::string("can't open its wall object") + (uMissing > 1 ? "s " : " ") +
                     strMissing,
                 "Those walls don't show, while their cells block as the collision map says");
}

void CPeltoLevel::WarnAboutMapPastFloor(const TiXmlElement* pMap) const {
  if (!m_pScene) return;
  // The floor is what the level's own scene holds: its meshes' box in the world.
  CVector3 low(FLT_MAX, FLT_MAX, FLT_MAX);
  CVector3 high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (UINT i = 0; i < m_pScene->GetNumberOfMeshes(); ++i) {
    CMeshInterface* pMesh = m_pScene->GetMesh(i);
    CMeshBoundVolumeInterface* pBox = pMesh ? pMesh->GetBoundingBox(0) : nullptr;
    if (!pBox) continue;
    // Each mesh's box is moved into the world by its matrix at time 0. Only x and z are kept,
    // because only the map's extent on the ground is compared.
    pBox->TransformAABB(pMesh->GetMatrix(0.0f));
    CVector3 meshLow, meshHigh;
    pBox->GetAABBMin(&meshLow);
    pBox->GetAABBMax(&meshHigh);
    low = CVector3(std::min(low.x, meshLow.x), 0.0f, std::min(low.z, meshLow.z));
    high = CVector3(std::max(high.x, meshHigh.x), 0.0f, std::max(high.z, meshHigh.z));
  }
  // A scene without meshes is no floor to measure; a hair's difference is rounding.
  constexpr float kSlack = 0.001f;
  if (low.x > high.x) return;
  // The floor must reach from 0 to the map's width on x. With a width of 10, a floor that ends at
  // 9.5 is short. Z is checked only when SceneFloorsEveryRow holds.
  const bool bPastX = low.x > kSlack || high.x < static_cast<float>(m_dwWidth) - kSlack;
  const bool bPastZ = SceneFloorsEveryRow() &&
                      (low.z > kSlack || high.z < static_cast<float>(m_dwHeight) - kSlack);
  if (!bPastX && !bPastZ) return;
  geWarnAboutXml(pMap,
                 "<map> is %u x %u cells, but the floor of the level's scene '%s' covers x %g "
                 "to %g and z %g to %g, so what stands on the cells past it stands over nothing",
                 m_dwWidth, m_dwHeight, m_pScene->GetName() ? m_pScene->GetName() : "",
                 static_cast<double>(low.x), static_cast<double>(high.x),
                 static_cast<double>(low.z), static_cast<double>(high.z));
}

bool CPeltoLevel::ReadMapFile(const char* szFile, std::vector<char>& codes) const {
  return ReadCellMapFile(szFile, "level map", m_dwWidth, m_dwHeight, codes);
}

void CPeltoLevel::CreateWalls(const std::vector<char>& collisionCodes) {
  // Holds every wall that is made, in row order.
  m_vCellWalls.clear();
  for (DWORD y = 0; y < m_dwHeight; ++y) {
    for (DWORD x = 0; x < m_dwWidth; ++x) {
      const size_t uIndex = static_cast<size_t>(y) * m_dwWidth + x;
      CellRecord& cell = m_vCells[uIndex];
      cell.pWallNode = nullptr;
      // A cell whose code names no type gets no wall, but it still gets its walkable flag below.
      if (const ElementType* pType = FindElementType(m_vElementMap[uIndex])) {
        cell.pWallNode = CreateWall(static_cast<int>(x), static_cast<int>(y), *pType);
        m_vCellWalls.emplace_back(cell.pWallNode);
      }
      // Only '0' in the collision map is walkable; any other code, '1' or a space for example,
      // blocks.
      cell.dwWalkable = collisionCodes[uIndex] == '0' ? 1 : 0;
      m_vCollisionMap[uIndex] = cell.dwWalkable ? 0 : kBlocked;
    }
  }
}

geCBaseNode* CPeltoLevel::CreateWall(int x, int y, const ElementType& type) {
  char szName[20];
  snprintf(szName, sizeof szName, "box_%d_%d", x, y);
  // Builds a Node element in memory with two Params: one for the look (the type's file, render
  // priority 1, not enabled) and one for the start position. The grid's x goes to world x and its
  // y to world z, at height 0; cell (3, 5) gives InitX "3.000" and InitZ "5.000".
  TiXmlElement node("Node");
  node.SetAttribute("Name", szName);
  node.SetAttribute("Type", "PeltoWall");
  TiXmlElement look("Param");
  look.SetAttribute("File", type.szFile);
  look.SetAttribute("Directory", "");
  look.SetAttribute("RenderPriority", "1");
  look.SetAttribute("Enabled", "0");
  node.InsertEndChild(look);
  TiXmlElement place("Param");
  place.SetAttribute("InitX", FormatCoordinate(static_cast<float>(x)).c_str());
  place.SetAttribute("InitY", FormatCoordinate(0.0f).c_str());
  place.SetAttribute("InitZ", FormatCoordinate(static_cast<float>(y)).c_str());
  node.InsertEndChild(place);
  // Each wall holds its element's copy, which lives as long as the wall, also past the level
  // when a script keeps the wall.
  return m_pWallsNode->CreateChildFromCopyOf(node);
}

void CPeltoLevel::MergeWalls() {
  g_GameLogger.Log("-Merging walls and floors...\n");
  // The first wall that carries each file becomes the master. Every later wall is merged into the
  // master's mesh, shifted by its position minus the master's: a master at (2, 0, 4) and a wall at
  // (5, 0, 4) give _41 = 3.
  for (DWORD i = 0; i < m_pWallsNode->GetNodesCount(); ++i) {
    auto* pWall = dynamic_cast<geCGameObject*>(m_pWallsNode->GetNode(i));
    if (!pWall) continue;
    auto found = m_mapMerge.find(pWall->GetProperties()->GetString("File"));
    if (found == m_mapMerge.end()) continue;
    MergeEntry& entry = found->second;
    CMeshInterface* pMesh = pWall->GetMesh(0);
    const CVector3 position =
        CPeltoWall::ReadPlacement(*pWall->GetProperties(), pWall->GetXmlElement());
    if (!entry.pMasterMesh) {
      entry.pMasterMesh = pMesh;
      entry.masterPosition = position;
      entry.pMasterWall = dynamic_cast<CPeltoWall*>(pWall);
    } else if (pMesh && pMesh != entry.pMasterMesh) {
      CMatrix offset = CMatrix::Identity();
      offset._41 = position.x - entry.masterPosition.x;
      offset._42 = position.y - entry.masterPosition.y;
      offset._43 = position.z - entry.masterPosition.z;
      // A merge the engine refuses (too many vertices) leaves the wall as it is; an accepted
      // one frees the wall's mesh, which neither the wall nor a script may reach any more, and
      // the wall is drawn in the master's mesh from then on.
      if (entry.pMasterMesh->Merge(pMesh, 1, nullptr, &offset)) {
        geCScriptEngineHandles::Instance().Gone(pMesh);
        auto* pPeltoWall = dynamic_cast<CPeltoWall*>(pWall);
        if (pPeltoWall) pPeltoWall->ForgetMesh(pMesh);
        // The shared record is made on the first accepted merge, and the master joins it too, so
        // the master and every merged wall hold the same record.
        if (!entry.pMerged) {
          entry.pMerged = std::make_shared<CPeltoWall::MergedMesh>();
          entry.pMerged->pMesh = entry.pMasterMesh;
          if (entry.pMasterWall) entry.pMasterWall->JoinMergedMesh(entry.pMerged);
        }
        if (pPeltoWall) pPeltoWall->JoinMergedMesh(entry.pMerged);
      }
      entry.pMasterMesh->SetVisibility(1, 0, 0);
    }
  }
  // Logs the surface count of each scene mesh once merging is done.
  if (m_pScene) {
    for (UINT i = 0; i < m_pScene->GetNumberOfMeshes(); ++i) {
      CMeshInterface* pMesh = m_pScene->GetMesh(i);
      g_GameLogger.Log("->'%s': Surfaces: %d\n", pMesh->GetName() ? pMesh->GetName() : "",
                       pMesh->GetNumberOfSurfaces());
    }
  }
  g_GameLogger.Log("-Done.\n");
}

void CPeltoLevel::FinishScene() {
  if (!m_pScene) return;
  m_pScene->ApplyDefaultShader(nullptr, nullptr, nullptr);
  // Makes the level's scene the active one at frame 0, then updates its matrices and hierarchy.
  m_pScene->SetAsActiveScene();
  m_pScene->SetFrame(0.0f);
  m_pScene->PrepareMatrices();
  m_pScene->UpdateHierarchy();
}

void CPeltoLevel::ToMapPosition(CVector3*) {}

CPeltoLevel::MapCell CPeltoLevel::CellOf(const CVector3& position) {
  // Only x and z count; height never changes the cell. (3.7, 1, -0.2) gives cell (3, 0).
  return {Truncate(position.x), Truncate(position.z)};
}

CPeltoLevel::MapCell CPeltoLevel::MapCellOf(const CVector3& world) {
  CVector3 mapped = world;
  ToMapPosition(&mapped);
  return CellOf(mapped);
}

CPeltoLevel::MapCell CPeltoLevel::ClampedMapCellOf(const CVector3& world) {
  // With a width of 10, a position at x 12.3 gives column 9.
  return ClampToGrid(MapCellOf(world));
}

CPeltoLevel::MapCell CPeltoLevel::ClampToGrid(const MapCell& cell) const {
  return {Clamp(cell.x, m_dwWidth), Clamp(cell.z, m_dwHeight)};
}

bool CPeltoLevel::InsideGrid(int x, int y) const {
  // Also false while the collision map is empty, so after a failed map read every cell lies off
  // the grid.
  return x >= 0 && y >= 0 && static_cast<DWORD>(x) < m_dwWidth &&
         static_cast<DWORD>(y) < m_dwHeight && !m_vCollisionMap.empty();
}

BYTE CPeltoLevel::GetCollisionMapAt(int x, int y) const {
  // Off the grid, a cell reads as blocked, with element 0 and no dynamic collision.
  return InsideGrid(x, y) ? m_vCollisionMap[static_cast<size_t>(y) * m_dwWidth + x] : kBlocked;
}

DWORD CPeltoLevel::GetElementMapAt(int x, int y) const {
  return InsideGrid(x, y) ? m_vElementMap[static_cast<size_t>(y) * m_dwWidth + x] : 0;
}

BYTE CPeltoLevel::GetDynamicCollisionAt(int x, int y) const {
  return InsideGrid(x, y) ? m_vDynamicCollision[static_cast<size_t>(y) * m_dwWidth + x] : 0;
}

std::vector<geCBaseNode*> CPeltoLevel::GetMovableObjects() const {
  std::vector<geCBaseNode*> objects;
  // Only objects that are still in the level's tree are returned. The held references keep removed
  // objects alive, so they can be compared here without dangling.
  for (const geTRefPtr<geCBaseNode>& object : m_vMovableObjects)
    if (object->GetTreeRoot() == GetTreeRoot()) objects.push_back(object.Get());
  return objects;
}

const CPeltoLevel::CellRecord* CPeltoLevel::GetCell(int x, int y) const {
  return InsideGrid(x, y) ? &m_vCells[static_cast<size_t>(y) * m_dwWidth + x] : nullptr;
}

void CPeltoLevel::SetCollisionByPos(float x, float y, int nValue) {
  // Positions off the grid are ignored.
  const int nX = Truncate(x), nY = Truncate(y);
  if (!InsideGrid(nX, nY)) return;
  m_vDynamicCollision[static_cast<size_t>(nY) * m_dwWidth + nX] = static_cast<BYTE>(nValue);
}

// Null until a load has sized the grid.
BYTE* CPeltoLevel::GetWalkGrid() { return WalkGrid().empty() ? nullptr : WalkGrid().data(); }

BYTE* CPeltoLevel::BuildWalkGrid() {
  std::vector<BYTE>& grid = WalkGrid();
  // Each build starts from the fixed collision map. It then blocks the cell of each enabled
  // movable object whose first mesh is seen by both collisions and cameras, then every cell with
  // dynamic collision. Clamping makes an object off the grid block an edge cell.
  grid = m_vCollisionMap;
  if (grid.empty()) return nullptr;
  for (geCBaseNode* pNode : GetMovableObjects()) {
    auto* pObject = dynamic_cast<geCGameObject*>(pNode);
    CMeshInterface* pMesh = pObject && pObject->IsEnabled() ? pObject->GetMesh(0) : nullptr;
    if (!pMesh || !pMesh->GetVisibleByCollisions() || !pMesh->GetVisibleByCameras()) continue;
    CVector3 position;
    pMesh->GetPosition(&position, 0);
    const MapCell cell = ClampedMapCellOf(position);
    grid[static_cast<size_t>(cell.z) * m_dwWidth + cell.x] = kBlocked;
  }
  for (size_t i = 0; i < grid.size(); ++i)
    if (m_vDynamicCollision[i]) grid[i] = kBlocked;
  return grid.data();
}

void CPeltoLevel::DrawGrid() {
  CD3D9RendererInterface* pRenderer = g_pZeKorb ? g_pZeKorb->GetD3DRendererInterface() : nullptr;
  if (!pRenderer || !m_pScene) return;
  const float fWidth = static_cast<float>(m_dwWidth), fHeight = static_cast<float>(m_dwHeight);
  std::vector<GridVertex> vertices;
  // (width + 1) lines along z, (height + 1) lines along x and 4 for the outline, with two vertices
  // each; the + 6 leaves room for all of them.
  vertices.reserve(2 * (static_cast<size_t>(m_dwWidth) + m_dwHeight + 6));
  auto segment = [&vertices](float x1, float y, float z1, float x2, float z2, DWORD dwColour) {
    vertices.push_back({x1, y, z1, dwColour, 0.0f, 0.0f});
    vertices.push_back({x2, y, z2, dwColour, 0.0f, 0.0f});
  };
  for (DWORD x = 0; x <= m_dwWidth; ++x)
    segment(static_cast<float>(x), 0.0f, 0.0f, static_cast<float>(x), fHeight, kGridColour);
  for (DWORD y = 0; y <= m_dwHeight; ++y)
    segment(0.0f, 0.0f, static_cast<float>(y), fWidth, static_cast<float>(y), kGridColour);
  const float fAbove = 0.001f;
  // The outline of cell (0, 0) sits slightly above the grid lines, so it draws over them.
  segment(0.0f, fAbove, 1.0f, 1.0f, 1.0f, kFirstCellColour);
  segment(1.0f, fAbove, 1.0f, 1.0f, 0.0f, kFirstCellColour);
  segment(1.0f, fAbove, 0.0f, 0.0f, 0.0f, kFirstCellColour);
  segment(0.0f, fAbove, 0.0f, 0.0f, 1.0f, kFirstCellColour);

  pRenderer->SetRenderState(kRenderStateAlphaBlend, 1);
  // Without an active camera, the view and projection stay as they were. The world transform is
  // identity, so the vertices are world coordinates.
  if (CCameraInterface* pCamera = m_pScene->GetCamera(m_pScene->GetActiveCameraNumber())) {
    pRenderer->SetTransform(kTransformView, pCamera->GetCurrentWorld2CameraMatrix());
    pRenderer->SetTransform(kTransformProjection, pCamera->GetProjectionMatrix());
  }
  const CMatrix identity = CMatrix::Identity();
  pRenderer->SetTransform(kTransformWorld, &identity);
  if (CVertexDeclarationStorageInterface* pDeclarations =
          pRenderer->GetVertexDeclarationStorageInterface())
    pDeclarations->SetFVF(kGridVertexFormat);
  pRenderer->Clear(kClearDepth, 0);
  // A 10 x 8 map gives 11 + 9 + 4 = 24 segments from 48 vertices.
  const UINT uSegments = static_cast<UINT>(vertices.size() / 2);
  pRenderer->DrawPrimitive(kLineList, uSegments, 2 * uSegments, vertices.data(),
                           sizeof(GridVertex));
}

void CPeltoLevel::Update(geSUpdateArgument* pArg) {
  // The collision boxes' visibility is set on the first update only.
  if (m_bFirstTimeUpdate) ShowCollisionBoxes();
  geCRenderableObject::Update(pArg);
  // Returns only after the base update, so the node's children still update while input is stopped
  // or the game is paused.
  if (m_dwInputStopped || geGetCorePort().IsGamePaused()) return;
  CPeltoPlayer* pPlayer = CPeltoPlayer::FindGamePlayer(this);
  if (!pPlayer) return;
  const KeyBindings& keys = GameKeys();
  const DWORD dwPlayerID = pPlayer->GetID();
  // Steps start only from stop or idle, so a move in progress is not cut short; turning and
  // shooting are checked on every update.
  if (pPlayer->m_dwState == CPeltoPlayer::kStateStop ||
      pPlayer->m_dwState == CPeltoPlayer::kStateIdle)
    TrySteps(dwPlayerID);
  // When both turn keys are pressed, left wins.
  if (KeyPressed(keys.rotate_left) && (m_dwAllowedMoves & 4))
    PostToPlayer("MouseLeft", 3, dwPlayerID);
  else if (KeyPressed(keys.rotate_right) && (m_dwAllowedMoves & 8))
    PostToPlayer("MouseRight", 4, dwPlayerID);
  if (KeyPressed(keys.shoot) && (m_dwAllowedMoves & 8))
    PostToPlayer("MouseOnSocket", 10, dwPlayerID);
}

void CPeltoLevel::TrySteps(DWORD dwPlayerID) {
  const KeyBindings& keys = GameKeys();
  // Only the first held key counts, in the order forward, back, strafe right, strafe left. A
  // failed forward or back step posts message 7; a failed strafe posts nothing.
  if (KeyHeld(keys.move_forward) && (m_dwAllowedMoves & 1)) {
    if (TryMove(this, kMoveForward, 0))
      PostToPlayer("MouseForward", 1, dwPlayerID);
    else
      PostToPlayer("MouseForward", 7, dwPlayerID);
  } else if (KeyHeld(keys.move_back) && (m_dwAllowedMoves & 2)) {
    if (TryMove(this, kMoveBack, 0))
      PostToPlayer("MouseBack", 2, dwPlayerID);
    else
      PostToPlayer("MouseForward", 7, dwPlayerID);
  } else if (KeyHeld(keys.strite_right) && (m_dwAllowedMoves & 16)) {
    if (TryMove(this, kMoveRight, 0)) PostToPlayer("MouseStrafeRight", 5, dwPlayerID);
  } else if (KeyHeld(keys.strite_left) && (m_dwAllowedMoves & 32)) {
    if (TryMove(this, kMoveLeft, 0)) PostToPlayer("MouseStrafeLeft", 6, dwPlayerID);
  }
}

void CPeltoLevel::PostToPlayer(const char* szName, DWORD dwMessageID, DWORD dwPlayerID) {
  // Sent from the level's ID to the player's ID, with the message number as its data.
  geGetCorePort().PostMessage(szName, GetID(), dwPlayerID, dwMessageID, 0);
}

void CPeltoLevel::ShowCollisionBoxes() {
  // When ShowBBox is not registered, the boxes keep whatever visibility they had.
  if (!g_pCoreProperties || !g_pCoreProperties->IsRegistred("ShowBBox") || !m_pScene) return;
  const UINT bShow = g_pCoreProperties->Get("ShowBBox").AsBool() ? 1 : 0;
  for (UINT i = 0; i < m_pScene->GetNumberOfMeshes(); ++i) {
    CMeshInterface* pMesh = m_pScene->GetMesh(i);
    const char* szName = pMesh ? pMesh->GetName() : nullptr;
    // Only meshes named exactly "collision_box" are affected.
    if (szName && strcmp(szName, "collision_box") == 0) pMesh->SetVisibility(bShow, 1, 1);
  }
}

void CPeltoLevel::ProcessMessage(geMessage* pMessage) {
  geCRenderableObject::ProcessMessage(pMessage);
  if (pMessage->MessageID != kStopInputMessage) return;
  // Data 0 stops input until the next Configure, and data 1 asks the core to quit; other values
  // get only the base handling.
  if (pMessage->dwData == 0) m_dwInputStopped = 1;
  if (pMessage->dwData == 1 && g_pGameCore) g_pGameCore->SetFlag(geCGameCore::kFlagQuit, true);
}

namespace {

using MapCell = CPeltoLevel::MapCell;

void ShowDebugText(int nObjectX, int nObjectZ, int nTargetX, int nTargetZ) {
  geCTexturedFont* pFont = g_pGameCore ? g_pGameCore->GetFontManager().GetFont(g_dwDefaultFontID)
                                       : nullptr;
  if (!pFont) return;
  char szText[64];
  snprintf(szText, sizeof szText, "%d,%d, %d,%d", nObjectX, nObjectZ, nTargetX, nTargetZ);
  // Adds the text on each call, at a fixed place on the screen.
  pFont->AddText(0.1f, 0.4f, szText);
}

// The movable objects of the level that the player's moves meet.
template <class Visit>
void ForEachMovable(CPeltoLevel* pLevel, Visit visit) {
  // The class name is checked before the static_cast.
  for (geCBaseNode* pNode : pLevel->GetMovableObjects())
    if (pNode->IsKindOf("CMovableObject")) visit(static_cast<CMovableObject*>(pNode));
}

// Pushes the movable objects standing on the target or the start cell one cell along the step;
// all of them move, or none does. Objects are found by the grid cells they read and sent to a
// cell of the world, so that one in rows a mini level has brought round moves where it shows.
bool PushMovables(CPeltoLevel* pLevel, CPeltoPlayer* pPlayer, const CVector3& step,
                  const MapCell& start, const MapCell& target, const MapCell& startInWorld) {
  struct Push {
    CMovableObject* pObject;
    int nToX, nToZ;
  };
  std::vector<Push> pushes;
  const bool bCanMoveObjects = PropertyOn(pLevel->GetProperties(), "CanMoveObjects");
  // Built once before the loop, so every object is tested against the same grid.
  const BYTE* pWalkGrid = pLevel->BuildWalkGrid();
  bool bAllFree = true;
  ForEachMovable(pLevel, [&](CMovableObject* pObject) {
    const CVector3& at = *pObject->GetPosition();
    const MapCell cell = pLevel->MapCellOf(at);
    if (cell != target && cell != start) return;
    // The target is the centre of the object's cell plus the step. An object at (4.2, 0, 7.9)
    // stepped by (0, 0, 1) gives (4.5, 0, 8.5), which is cell (4, 8).
    const CVector3 ahead(static_cast<float>(Truncate(at.x)) + 0.5f + step.x, at.y,
                         static_cast<float>(Truncate(at.z)) + 0.5f + step.z);
    // A cell off the grid holds nothing an object could stand on.
    const MapCell to = pLevel->MapCellOf(ahead);
    if (bCanMoveObjects && pWalkGrid && pLevel->InsideGrid(to) &&
        pWalkGrid[static_cast<size_t>(to.z) * pLevel->GetMapWidth() + to.x] !=
            CPeltoLevel::kBlocked) {
      pushes.push_back({pObject, Truncate(ahead.x), Truncate(ahead.z)});
      return;
    }
    // With CanMoveObjects off, any object on these cells blocks without calling the script; with
    // it on, each blocked object calls it once.
    bAllFree = false;
    if (bCanMoveObjects) pPlayer->CallScriptFunction("OnCantStartMovingMovable");
  });
  if (!bAllFree) return false;
  for (const Push& push : pushes) {
    // Each object moves from the player's cell to its own target cell, and the script hears of
    // each start.
    push.pObject->StartMove(startInWorld.x, startInWorld.z, push.nToX, push.nToZ);
    pPlayer->CallScriptFunction("OnStartMovingMovable");
  }
  return true;
}

// False when a movable object stands on one of the cells: only a single step forward pushes.
// With `bShowCells` each object's cell is queued for debugging beside the last of the cells.
bool FreeOfMovables(CPeltoLevel* pLevel, std::initializer_list<MapCell> cells, bool bShowCells) {
  bool bFree = true;
  // The list must not be empty; every caller passes at least one cell.
  const MapCell& last = *(cells.end() - 1);
  ForEachMovable(pLevel, [&](CMovableObject* pObject) {
    const MapCell at = pLevel->MapCellOf(*pObject->GetPosition());
    if (bShowCells) ShowDebugText(at.x, at.z, last.x, last.z);
    for (const MapCell& cell : cells)
      if (at == cell) bFree = false;
  });
  return bFree;
}

}  // namespace

bool TryMove(CPeltoLevel* pLevel, BYTE byDirection, BYTE bDoubleStep) {
  CPeltoPlayer* pPlayer = CPeltoPlayer::FindGamePlayer(pLevel);
  if (!pLevel || !pPlayer) return false;
  // When a sub-player is present, the move is tested for it.
  if (pPlayer->m_pSubPlayer) pPlayer = pPlayer->m_pSubPlayer.Get();
  if (byDirection < kMoveForward || byDirection > kMoveLeft) return false;
  const bool bMiniLevel = PropertyOn(g_pCoreProperties, "LoadedMiniLevel");
  const CVector3& position = pPlayer->m_vecPosition;
  const CVector3 step = pPlayer->StepDirection(byDirection);
  // A double step aims two steps ahead.
  const CVector3 target = position + step * (bDoubleStep ? 2.0f : 1.0f);
  // Where the target lies on the map: in a mini level a step out of its last row reads the
  // first, which has come round ahead of it.
  CVector3 onMap = target;
  pLevel->ToMapPosition(&onMap);
  const DWORD dwWidth = pLevel->GetMapWidth(), dwHeight = pLevel->GetMapHeight();
  // Outside a mini level, a target past the last cell is refused. With a width of 10, x 9.0 passes
  // and 9.2 does not.
  if (!bMiniLevel && (onMap.x < 0.0f || onMap.x > static_cast<float>(dwWidth) - 1.0f ||
                      onMap.z < 0.0f || onMap.z > static_cast<float>(dwHeight) - 1.0f))
    return false;
  // Clamped, so a target off the grid in a mini level reads an edge cell.
  const MapCell targetCell = pLevel->ClampToGrid(CPeltoLevel::CellOf(onMap));
  const MapCell start = pLevel->MapCellOf(position);
  bool bFree = true;
  if (bDoubleStep)
    // Two cells in one move pass over the first: a movable object anywhere on the way, the
    // mover's own cell included, stops it rather than being pushed on or landed on.
    bFree = FreeOfMovables(pLevel, {start, pLevel->ClampedMapCellOf(position + step), targetCell},
                           false);
  else if (byDirection == kMoveForward)
    bFree = PushMovables(pLevel, pPlayer, step, start, targetCell, CPeltoLevel::CellOf(position));
  else
    bFree = FreeOfMovables(pLevel, {targetCell}, true);
  // The step is allowed only when no movable object is in the way, and the target cell exists, is
  // walkable in the collision map and has no dynamic collision.
  const CPeltoLevel::CellRecord* pCell = pLevel->GetCell(targetCell.x, targetCell.z);
  return bFree && pCell && pCell->dwWalkable &&
         pLevel->GetDynamicCollisionAt(targetCell.x, targetCell.z) == 0;
}
