/*
 * Builds a renderable game object from its XML. Configure runs the game object's own setup, loads
 * the model at Directory plus File, reads the Animation and visibility children, sets the render
 * priority, and can reparent one of its meshes or nulls under a mesh or null of an enclosing game
 * object. Each frame, Update chooses the base update by DontUpdateStructure and Process queues the
 * object on the core's render list at its priority unless flagged off; both then call a script
 * function.
 */
#include "framework/RenderableObject.h"

#include <strings.h>
#include <tinyxml.h>

#include <string>

#include "ZKDXInterface.h"
#include "framework/CorePort.h"
#include "framework/FileExists.h"
#include "framework/Logger.h"
#include "framework/ParamValue.h"
#include "framework/SceneFileFailures.h"

namespace {


// Property names a renderable object adds to a game object's, in registration order.
const char* const kRenderableProperties[] = {
    "DontUpdateStructure", "ParentToMesh", "ParentToNull",      "NullToParent",   "MeshToParent",
    "DontCallRender",      "ParentObjectIndex", "ObjectToParentIndex", "DontCleanScreen"};

// Only meshes and nulls yield a name; any other type, or a null name, gives an empty string, so
// the log's %s always receives text.
const char* WorldObjectName(CWorldObjectInterface* pObject) {
  const char* szName = nullptr;
  if (pObject->GetWorldObjectType() == WORLD_OBJECT_MESH)
    szName = static_cast<CMeshInterface*>(pObject)->GetName();
  else if (pObject->GetWorldObjectType() == WORLD_OBJECT_NULL)
    szName = static_cast<CNullInterface*>(pObject)->GetName();
  return szName ? szName : "";
}

// World objects of other types are left as they are.
void SetParentOf(CWorldObjectInterface* pObject, CWorldObjectInterface* pParent) {
  if (pObject->GetWorldObjectType() == WORLD_OBJECT_MESH)
    static_cast<CMeshInterface*>(pObject)->SetParentObject(pParent);
  else if (pObject->GetWorldObjectType() == WORLD_OBJECT_NULL)
    static_cast<CNullInterface*>(pObject)->SetParentObject(pParent);
}

}  // namespace

geCRenderableObject::geCRenderableObject(geCBaseNode* pParent) : geCGameObject(pParent) {}

geCRenderableObject::~geCRenderableObject() = default;

const char* geCRenderableObject::GetClassName() const { return "geCRenderableObject"; }

// Matches its own class name first, then asks the base, so the object also counts as each of its
// base classes.
bool geCRenderableObject::IsKindOf(const char* szClassName) const {
  return ClassNameIs(szClassName, "geCRenderableObject") || geCGameObject::IsKindOf(szClassName);
}

void geCRenderableObject::RegisterProperties() {
  geCGameObject::RegisterProperties();
  for (const char* szName : kRenderableProperties) m_Properties.Register(szName);
}

// A registered property stays empty until XML, code or a script sets it, so this separates a given
// value from a missing one; an unregistered name reads empty too.
bool geCRenderableObject::IsGiven(const char* szName) const {
  return m_Properties.Get(szName).GetType() != geCVariant::TYPE_EMPTY;
}

void geCRenderableObject::Configure(TiXmlElement* pElement) {
  geCGameObject::Configure(pElement);
  // Loaded before ReadVisibility, which returns at once while m_vMeshes is empty and otherwise
  // looks meshes up by name.
  LoadConfiguredFile();
  if (pElement) {
    DWORD dwActiveID = 0;
    const DWORD dwAnimations = ReadAnimations(pElement, dwActiveID);
    ReadVisibility(pElement);
    // The active id is the last Active attribute seen, 0 when none; it is applied only once at
    // least one animation exists.
    if (m_Animations.GetNumberOfAnimations() > 0) m_Animations.SetActive(dwActiveID);
    g_GameLogger.Log("  - Added %d animations (set active id = %d)\n", dwAnimations, dwActiveID);
  }
  if (IsGiven("RenderPriority")) {
    m_dwRenderPriority = m_Properties.Get("RenderPriority").AsUnsignedInt();
  } else {
    g_GameLogger.Log(
        " - WARRNING! Property 'RenderPriority' not set in XML Node for object, setting default "
        "value (=100)\n");
    m_dwRenderPriority = kDefaultRenderPriority;
  }
  // Attaching starts only from ParentToMesh or ParentToNull; MeshToParent or NullToParent alone do
  // nothing.
  if (IsGiven("ParentToMesh") || IsGiven("ParentToNull")) AttachToParent();
  if (IsGiven("DontCallRender"))
    SetFlag(kFlagNoRenderList, m_Properties.Get("DontCallRender").AsUnsignedInt() == 1);
}

