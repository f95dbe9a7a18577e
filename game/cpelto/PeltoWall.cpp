/*
 * Places a grid wall's meshes at a configured position and keeps a mesh shared by several merged
 * walls visible while any of them is shown. Configure lets the base configure the object, then
 * reads InitX, InitY and InitZ and moves every mesh there. The static helpers read placement and
 * rotation properties by name, so other objects can use them too. JoinMergedMesh, Enable(0),
 * Disable(0) and LeaveTree each end in CountInMergedMesh, which keeps one shared tally per merged
 * mesh in step with this wall's own flags.
 */
#include "cpelto/PeltoWall.h"

#include "ZKDXInterface.h"
#include "cpelto/GameMaths.h"
#include "framework/CorePort.h"
#include "framework/ParamValue.h"
#include "framework/Properties.h"

namespace {

// Each name is read as a float with 0.0f as its default, so a node with none of the three gets the
// origin, or zero angles.
CVector3 ReadVector(const geCProperties& properties, const TiXmlElement* pElement,
                    const char* const (&szNames)[3]) {
  return CVector3(geReadFloatProperty(properties, pElement, szNames[0], 0.0f),
                  geReadFloatProperty(properties, pElement, szNames[1], 0.0f),
                  geReadFloatProperty(properties, pElement, szNames[2], 0.0f));
}

}  // namespace

CPeltoWall::CPeltoWall(geCBaseNode* pParent) : geCRenderableObject(pParent) {}

size_t CPeltoWall::GetClassSize() const { return geCGameObject::GetClassSize(); }

const char* CPeltoWall::GetClassName() const { return "CPeltoWall"; }

// Matches this class's own name first, then walks up through the base chain, so a wall also
// answers true for every base class name.
bool CPeltoWall::IsKindOf(const char* szClassName) const {
  return ClassNameIs(szClassName, "CPeltoWall") || geCRenderableObject::IsKindOf(szClassName);
}

void CPeltoWall::RegisterPlacement(geCProperties& properties) {
  for (const char* szName : {"InitX", "InitY", "InitZ"}) properties.Register(szName);
}

CVector3 CPeltoWall::ReadPlacement(const geCProperties& properties,
                                   const TiXmlElement* pElement) {
  return ReadVector(properties, pElement, {"InitX", "InitY", "InitZ"});
}

CVector3 CPeltoWall::ReadAngles(const geCProperties& properties, const TiXmlElement* pElement) {
  return ReadVector(properties, pElement, {"InitRotH", "InitRotP", "InitRotB"});
}

D3DXQUATERNION CPeltoWall::ReadOrientation(const geCProperties& properties,
                                           const TiXmlElement* pElement) {
  const CVector3 angles = ReadAngles(properties, pElement);
  // The vector's x, y and z hold the InitRotH, InitRotP and InitRotB values in that order, all in
  // degrees.
  return QuaternionFromDegrees(angles.x, angles.y, angles.z);
}

void CPeltoWall::PlaceMesh(CMeshInterface* pMesh, const CVector3& position,
                           const D3DXQUATERNION& rotation) {
  pMesh->SetPosition(position);
  // The quaternion is handed over component by component, in x, y, z, w order.
  pMesh->SetAdditionalTransformation(rotation.x, rotation.y, rotation.z, rotation.w);
}

void CPeltoWall::RegisterProperties() {
  // The base registers its names first; the three placement names are added after them.
  geCRenderableObject::RegisterProperties();
  RegisterPlacement(m_Properties);
}

void CPeltoWall::Configure(TiXmlElement* pElement) {
  // The base runs first so m_Properties is filled before the placement is read; only the position
  // is applied here, and no rotation.
  geCRenderableObject::Configure(pElement);
  const CVector3 position = ReadPlacement(m_Properties, pElement);
  for (CMeshInterface* pMesh : m_vMeshes) pMesh->SetPosition(position);
}

void CPeltoWall::ForgetMesh(CMeshInterface* pMesh) {
  // Linear search that stops at the first match; a pointer not in m_vMeshes changes nothing.
  for (size_t i = 0; i < m_vMeshes.size(); ++i) {
    if (m_vMeshes[i] != pMesh) continue;
    // Unregistered while the pointer is still listed, using this object's ID.
    geGetCorePort().UnregisterGameMesh(pMesh, GetID());
    m_vMeshes.erase(m_vMeshes.begin() + static_cast<std::ptrdiff_t>(i));
    // The parent at the same index is dropped only when that list reaches index i, and the mesh
    // count is then reset from the vector so it stays equal to its size.
    if (i < m_vMeshParents.size())
      m_vMeshParents.erase(m_vMeshParents.begin() + static_cast<std::ptrdiff_t>(i));
    m_dwNumberOfMeshes = static_cast<DWORD>(m_vMeshes.size());
    return;
  }
}

void CPeltoWall::JoinMergedMesh(const std::shared_ptr<MergedMesh>& pMerged) {
  // A null pointer, or the mesh already joined, is ignored, so calling again never counts the wall
  // twice.
  if (!pMerged || m_pMergedMesh == pMerged) return;
  m_pMergedMesh = pMerged;
  // Cleared so the wall enters the new mesh's tally as not yet counted; CountInMergedMesh then
  // adds it if it is shown.
  m_bCountedAsShown = false;
  CountInMergedMesh();
}

DWORD CPeltoWall::Enable(DWORD val) {
  // Only val 0 changes the switched-on flag and recounts; any other value goes straight to the
  // base.
  if (val == 0) {
    m_bSwitchedOn = true;
    CountInMergedMesh();
  }
  return geCRenderableObject::Enable(val);
}

DWORD CPeltoWall::Disable(DWORD val) {
  if (val == 0) {
    m_bSwitchedOn = false;
    CountInMergedMesh();
  }
  return geCRenderableObject::Disable(val);
}

void CPeltoWall::LeaveTree() {
  geCRenderableObject::LeaveTree();
  // The recount runs after the base call, so it reads m_bLeftTree in whatever state the base's
  // LeaveTree leaves it.
  CountInMergedMesh();
}

void CPeltoWall::CountInMergedMesh() {
  // Once out of the tree a wall is counted out for good: the mesh may go with the level's scene.
  const bool bShown = m_bSwitchedOn && !m_bLeftTree;
  // Returning when the wall is already counted as it stands keeps each wall in the tally at most
  // once, so repeated Disable(0) calls cannot drive it down.
  if (!m_pMergedMesh || bShown == m_bCountedAsShown) return;
  m_bCountedAsShown = bShown;
  DWORD& dwShown = m_pMergedMesh->dwWallsShown;
  // Seen by cameras only, as merged: the level's grid, not the mesh, blocks and is met.
  if (bShown && dwShown++ == 0) m_pMergedMesh->pMesh->SetVisibility(1, 0, 0);
  if (!bShown && --dwShown == 0) m_pMergedMesh->pMesh->SetVisibility(0, 0, 0);
}

bool CPeltoWall::ShowsWithTheObject(CMeshInterface* pMesh) const {
  // Gives false only for the wall's merged mesh itself; every other mesh, and every mesh of a wall
  // that has not joined one, gives true.
  return !m_pMergedMesh || pMesh != m_pMergedMesh->pMesh;
}
