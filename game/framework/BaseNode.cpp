/*
 * Builds the node tree from XML and drives each node's properties, enabled state, names and script
 * handlers. BuildChild creates a node through the factory, whose constructor joins it to its
 * parent. It then registers the node's properties, configures it from its element and recurses
 * into the element's "Node" children. Update and Process walk the enabled children on each frame,
 * and the named script functions act as event handlers. Removed children are handed to the core to
 * be held to the frame's end, and g_mapNodeNames maps each name to the ids that took it.
 */
#include "framework/BaseNode.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "framework/CorePort.h"
#include "framework/EngineGlobals.h"
#include "framework/FileExists.h"
#include "framework/Logger.h"
#include "framework/NodeFactory.h"
#include "framework/ParamValue.h"
#include "framework/ScriptEvent.h"
#include "framework/ScriptHost.h"
#include "framework/StatisticsTable.h"
#include "framework/XmlDocument.h"
#include "framework/XmlWalks.h"

using namespace AngelScript;

namespace {

// Property names every node understands, in registration order.
const char* const kBaseProperties[] = {"Name",      "Enabled",  "ScriptFile", "ScriptModuleName",
                                       "UserData1", "UserData2"};

void LogScriptCallError(const char* szFunction) {
  g_ScriptLogger.Log("Unexpected error during script execution (calling %s() function\n",
                     szFunction);
}

}  // namespace

// Adds each byte, then mixes it with shifts, and mixes the total once more at the end.
DWORD HashNodeName(const char* szName) {
  uint32_t h = 0;
  for (const char* p = szName ? szName : ""; *p; ++p) {
    // Bytes count as signed, so a letter of the upper half of a code page subtracts.
    h += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    h ^= h << 10;
    h += h >> 6;
  }
  h *= 9;
  h ^= h >> 11;
  h *= 0x8001;
  // The modulo changes only the value 0xFFFFFFFF, which becomes 0.
  return h % 0xFFFFFFFFu;
}

geCBaseNode::geCBaseNode(geCBaseNode* pParent) {
  m_Properties.SetOwner(this);
  if (pParent) {
    g_GameLogger.Log("- Creating Node as child of '%s'(id=%d), id=%d\n", pParent->m_szName,
                     pParent->GetID(), GetID());
    pParent->AddChild(this);
    m_pParent = pParent;
    // The child shares its parent's XML copy, so a copy lives as long as any node built from it.
    m_pXmlCopy = pParent->m_pXmlCopy;
  } else {
    g_GameLogger.Log("- Creating Node as child of Nothing, id=%d\n", GetID());
  }
  // The derived class's registration runs later, from whoever built the node.
  geCBaseNode::RegisterProperties();
}

geCBaseNode::~geCBaseNode() {
  const bool bCoreExists = geGetCorePort().CoreExists();
  if (bCoreExists)
    g_GameLogger.Log("~geCBaseNode: Removing children of node '%s'(id=%d)\n", m_szName, GetID());
  std::vector<geTRefPtr<geCBaseNode>> vChildren;
  // The children leave the member before they are released, so any call that reaches this node
  // while they die finds no children.
  vChildren.swap(m_vChildren);
  for (geTRefPtr<geCBaseNode>& child : vChildren) {
    // A child someone else still holds must not point at its dead parent.
    if (child->m_pParent == this) child->m_pParent = nullptr;
    child.Reset();
  }
  ReleaseScriptContext();
  // Drops this id from the name map, so name lookups stop finding this node.
  g_mapNodeNames.Forget(GetID());
  if (bCoreExists) g_GameLogger.Log("Node '%s'(id=%d) deleted\n", m_szName, GetID());
}

size_t geCBaseNode::GetClassSize() const { return sizeof(geCBaseNode); }

const char* geCBaseNode::GetClassName() const { return "geCBaseNode"; }

bool geCBaseNode::IsKindOf(const char* szClassName) const {
  return ClassNameIs(szClassName, "geCBaseNode") || geCBaseObject::IsKindOf(szClassName);
}

void geCBaseNode::RegisterProperties() {
  for (const char* szName : kBaseProperties) m_Properties.Register(szName);
  m_dwFlags |= kFlagEnabled;
  m_bFirstTimeUpdate = 1;
}

