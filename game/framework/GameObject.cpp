/*
 * Loads engine content for a game-object node and drives it each frame. A scene or mesh file,
 * picked by its extension, goes into a scene the object owns. Unless NotMergeWithParent is set,
 * the content is instead handed to the nearest ancestor game object that still has a scene. Either
 * way the object keeps lists of its meshes and nulls with their topmost parents. Update turns the
 * timer or the animations manager into a frame and sets it on the own scene or on the listed
 * objects; Process runs the own scene's passes, and Render draws it.
 */
#include "framework/GameObject.h"

#include <strings.h>
#include <tinyxml.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <set>

#include "TonarisInterface.h"
#include "ZKDXInterface.h"
#include "framework/CorePort.h"
#include "framework/EngineGlobals.h"
#include "framework/GameCore.h"
#include "framework/Logger.h"
#include "framework/ScriptEngineHandles.h"
#include "framework/StatisticsTable.h"
#include "framework/TonarisManager.h"
#include "framework/XmlDocument.h"

namespace {

// World-object kinds moved into an ancestor's scene: meshes and nulls.
constexpr UINT kMergedKinds = WORLD_OBJECT_MESH | WORLD_OBJECT_NULL;
constexpr DWORD kClearDepth = 2;
constexpr DWORD kMaxAncestorSteps = 1000;

// Property names of game objects, in registration order.
const char* const kGameObjectProperties[] = {
    "File",     "Directory", "RenderPriority", "NotMergeWithParent", "WithoutShaders", "BodyMesh",
    "InitRotH", "InitRotP",  "InitRotB",       "InitX",              "InitY",          "InitZ"};

const char* WithOrWithout(DWORD dwFlags) {
  return (dwFlags & geCGameObject::kFlagWithShaders) ? "with" : "without";
}

const char* Text(const char* szText) { return szText ? szText : ""; }

// Whether the file name the path ends in (after its last '\\', '/' or ':') has this whole
// extension, in any case: "Crate.LWO" is an object, "box.lwo.bak" and "v1.lwo\\notes" are not.
bool HasExtension(const char* szPath, const char* szExtension) {
  // szName moves past each separator, so for "data\\v1.lwo\\notes" it ends at "notes", which has
  // no dot and so no extension.
  const char* szName = szPath;
  for (const char* c = szPath; *c; ++c)
    if (*c == '\\' || *c == '/' || *c == ':') szName = c + 1;
  // The search starts one past the name's first character, so a name that only begins with a dot,
  // such as ".lwo", has no extension; "Crate.LWO" finds the dot and "LWO" matches "lwo"
  // case-insensitively.
  const char* szDot = *szName ? std::strrchr(szName + 1, '.') : nullptr;
  return szDot && strcasecmp(szDot + 1, szExtension) == 0;
}

void SetObjectFrame(CWorldObjectInterface* pObject, float fFrame, UINT dwRecurse) {
  switch (pObject->GetWorldObjectType()) {
    case WORLD_OBJECT_MESH:
      static_cast<CMeshInterface*>(pObject)->SetFrame(fFrame, dwRecurse);
      break;
    case WORLD_OBJECT_NULL:
      static_cast<CNullInterface*>(pObject)->SetFrame(fFrame, dwRecurse);
      break;
    default:
      break;
  }
}

// The n-th (from 0) object of the list whose name is exactly the given one.
template <class T>
T* NthNamed(const std::vector<T*>& vObjects, const char* szName, DWORD dwIndex) {
  for (T* pObject : vObjects) {
    if (!pObject || std::strcmp(Text(pObject->GetName()), szName) != 0) continue;
    // dwIndex counts the matches down: for index 1, the first match turns it from 1 to 0 and is
    // passed over, and the second finds 0 and is returned. Null entries are skipped.
    if (dwIndex-- == 0) return pObject;
  }
  return nullptr;
}

// Lists the scene's objects of one kind with their topmost parents, logging each by the line.
template <class T, class GetObject>
void ListSceneObjects(DWORD dwCount, GetObject getObject, std::vector<T*>& vObjects,
                      std::vector<CWorldObjectInterface*>& vParents, const char* szLine) {
  // Both lists are sized to the count first and filled by index, so entry i of the parents belongs
  // to entry i of the objects; getObject must return non-null for every index below the count.
  vObjects.assign(dwCount, nullptr);
  vParents.assign(dwCount, nullptr);
  for (DWORD i = 0; i < dwCount; ++i) {
    vObjects[i] = getObject(i);
    vParents[i] = vObjects[i]->GetTopmostParent();
    g_GameLogger.Log(szLine, Text(vObjects[i]->GetName()));
  }
}

}  // namespace

