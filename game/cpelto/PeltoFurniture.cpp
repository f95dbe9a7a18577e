/*
 * A piece of furniture: a renderable node that registers the same placement properties as a wall.
 * When it is configured, it places its first mesh by the position and orientation that the wall
 * code reads from those properties and the element. Furniture without a mesh is logged and left
 * where it is.
 */
#include "cpelto/PeltoFurniture.h"

#include "ZKDXInterface.h"
#include "cpelto/PeltoWall.h"
#include "framework/Logger.h"

CPeltoFurniture::CPeltoFurniture(geCBaseNode* pParent) : geCRenderableObject(pParent) {}

size_t CPeltoFurniture::GetClassSize() const { return geCGameObject::GetClassSize(); }

const char* CPeltoFurniture::GetClassName() const { return "CPeltoFurniture"; }

bool CPeltoFurniture::IsKindOf(const char* szClassName) const {
  return ClassNameIs(szClassName, "CPeltoFurniture") ||
         geCRenderableObject::IsKindOf(szClassName);
}

void CPeltoFurniture::RegisterProperties() {
  geCRenderableObject::RegisterProperties();
  CPeltoWall::RegisterPlacement(m_Properties);
}

void CPeltoFurniture::Configure(TiXmlElement* pElement) {
  // The base configures first, so the mesh exists and the properties hold the element's values
  // before they are read for placement.
  geCRenderableObject::Configure(pElement);
  CMeshInterface* pMesh = GetMesh(0);
  if (!pMesh) {
    // Nothing to place: said once rather than dereferenced.
    g_GameLogger.Log("WARNING: furniture '%s' has no mesh\n", GetName() ? GetName() : "");
    return;
  }
  CPeltoWall::PlaceMesh(pMesh, CPeltoWall::ReadPlacement(m_Properties, pElement),
                        CPeltoWall::ReadOrientation(m_Properties, pElement));
}