void geCRenderableObject::LoadConfiguredFile() {
  std::string strFile, strDirectory;
  if (IsGiven("File"))
    strFile = m_Properties.GetString("File");
  else
    g_GameLogger.Log(" - WARRNING! Property 'File' not set in XML Node for object \n");
  if (IsGiven("Directory"))
    strDirectory = m_Properties.GetString("Directory");
  else
    g_GameLogger.Log(" - WARRNING! Property 'Directory' not set in XML Node for object \n");
  // No separator is added: the directory carries its own.
  const std::string strPath = strDirectory + strFile;
  // A missing file is handed to the scene-file failure report and nothing is loaded.
  if (FileExists(strPath.c_str()))
    LoadFileByExtension(strPath.c_str());
  else
    geCSceneFileFailures::Report(strPath);
}

DWORD geCRenderableObject::ReadAnimations(TiXmlElement* pElement, DWORD& dwActiveID) {
  DWORD dwCount = 0;
  for (TiXmlElement* pAnimation = pElement->FirstChildElement("Animation"); pAnimation;
       pAnimation = pAnimation->NextSiblingElement("Animation")) {
    // The header line is logged once, before the first animation only.
    if (dwCount++ == 0) g_GameLogger.Log(" - Settings animations list for object\n");
    if (pAnimation->Attribute("Active"))
      dwActiveID = static_cast<DWORD>(geReadIntAttribute(pAnimation, "Active", 0));
    const char* szType = pAnimation->Attribute("animation_type");
    // A missing animation_type, or "loop" in any letter case, loops; any other text plays once.
    const DWORD dwType = !szType || strcasecmp(szType, "loop") == 0
                             ? geCAnimationsManager::kTypeLoop
                             : geCAnimationsManager::kTypePlayOnce;
    // A missing Id, Start or End reads as 0.
    m_Animations.AddAnimation(static_cast<DWORD>(geReadIntAttribute(pAnimation, "Id", 0)),
                              static_cast<DWORD>(geReadIntAttribute(pAnimation, "Start", 0)),
                              static_cast<DWORD>(geReadIntAttribute(pAnimation, "End", 0)), dwType);
  }
  return dwCount;
}

void geCRenderableObject::ReadVisibility(TiXmlElement* pElement) {
  TiXmlElement* pForAll = pElement->FirstChildElement("SetVisibilityForAll");
  TiXmlElement* pFirstOne = pElement->FirstChildElement("SetVisibility");
  if (m_vMeshes.empty() || (!pForAll && !pFirstOne)) return;
  auto flags = [](TiXmlElement* pFrom, UINT (&dwFlags)[3]) {
    // A missing attribute reads as 1, so an empty element leaves all three kinds of visibility on.
    dwFlags[0] = static_cast<UINT>(geReadIntAttribute(pFrom, "Cameras", 1));
    dwFlags[1] = static_cast<UINT>(geReadIntAttribute(pFrom, "Rays", 1));
    dwFlags[2] = static_cast<UINT>(geReadIntAttribute(pFrom, "Collisions", 1));
  };
  UINT dwFlags[3];
  // The settings for all meshes go first, so each SetVisibility for a named mesh then overrides
  // them for that mesh.
  if (pForAll) {
    flags(pForAll, dwFlags);
    g_GameLogger.Log(
        " - Setting visibility for all meshes in level (Cameras=%d, Rays=%d, Collisions=%d)\n",
        dwFlags[0], dwFlags[1], dwFlags[2]);
    for (CMeshInterface* pMesh : m_vMeshes) pMesh->SetVisibility(dwFlags[0], dwFlags[1], dwFlags[2]);
  }
  for (TiXmlElement* pOne = pFirstOne; pOne; pOne = pOne->NextSiblingElement("SetVisibility")) {
    CMeshInterface* pMesh = FindMeshByName(pOne->Attribute("MeshName"), 0);
    // A MeshName that matches no mesh is skipped without a log line.
    if (!pMesh) continue;
    flags(pOne, dwFlags);
    g_GameLogger.Log(
        " - Setting visibility for mesh (%s) in level (Cameras=%d, Rays=%d, Collisions=%d)\n",
        pMesh->GetName(), dwFlags[0], dwFlags[1], dwFlags[2]);
    pMesh->SetVisibility(dwFlags[0], dwFlags[1], dwFlags[2]);
  }
}