geCGameObject::geCGameObject(geCBaseNode* pParent) : geCBaseNode(pParent) {
  m_Animations.SetOwner(this);
  // The shader flag starts from the core port's setting; Configure can only clear it through
  // WithoutShaders, never set it.
  SetFlag(kFlagWithShaders, geGetCorePort().UsesShaders());
  if (g_pZeKorb) m_pTimer = g_pZeKorb->CreateTimer();
}

geCGameObject::~geCGameObject() {
  // GetOwnScene is null when the meshes were lent, so only a scene the object itself owns is
  // released; the ancestor's scene holding lent meshes lives on.
  if (CSceneInterface* pScene = GetOwnScene()) {
    g_GameLogger.Log("\t- Renderer Scene '%s' Releasing...", Text(pScene->GetName()));
    geReleaseEngineScene(pScene);
    m_pScene = m_pParentScene = nullptr;
    if (geGetCorePort().CoreExists() && g_pZeKorb) g_pZeKorb->SetActiveScene(nullptr);
    g_GameLogger.Log("done\n");
  }
  for (CMeshInterface* pMesh : m_vMeshes) geGetCorePort().UnregisterGameMesh(pMesh, GetID());
  // The object's sounds end with it: a level's looping music would otherwise play on in the menu,
  // and every visit to the level would add another copy.
  for (const auto& [strName, dwID] : m_mapSounds) geCTonarisManager::RemoveStream(dwID);
  // Timers made for the game are the game's to free.
  delete m_pTimer;
  m_pTimer = nullptr;
}

size_t geCGameObject::GetClassSize() const { return sizeof(geCGameObject); }

const char* geCGameObject::GetClassName() const { return "geCGameObject"; }

bool geCGameObject::IsKindOf(const char* szClassName) const {
  return ClassNameIs(szClassName, "geCGameObject") || geCBaseNode::IsKindOf(szClassName);
}

void geCGameObject::RegisterProperties() {
  for (const char* szName : kGameObjectProperties) m_Properties.Register(szName);
}

void geCGameObject::SetFlag(DWORD dwFlag, bool bSet) {
  m_dwFlags = bSet ? (m_dwFlags | dwFlag) : (m_dwFlags & ~dwFlag);
}

void geCGameObject::Configure(TiXmlElement* pElement) {
  geCBaseNode::Configure(pElement);
  m_dwRenderPriority = m_Properties.Get("RenderPriority").AsUnsignedInt();
  SetFlag(kFlagNotMergeWithParent, m_Properties.GetBoolean("NotMergeWithParent"));
  if (m_Properties.GetBoolean("WithoutShaders")) SetFlag(kFlagWithShaders, false);
  if (!pElement) return;
  for (TiXmlElement* pMusic = pElement->FirstChildElement("AddMusic"); pMusic;
       pMusic = pMusic->NextSiblingElement("AddMusic"))
    AddMusic(pMusic);
}

void geCGameObject::AddMusic(TiXmlElement* pMusic) {
  const char* szFile = Text(pMusic->Attribute("File"));
  const char* szName = Text(pMusic->Attribute("Name"));
  const char* szLoop = pMusic->Attribute("Loop");
  // Only a Loop attribute of exactly "1" makes a looping stream. A later AddMusic with the same
  // Name replaces the recorded id.
  const DWORD dwFlags = geTonarisStreamFlags(szLoop && std::strcmp(szLoop, "1") == 0);
  // A stream that fails records 0, which plays nothing, never another stream's id.
  m_mapSounds[szName] = geCTonarisManager::LoadNamedStream(
      szFile, szName, dwFlags, kTonarisKindSound, g_GameLogger, geXmlPlaceOf(pMusic));
}

DWORD geCGameObject::GetSoundID(const char* szName) const {
  const auto found = m_mapSounds.find(Text(szName));
  return found != m_mapSounds.end() ? found->second : 0;
}