void geCBaseNode::Configure(TiXmlElement* pElement) {
  m_pXmlElement = pElement;
  if (pElement) {
    const char* szName = pElement->Attribute("Name");
    // The Name property is set even when the attribute is missing, but SetName is called only for
    // a present name.
    m_Properties.Set("Name", geCVariant(szName));
    if (szName) SetName(szName);
    ReadParams(pElement);
  }
  // Only a value that reads as a non-zero number keeps the node enabled.
  if (!m_Properties.GetBoolean("Enabled")) Disable(1);
  // A script loads only when a ScriptFile value was given, for example by a Param.
  if (m_Properties.Get("ScriptFile").GetType() != geCVariant::TYPE_EMPTY) LoadScriptModule();
}

void geCBaseNode::ReadParams(TiXmlElement* pElement) {
  // Every attribute of every Param child is one property; a name the class registered is set, any
  // name is added when the node accepts all, and otherwise the value is dropped with a warning.
  for (TiXmlElement* pParam = pElement->FirstChildElement("Param"); pParam;
       pParam = pParam->NextSiblingElement("Param")) {
    for (const TiXmlAttribute* pAttribute = pParam->FirstAttribute(); pAttribute;
         pAttribute = pAttribute->Next()) {
      const char* szName = pAttribute->Name();
      const char* szValue = pAttribute->Value();
      if (m_Properties.IsRegistred(szName)) {
        m_Properties.Set(szName, geCVariant(szValue));
        g_GameLogger.Log(" - Setting property:  %s=%s\n", szName, szValue);
      } else if (m_dwFlags & kFlagAcceptsAnyProperty) {
        m_Properties.RegisterAndSet(szName, geCVariant(szValue));
        g_GameLogger.Log(" - Adding property:  %s=%s\n", szName, szValue);
      } else {
        g_GameLogger.Log(" - Warrning, Param (%s='%s')for node not registered in class\n", szName,
                         szValue);
        WarnAboutUnknownProperty(pElement, pParam, szName);
      }
    }
  }
}

void geCBaseNode::WarnAboutUnknownProperty(const TiXmlElement* pElement, const TiXmlElement* pParam,
                                           const char* szProperty) const {
  const std::string strKnown =
      geJoinNames(m_Properties.GetAll(), [](const auto& property) { return property.first; });
  const char* szType = pElement->Attribute("Type");
  // The element's Type attribute names the node in the warning, falling back to the class name.
  geWarnAboutXml(pParam, "a %s has no property %s, so it is left out (its properties: %s)",
                 szType ? szType : GetClassName(), szProperty, strKnown.c_str());
}

void geCBaseNode::WarnAboutUnknownType(const TiXmlElement* pElement, const char* szType) {
  const std::string strTypes =
      geJoinNames(g_mapNodeFactory, [](const auto& type) { return type.first; });
  geWarnAboutXml(pElement,
                 "no node type is named %s, so this node is left out with all it holds (the "
                 "types: %s)",
                 szType, strTypes.c_str());
}

void geCBaseNode::LoadScriptModule() {
  m_strScriptFile = m_Properties.GetString("ScriptFile");
  g_GameLogger.Log(" - Loading AngelScript file '%s'\n", m_strScriptFile.c_str());
  if (!FileExists(m_strScriptFile.c_str())) {
    g_GameLogger.Log(" - Script Warrning:  script file '%s' NOT exist\n", m_strScriptFile.c_str());
    if (m_pXmlElement)
      geWarnAboutXml(geParamGiving(m_pXmlElement, "ScriptFile"),
                     "ScriptFile=\"%s\" names no file, so this node runs no script",
                     m_strScriptFile.c_str());
    return;
  }
  const bool bModuleNamed =
      m_Properties.Get("ScriptModuleName").GetType() != geCVariant::TYPE_EMPTY;
  // Without ScriptModuleName the module takes the node's name.
  m_strScriptModuleName = bModuleNamed ? m_Properties.GetString("ScriptModuleName") : m_szName;
  if (!g_pScriptHost) return;
  // A node configured again lets its earlier context go rather than leak it.
  ReleaseScriptContext();
  m_pScriptContext = g_pScriptHost->LoadScriptModule(m_strScriptFile.c_str(),
                                                     m_strScriptModuleName.c_str(), m_szName);
  if (!m_pScriptContext) return;

  // Only the run of main() is timed; the earlier returns record no script time.
  const float fStart = geStatisticsTime();
  asIScriptFunction* pMain = geFindScriptFunction(m_strScriptModuleName.c_str(), "main");
  // main() runs once, right after loading, with this node as its argument.
  if (geRunScriptEvent(m_pScriptContext, pMain, {"geCBaseNode", true, this}) < 0)
    g_GameLogger.Log("Unexpected error during script execution (calling main() function\n");
  else
    g_GameLogger.Log("   - main() executed from script\n");
  geAddStatisticsTime(STAT_ROW_SCRIPT, fStart);
}