void geCRenderableObject::AttachToParent() {
  g_GameLogger.Log(" - Setting parent mesh to object...\n");
  // These checks only log; the attach still goes ahead.
  if (!IsGiven("BodyMesh")) g_GameLogger.Log("  - Property 'BodyMesh' not defined in XML data file\n");
  if (!IsGiven("ParentToMesh"))
    g_GameLogger.Log("  - Property 'ParentToMesh' not defined in XML data file\n");
  // DontCleanScreen is read only on this attach path: 1 clears kFlagClearDepth, and any other
  // value sets it.
  if (IsGiven("DontCleanScreen"))
    SetFlag(kFlagClearDepth, m_Properties.Get("DontCleanScreen").AsUnsignedInt() != 1);
  // The parent index picks among parents found by name; the object index is used only for
  // NullToParent.
  const DWORD dwParentIndex = m_Properties.Get("ParentObjectIndex").AsUnsignedInt();
  const DWORD dwObjectIndex = m_Properties.Get("ObjectToParentIndex").AsUnsignedInt();

  CWorldObjectInterface* pObject = nullptr;
  // The object to move is chosen in this order: MeshToParent, then NullToParent, then BodyMesh.
  if (IsGiven("MeshToParent")) {
    pObject = FindMeshByName(m_Properties.GetString("MeshToParent").c_str(), 0);
  } else if (IsGiven("NullToParent")) {
    pObject = FindNullByName(m_Properties.GetString("NullToParent").c_str(), dwObjectIndex);
  } else {
    pObject = FindMeshByName(m_Properties.GetString("BodyMesh").c_str(), 0);
    if (!pObject) g_GameLogger.Log(" - ERROR: Object to parent NOT defined in XML data\n");
  }
  if (!pObject) {
    g_GameLogger.Log(" - ERROR: Object to parent NOT found in Meshes or NullObjects\n");
    return;
  }

  // ParentToMesh wins when both ParentToMesh and ParentToNull are given.
  const bool bToMesh = IsGiven("ParentToMesh");
  const std::string strParent = m_Properties.GetString(bToMesh ? "ParentToMesh" : "ParentToNull");
  geCGameObject* pAncestor = FindParentGameObject();
  if (!pAncestor) {
    // Nothing to search: the object keeps its place in the hierarchy.
    g_GameLogger.Log(" - ERROR: Parent object '%s' NOT found, node has no parent game object\n",
                     strParent.c_str());
    return;
  }
  // The parent is searched for in the game object FindParentGameObject returns, not in this
  // object.
  CWorldObjectInterface* pParent =
      bToMesh ? static_cast<CWorldObjectInterface*>(
                    pAncestor->FindMeshByName(strParent.c_str(), dwParentIndex))
              : pAncestor->FindNullByName(strParent.c_str(), dwParentIndex);
  // After this error line the attach still runs, with a null parent, and the log names the wanted
  // parent instead.
  if (!pParent)
    g_GameLogger.Log(" - ERROR: Parent object '%s' NOT found in any parent game object\n",
                     strParent.c_str());
  g_GameLogger.Log(" - Attaching object '%s' to object '%s' from owner scene\n",
                   WorldObjectName(pObject), pParent ? WorldObjectName(pParent) : strParent.c_str());
  SetParentOf(pObject, pParent);
}

void geCRenderableObject::Update(geSUpdateArgument* pArg) {
  // Read every frame: game code and scripts may switch it at run time.
  if (m_Properties.GetInteger("DontUpdateStructure") != 0)
    geCBaseNode::Update(pArg);
  else
    geCGameObject::Update(pArg);
  CallScriptFunction("geCRenderableObject_Update");
}

void geCRenderableObject::Process(geSUpdateArgument* pArg) {
  geCGameObject::Process(pArg);
  // A set kFlagNoRenderList, from DontCallRender, keeps the object off the render list; the base
  // processing and the script call still run.
  if (!(m_dwFlags & kFlagNoRenderList))
    geGetCorePort().AddToRenderList(m_dwRenderPriority, this);
  CallScriptFunction("geCRenderableObject_Process");
}