void geCGameObject::PlaySoundByName(const char* szName) {
  if (TonarisStream* pStream = geCTonarisManager::FindStreamByName(m_mapSounds, szName)) pStream->Play();
}

void geCGameObject::StopSoundByName(const char* szName) {
  if (TonarisStream* pStream = geCTonarisManager::FindStreamByName(m_mapSounds, szName)) pStream->Stop();
}

// ---- loading --------------------------------------------------------------------------------

void geCGameObject::LoadFileByExtension(const char* szPath) {
  if (!szPath) return;
  // Any other extension loads nothing, but the meshes already listed are still registered below.
  if (HasExtension(szPath, "lwo") || HasExtension(szPath, "zko"))
    LoadMeshFile(szPath);
  else if (HasExtension(szPath, "lws") || HasExtension(szPath, "zks"))
    LoadSceneFile(szPath);
  RegisterMeshes();
}

void geCGameObject::RegisterMeshes() {
  for (CMeshInterface* pMesh : m_vMeshes) {
    // The object's id is stored in the mesh's user data, cast through uintptr_t to a pointer, so
    // the mesh carries it back to whoever reads that data.
    pMesh->SetUserDefinedData(reinterpret_cast<void*>(static_cast<uintptr_t>(GetID())), 0, 0);
    g_GameLogger.Log(">>> Adding %s\n", Text(pMesh->GetName()));
    geGetCorePort().RegisterGameMesh(pMesh, GetID());
  }
}

void geCGameObject::LoadSceneFile(const char* szPath) {
  g_GameLogger.Log(" -Loading scene (%s shaders)\n ", WithOrWithout(m_dwFlags));
  if (!g_pZeKorb) return;
  // LoadScene writes the new scene into m_pScene; the shader flag is passed as 1 or 0.
  g_pZeKorb->LoadScene(&m_pScene, szPath, (m_dwFlags & kFlagWithShaders) ? 1 : 0, 0, nullptr,
                       nullptr, nullptr);
  g_GameLogger.Log(" -Loading scene '%s' from file (%s shaders)\n ",
                   m_pScene ? Text(m_pScene->GetName()) : "", WithOrWithout(m_dwFlags));
  if (m_pScene) LoadSceneFromPointer(m_pScene);
}

void geCGameObject::LoadSceneFromPointer(CSceneInterface* pScene) {
  if (!pScene) return;
  m_pScene = pScene;
  if (!m_szName[0]) SetName(pScene->GetName());
  g_GameLogger.Log("  -Loading scene '%s'(%s) from pointer\n", m_szName, Text(pScene->GetName()));
  // The scene is put at frame 0 and its matrices and hierarchy are brought up to date before the
  // lists below read each object's topmost parent.
  pScene->SetFrame(0.0f);
  pScene->PrepareMatrices();
  pScene->UpdateHierarchy();

  m_dwNumberOfMeshes = pScene->GetNumberOfMeshes();
  ListSceneObjects(m_dwNumberOfMeshes, [pScene](DWORD i) { return pScene->GetMesh(i); }, m_vMeshes,
                   m_vMeshParents, "\t- Mesh '%s'\n");
  m_dwNumberOfNulls = pScene->GetNumberOfNullObjects();
  ListSceneObjects(m_dwNumberOfNulls, [pScene](DWORD i) { return pScene->GetNull(i); }, m_vNulls,
                   m_vNullParents, "\t- NULL OBJECT: '%s'\n");
  m_fFramesPerSecond = pScene->GetFramesPerSecond();
  m_fLastFrame = static_cast<float>(pScene->GetLastFrame());
  g_GameLogger.Log("   -FramesPerSecong=%3.3f, LastFrame=%3.3f\n", m_fFramesPerSecond,
                   m_fLastFrame);
  if (!(m_dwFlags & kFlagNotMergeWithParent)) MoveMeshesToParentScene();
}