void geCBaseNode::ReleaseScriptContext() {
  if (!m_pScriptContext) return;
  // The host takes it out of its list; the module stays loaded.
  if (g_pScriptHost)
    g_pScriptHost->ReleaseContext(&m_pScriptContext);
  else
    m_pScriptContext->Release();
  m_pScriptContext = nullptr;
}

void geCBaseNode::SetXmlElement(TiXmlElement* pElement) {
  m_pXmlElement = pElement;
  // Marks the element, so CreateChildrenFromXML's HasNode check skips it rather than building a
  // second node.
  geCXmlWalks::NoteNodeGiven(pElement);
}

geCBaseNode* geCBaseNode::CreateChildFromXML(TiXmlElement* pElement) {
  return BuildChild(pElement, nullptr);
}

geCBaseNode* geCBaseNode::CreateChildFromCopyOf(const TiXmlElement& element) {
  // The copy keeps the file mark and the lines of the element for the warnings about it.
  std::shared_ptr<TiXmlNode> pCopy(element.Clone());
  TiXmlElement* pCopied = pCopy ? pCopy->ToElement() : nullptr;
  return BuildChild(pCopied, std::move(pCopy));
}

geCBaseNode* geCBaseNode::BuildChild(TiXmlElement* pElement, std::shared_ptr<TiXmlNode> pXmlCopy) {
  if (!pElement || pElement->Type() != TiXmlNode::TINYXML_ELEMENT) return nullptr;
  const char* szType = pElement->Attribute("Type");
  // Any value of NotCreateAutomaticly, even an empty one, skips the element.
  if (pElement->Attribute("NotCreateAutomaticly")) {
    g_GameLogger.Log("- Skipping node from Factory (type='%s')...\n", szType ? szType : "");
    return nullptr;
  }
  if (!szType) {
    g_GameLogger.Log("- Skipping node without a type from Factory\n");
    return nullptr;
  }
  geGetCorePort().DrawProgressBar();
  g_GameLogger.Log("- Creatting node from Factory (type='%s')...\n", szType);
  // The factory builds the node with this node as parent, so its constructor has already added it
  // to the children.
  geCBaseNode* pNode = CreateNode(szType, this);
  if (!pNode) {
    g_GameLogger.Log("\b\bFAILED\n");
    WarnAboutUnknownType(pElement, szType);
    return nullptr;
  }
  // Held while it is built: game code run meanwhile may take it out of this node again, and its
  // element out of its parent's, which then waits for the walk to end.
  geTRefPtr<geCBaseNode> hold(pNode);
  const geCXmlWalks::Scope walk(pElement);
  // The copy must be set before the children are created, because their constructors take it from
  // this node.
  if (pXmlCopy) pNode->m_pXmlCopy = std::move(pXmlCopy);
  pNode->RegisterProperties();
  pNode->Configure(pElement);
  pNode->CreateChildrenFromXML(pElement);
  // Null when game code run during the build took the node out of this node again; the hold then
  // lets it go.
  return pNode->m_pParent == this ? pNode : nullptr;
}

void geCBaseNode::CreateChildrenFromXML(TiXmlElement* pElement) {
  if (!pElement) return;
  const geCXmlWalks::Scope walk(pElement);
  for (TiXmlElement* pChild = pElement->FirstChildElement("Node"); pChild;
       pChild = pChild->NextSiblingElement("Node")) {
    // An item a script gave this node while it was built (AddProfileItem) came with its node.
    if (!geCXmlWalks::HasNode(pChild)) CreateChildFromXML(pChild);
  }
}

const char* geCBaseNode::GetName() { return m_szName; }

void geCBaseNode::Update(geSUpdateArgument* pArg) {
  // The count is read at every step and each child is held while it runs: scripts and game code
  // may add and remove children during the pass.
  for (size_t i = 0; i < m_vChildren.size(); ++i) {
    geTRefPtr<geCBaseNode> child = m_vChildren[i];
    if (child->IsEnabled()) child->Update(pArg);
  }
  // The node's own script handler runs after all of its children have updated.
  CallScriptFunction("geCBaseNode_Update");
}