void geCGameObject::MoveMeshesToParentScene() {
  // With no game-object ancestor the object keeps its own scene and m_pParentScene stays null, so
  // GetOwnScene goes on returning it.
  geCGameObject* pAncestor = FindParentGameObject();
  if (!pAncestor) {
    m_pParentScene = nullptr;
    return;
  }
  while (pAncestor && !pAncestor->m_pScene) pAncestor = pAncestor->FindParentGameObject();
  if (!pAncestor) {
    g_GameLogger.Log(
        "    -ERROR: Configured to move meshes to parent scene, but parent scene NOT exist!\n");
    return;
  }
  m_pParentScene = pAncestor->m_pScene;
  g_GameLogger.Log("  -Moving mshes to parent scene (from node '%s')...", pAncestor->m_szName);
  // The pointer is saved first because AddMeshes clears m_pScene when it takes the meshes.
  CSceneInterface* pShell = m_pScene;
  m_pParentScene->AddMeshes(&m_pScene, kMergedKinds);
  // m_pScene still set means the move failed; null means the meshes now live in the ancestor's
  // scene.
  if (m_pScene) {
    g_GameLogger.Log("    - FAILED to move meshes \n");
    // The meshes stayed: the object goes on updating, drawing and releasing its own scene.
    m_pParentScene = nullptr;
  } else {
    g_GameLogger.Log("DONE.\n");
    // The engine hands back no pointer to what is left of the loaded scene (its cameras and
    // lights); nobody else holds it, so it is released here rather than kept until shutdown.
    geReleaseEngineScene(pShell);
  }
}

void geCGameObject::LoadMeshFile(const char* szPath) {
  // The list stays empty unless a mesh is really added.
  m_vMeshes.clear();
  m_vMeshParents.clear();
  m_dwNumberOfMeshes = 0;
  CSceneInterface* pTarget = nullptr;
  // A mesh under a game-object ancestor goes into that ancestor's own scene or, if it lent its
  // meshes, into the scene it lent them to; m_pParentScene is not set here.
  if (geCGameObject* pAncestor = FindParentGameObject()) {
    pTarget = pAncestor->m_pScene ? pAncestor->m_pScene : pAncestor->m_pParentScene;
    g_GameLogger.Log("   - Adding mesh to parent scene\n ");
  } else {
    g_GameLogger.Log("   - Creating scene for node as container of mesh\n ");
    if (g_pZeKorb) g_pZeKorb->AddScene(&m_pScene);
    pTarget = m_pScene;
  }
  // AddMesh(0) gives an empty mesh that LoadMesh then fills; a missing target or a failed add
  // leaves the lists empty.
  CMeshInterface* pMesh = pTarget ? pTarget->AddMesh(0) : nullptr;
  if (!pMesh) {
    g_GameLogger.Log(
        "ERROR: Empty mesh not added to scene. (CSceneInterface::AddMesh() from ZeKorb "
        "failed.)\n");
    return;
  }
  g_GameLogger.Log(" - Loading mesh '%s' from file (node name='%s')...", szPath, m_szName);
  pMesh->LoadMesh(szPath, (m_dwFlags & kFlagWithShaders) ? 1 : 0, 0);
  g_GameLogger.Log("DONE.\n");
  LoadMeshFromPointer(pMesh);
}

void geCGameObject::LoadMeshFromPointer(CMeshInterface* pMesh) {
  if (!pMesh) return;
  // Only slot 0 is filled here, so a second call replaces the first mesh rather than adding one,
  // and the count follows the list's size.
  if (m_vMeshes.empty()) {
    m_vMeshes.push_back(nullptr);
    m_vMeshParents.push_back(nullptr);
  }
  m_vMeshes[0] = pMesh;
  m_dwNumberOfMeshes = static_cast<DWORD>(m_vMeshes.size());
  pMesh->SetVisibility(1, 1, 1);
  if (!m_szName[0]) SetName(pMesh->GetName());
  g_GameLogger.Log(" -Loading mesh '%s' from pointer\n", Text(pMesh->GetName()));
}

// ---- queries --------------------------------------------------------------------------------

CMeshInterface* geCGameObject::GetMesh(DWORD dwIndex) const {
  return dwIndex < m_vMeshes.size() ? m_vMeshes[dwIndex] : nullptr;
}

CMeshInterface* geCGameObject::GetBodyMesh() const {
  if (m_vMeshes.empty() || !m_vMeshes[0]) return nullptr;
  // A topmost parent that is a mesh is preferred; a null or non-mesh parent falls back to the
  // first mesh itself.
  CWorldObjectInterface* pTop = m_vMeshParents.empty() ? nullptr : m_vMeshParents[0];
  if (pTop && pTop->GetWorldObjectType() == WORLD_OBJECT_MESH)
    return static_cast<CMeshInterface*>(pTop);
  return m_vMeshes[0];
}

CMeshInterface* geCGameObject::FindMeshByName(const char* szName, DWORD dwIndex) const {
  if (!szName) return nullptr;
  // An object with a scene of its own asks that scene; one that lent its meshes searches its
  // lists, where nulls are matched by the name as given.
  if (m_pScene) return m_pScene->GetMeshByName(szName, dwIndex);
  // Lent meshes carry the lower-case names of their files; the caller's text stays as it is.
  std::string lowered(szName);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return NthNamed(m_vMeshes, lowered.c_str(), dwIndex);
}

CNullInterface* geCGameObject::FindNullByName(const char* szName, DWORD dwIndex) const {
  if (!szName) return nullptr;
  if (m_pScene) return m_pScene->GetNullByName(szName, dwIndex);
  return NthNamed(m_vNulls, szName, dwIndex);
}

geCGameObject* geCGameObject::FindParentGameObject() const {
  geCBaseNode* pNode = m_pParent;
  // The walk stops after kMaxAncestorSteps ancestors and then reports none, so a very long or
  // looping parent chain cannot keep it going.
  for (DWORD i = 0; pNode && i < kMaxAncestorSteps; ++i, pNode = pNode->GetParent())
    if (pNode->IsKindOf("geCGameObject")) return dynamic_cast<geCGameObject*>(pNode);
  return nullptr;
}

// ---- frame passes ---------------------------------------------------------------------------

void geCGameObject::Update(geSUpdateArgument* pArg) { UpdateGameObject(pArg); }

void geCGameObject::UpdateGameObject(geSUpdateArgument* pArg) {
  const float fStart = geStatisticsTime();
  // On the first update the animation clock and the timer start from zero, so time spent before
  // the first frame is not counted.
  if (m_bFirstTimeUpdate) {
    m_Animations.ResetClock();
    if (m_pTimer) m_pTimer->Reset();
    m_bTimerPaused = 0;
  }
  // The pause state is followed before the frame is worked out, so a paused game reads a frozen
  // time.
  FollowGamePause();
  m_fDeltaTime = pArg ? pArg->m_fDeltaTime : 0.0f;
  ApplyFrame();
  geAddStatisticsTime(STAT_ROW_ENGINE, fStart);
  geCBaseNode::Update(pArg);
}

void geCGameObject::FollowGamePause() {
  if (!m_pTimer) return;
  const bool bGamePaused = geGetCorePort().IsGamePaused();
  // m_bTimerPaused marks a pause made here, so unpausing the game resumes only that pause; a timer
  // paused by Disable stays paused.
  if (bGamePaused && !m_pTimer->IsPaused()) {
    m_pTimer->Pause();
    m_bTimerPaused = 1;
  } else if (!bGamePaused && m_bTimerPaused) {
    m_pTimer->Resume();
    m_bTimerPaused = 0;
  }
}

void geCGameObject::ApplyFrame() {
  CSceneInterface* pOwnScene = GetOwnScene();
  // A lending object has no own scene and uses the rate and length stored when its scene was
  // loaded or set later.
  const float fFramesPerSecond = pOwnScene ? pOwnScene->GetFramesPerSecond() : m_fFramesPerSecond;
  const float fLastFrame =
      pOwnScene ? static_cast<float>(pOwnScene->GetLastFrame()) : m_fLastFrame;
  if (m_Animations.GetActive() == geCAnimationsManager::kNoAnimation) {
    const float fTime = m_pTimer ? m_pTimer->GetTime() : 0.0f;
    // The scene's own animation loops over its whole length.
    if (fTime * fFramesPerSecond > fLastFrame && m_pTimer) m_pTimer->Reset();
    m_fFrame = (m_pTimer ? m_pTimer->GetTime() : 0.0f) * fFramesPerSecond;
  } else {
    m_fFrame = m_Animations.GetFrame(fFramesPerSecond);
  }
  if (pOwnScene)
    pOwnScene->SetFrame(m_fFrame);
  else
    SetFrameOnObjects(m_fFrame);
}