void geCBaseNode::Process(geSUpdateArgument* pArg) {
  for (size_t i = 0; i < m_vChildren.size(); ++i) {
    geTRefPtr<geCBaseNode> child = m_vChildren[i];
    if (!child->IsEnabled()) continue;
    child->Process(pArg);
    // The first-update mark stays 1 through a node's first Process pass and is cleared afterwards;
    // a disabled child keeps it until it is processed.
    child->m_bFirstTimeUpdate = 0;
  }
  m_bFirstTimeUpdate = 0;
}

DWORD geCBaseNode::Enable(DWORD val, DWORD bRecursiveChildren) {
  return SetEnabled(true, val, bRecursiveChildren);
}

DWORD geCBaseNode::Enable(DWORD val) { return Enable(val, 1); }

DWORD geCBaseNode::Disable(DWORD val, DWORD bRecursiveChildren) {
  return SetEnabled(false, val, bRecursiveChildren);
}

DWORD geCBaseNode::Disable(DWORD val) { return Disable(val, 1); }

DWORD geCBaseNode::SetEnabled(bool bEnabled, DWORD val, DWORD bRecursiveChildren) {
  if (bEnabled)
    m_dwFlags |= kFlagEnabled;
  else
    m_dwFlags &= ~kFlagEnabled;
  // Through the children's one-argument forms, which derived classes override.
  for (size_t i = 0; bRecursiveChildren && i < m_vChildren.size(); ++i) {
    geTRefPtr<geCBaseNode> child = m_vChildren[i];
    if (bEnabled)
      child->Enable(val);
    else
      child->Disable(val);
  }
  // The value passed in only reaches the children; the answer is this node's own bit.
  return IsEnabled() ? 1 : 0;
}

void geCBaseNode::ProcessMessage(geMessage* pMessage) {
  if (!m_pScriptContext) return;
  const float fStart = geStatisticsTime();
  static const char* const kFunction = "geCBaseNode_ProcessMessage";
  asIScriptFunction* pFunction = geFindScriptFunction(m_strScriptModuleName.c_str(), kFunction);
  // A module without the handler takes the message silently.
  if (pFunction &&
      geRunScriptEvent(m_pScriptContext, pFunction, {"geMessage", false, pMessage}) < 0)
    LogScriptCallError(kFunction);
  geAddStatisticsTime(STAT_ROW_SCRIPT, fStart);
}

void geCBaseNode::Render(DWORD) {}

void geCBaseNode::SetName(const char* szName) {
  // The hash is computed first, so the refusal log line shows it too.
  const DWORD dwHash = HashNodeName(szName);
  if (!szName || !*szName) {
    g_GameLogger.Log("  -Setting name '%s' to node id=%d (Hash=%u) FAILED\n", m_szName, GetID(),
                     dwHash);
    return;
  }
  // The map records this id as the name's latest taker.
  g_mapNodeNames.Take(szName, GetID());
  std::memset(m_szName, 0, sizeof m_szName);
  // The buffer holds kMaxNameLength plus one bytes and is zeroed first, so a longer name is cut to
  // 255 characters and stays terminated.
  std::strncpy(m_szName, szName, kMaxNameLength);
  g_GameLogger.Log("  -Setting name '%s' to node id=%d (Hash=%u)\n", m_szName, GetID(), dwHash);
}

geCBaseNode* geCBaseNode::GetNodeByName(const char* szName, DWORD bChildSearch) {
  if (!szName) return nullptr;
  if (std::strcmp(szName, m_szName) == 0) return this;
  if (!bChildSearch) {
    // A node taken out of the tree lives on while the core holds it to the frame's end, and may be
    // the last to have taken the name: the last taker still in this node's tree answers, when it
    // lies below this node.
    geCBaseNode* pTreeRoot = this;
    while (pTreeRoot->m_pParent) pTreeRoot = pTreeRoot->m_pParent;
    geCBaseNode* pTaker = nullptr;
    DWORD dwID = 0;
    if (!g_mapNodeNames.Find(szName, &dwID, [&](DWORD dwTaker) {
          // The search accepts only a taker that can still be found in this node's tree, skipping
          // ones that have left it.
          return (pTaker = pTreeRoot->GetNodeByID(dwTaker)) != nullptr;
        }))
      return nullptr;
    // Walks up from the taker: a taker in a sibling branch never meets this node and yields null.
    for (const geCBaseNode* pAt = pTaker; pAt; pAt = pAt->m_pParent)
      if (pAt == this) return pTaker;
    return nullptr;
  }
  for (const geTRefPtr<geCBaseNode>& child : m_vChildren)
    if (geCBaseNode* pFound = child->GetNodeByName(szName, bChildSearch)) return pFound;
  return nullptr;
}