void geCGameObject::SetFrameOnObjects(float fFrame) {
  // Frames go per topmost parent only when the core's game-objects flag is set and there is more
  // than one mesh or more than one null; otherwise each object gets the frame without recursion.
  const bool bPerTopmostParent = (geGetCorePort().GetCoreFlags() & geCGameCore::kFlagGameObjects) &&
                                 (m_vMeshes.size() > 1 || m_vNulls.size() > 1);
  if (!bPerTopmostParent) {
    for (CNullInterface* pNull : m_vNulls) pNull->SetFrame(fFrame, 0);
    for (CMeshInterface* pMesh : m_vMeshes) pMesh->SetFrame(fFrame, 0);
    return;
  }
  // Objects sharing a topmost parent get the frame once, through that parent.
  std::set<CWorldObjectInterface*> done;
  auto setOnce = [&](CWorldObjectInterface* pObject) {
    // The set makes each parent, or each object without one, take the frame once and recursively:
    // three meshes under one topmost parent cause a single SetFrame on that parent.
    if (pObject && done.insert(pObject).second) SetObjectFrame(pObject, fFrame, 1);
  };
  for (size_t i = 0; i < m_vMeshes.size(); ++i)
    setOnce(i < m_vMeshParents.size() && m_vMeshParents[i] ? m_vMeshParents[i] : m_vMeshes[i]);
  for (size_t i = 0; i < m_vNulls.size(); ++i)
    setOnce(i < m_vNullParents.size() && m_vNullParents[i] ? m_vNullParents[i] : m_vNulls[i]);
}

void geCGameObject::Process(geSUpdateArgument* pArg) {
  geCBaseNode::Process(pArg);
  RunScenePasses();
}

void geCGameObject::RunScenePasses() {
  const float fStart = geStatisticsTime();
  CSceneInterface* pOwnScene = GetOwnScene();
  // A lending object skips both passes because its meshes sit in the ancestor's scene;
  // kFlagNoScenePasses skips them for an own scene too.
  if (pOwnScene && !(m_dwFlags & kFlagNoScenePasses)) {
    pOwnScene->PrepareMatrices();
    pOwnScene->UpdateHierarchy();
  }
  geAddStatisticsTime(STAT_ROW_ENGINE, fStart);
}

void geCGameObject::Render(DWORD) {
  const float fStart = geStatisticsTime();
  CSceneInterface* pOwnScene = GetOwnScene();
  if (pOwnScene && g_pZeKorb) {
    if (g_pZeKorb->GetActiveScene() != pOwnScene) pOwnScene->SetAsActiveScene();
    if (m_dwFlags & kFlagClearDepth) g_pZeKorb->GetD3DRendererInterface()->Clear(kClearDepth, 0);
    pOwnScene->Render();
  }
  geAddStatisticsTime(STAT_ROW_ENGINE, fStart);
}

void geCGameObject::LeaveTree() {
  m_bLeftTree = true;
  SetMeshesVisibility(0);
  geCBaseNode::LeaveTree();
}

void geCGameObject::SetMeshesVisibility(UINT dwVisible) {
  for (CMeshInterface* pMesh : m_vMeshes)
    if (ShowsWithTheObject(pMesh)) pMesh->SetVisibility(dwVisible, dwVisible, dwVisible);
}

DWORD geCGameObject::Enable(DWORD val) {
  // The timer resumes for either value, even when only the meshes are being shown.
  if (m_pTimer) m_pTimer->Resume();
  if (val != 0) return geCBaseNode::Enable(val);
  if (!m_bLeftTree) SetMeshesVisibility(1);
  return IsEnabled() ? 1 : 0;
}

DWORD geCGameObject::Disable(DWORD val) {
  // The timer pauses for either value, and FollowGamePause will not resume it, as m_bTimerPaused
  // stays clear.
  if (m_pTimer) m_pTimer->Pause();
  if (val != 0) return geCBaseNode::Disable(val);
  // Hidden already when it left the tree; lent meshes may have gone with the scene since.
  if (!m_bLeftTree) SetMeshesVisibility(0);
  return IsEnabled() ? 1 : 0;
}