geCBaseNode* geCBaseNode::GetNodeByID(DWORD dwID) {
  if (GetID() == dwID) return this;
  for (const geTRefPtr<geCBaseNode>& child : m_vChildren)
    if (geCBaseNode* pFound = child->GetNodeByID(dwID)) return pFound;
  return nullptr;
}

const geCBaseNode* geCBaseNode::GetTreeRoot() const {
  const geCBaseNode* pNode = this;
  while (pNode->m_pParent) pNode = pNode->m_pParent;
  return pNode;
}

geCBaseNode* geCBaseNode::GetNode(DWORD dwIndex) const {
  return dwIndex < m_vChildren.size() ? m_vChildren[dwIndex].Get() : nullptr;
}

void geCBaseNode::AddChild(geCBaseNode* pChild) {
  // The vector's reference pointer takes hold of the raw node passed in.
  m_vChildren.emplace_back(pChild);
  g_GameLogger.Log("- Added child '%s'(id=%d) to node '%s'(id=%d)\n", pChild->m_szName,
                   pChild->GetID(), m_szName, GetID());
}

geTRefPtr<geCBaseNode> geCBaseNode::TakeOutChild(geCBaseNode* pChild) {
  for (auto it = m_vChildren.begin(); it != m_vChildren.end(); ++it) {
    if (it->Get() != pChild) continue;
    // The entry is moved out, so this function holds the node across the erase and the core's
    // hold.
    geTRefPtr<geCBaseNode> removed = std::move(*it);
    m_vChildren.erase(it);
    // The parent link is cleared only when it still names this node.
    if (removed->m_pParent == this) removed->m_pParent = nullptr;
    // The core keeps the node alive to the frame's end, so a pass still running over it does not
    // lose it.
    geGetCorePort().HoldToFrameEnd(removed);
    return removed;
  }
  return {};
}

void geCBaseNode::RemoveChild(geCBaseNode* pChild) {
  // Hidden while still held here: without a core nothing else holds it.
  if (geTRefPtr<geCBaseNode> removed = TakeOutChild(pChild)) removed->LeaveTree();
}

void geCBaseNode::RemoveChildKeepingItShown(geCBaseNode* pChild) { TakeOutChild(pChild); }

void geCBaseNode::LeaveTree() {
  for (size_t i = 0; i < m_vChildren.size(); ++i) {
    // Each child is held while it leaves, in case leaving removes it.
    geTRefPtr<geCBaseNode> child = m_vChildren[i];
    child->LeaveTree();
  }
}

DWORD geCBaseNode::CallScriptFunction(const char* szFunctionName) {
  const float fStart = geStatisticsTime();
  DWORD dwResult = 0;
  asIScriptFunction* pFunction =
      m_pScriptContext ? geFindScriptFunction(m_strScriptModuleName.c_str(), szFunctionName)
                       : nullptr;
  if (pFunction) {
    asDWORD dwReturn = 0;
    const int nResult =
        geRunScriptEvent(m_pScriptContext, pFunction,
                         {"geSUpdateArgument", false, geGetCorePort().GetGlobalArg()}, &dwReturn);
    if (nResult < 0) LogScriptCallError(szFunctionName);
    // Only a run that finished returns its value; an error or any other state of the context gives
    // 0.
    if (nResult == asEXECUTION_FINISHED) dwResult = dwReturn;
  }
  // The time is recorded even when no function was found.
  geAddStatisticsTime(STAT_ROW_SCRIPT, fStart);
  return dwResult;
}

void geCBaseNode::RunScript(const char* szScriptText) {
  if (!m_pScriptContext || !szScriptText) return;
  const float fStart = geStatisticsTime();
  // The result of running the text goes to LogASRegisterError.
  LogASRegisterError(
      geRunScriptText(m_pScriptContext, m_strScriptModuleName.c_str(), szScriptText));
  geAddStatisticsTime(STAT_ROW_SCRIPT, fStart);
}
