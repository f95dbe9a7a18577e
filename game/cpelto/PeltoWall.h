#pragma once
// A wall or floor piece of a level's grid: every mesh of its object file is placed at the
// configured position, the lower corner of its cell.
#include <d3dx9math.h>

#include <memory>

#include "ZKDXMath.h"
#include "framework/RenderableObject.h"

class geCProperties;

class CPeltoWall : public geCRenderableObject {
 public:
  explicit CPeltoWall(geCBaseNode* pParent);

  size_t GetClassSize() const override;
  const char* GetClassName() const override;
  bool IsKindOf(const char* szClassName) const override;
  void RegisterProperties() override;
  void Configure(TiXmlElement* pElement) override;

  // Drops a mesh that was merged into another and freed by the engine.
  void ForgetMesh(CMeshInterface* pMesh);

  // The one mesh the walls of a merged object file were merged into, which the first of them
  // holds, and how many of those walls are in the tree and switched on.
  struct MergedMesh {
    CMeshInterface* pMesh = nullptr;
    DWORD dwWallsShown = 0;
  };
  // The wall's part is drawn in that mesh from now on. A wall taken out of the tree, or switched
  // off with Disable(0), leaves the mesh shown for the others; it goes out of sight once none of
  // its walls is both in the tree and switched on, and shows again when one is switched on.
  void JoinMergedMesh(const std::shared_ptr<MergedMesh>& pMerged);
  using geCRenderableObject::Disable;
  using geCRenderableObject::Enable;
  DWORD Enable(DWORD val) override;
  DWORD Disable(DWORD val) override;
  void LeaveTree() override;

  // The placement names walls and furniture add to a renderable object's.
  static void RegisterPlacement(geCProperties& properties);
  // ("InitX", "InitY", "InitZ") as floats; what is no number is named at the node's element.
  static CVector3 ReadPlacement(const geCProperties& properties, const TiXmlElement* pElement);
  // ("InitRotH", "InitRotP", "InitRotB"): degrees of yaw, pitch and roll.
  static CVector3 ReadAngles(const geCProperties& properties, const TiXmlElement* pElement);
  // The rotation of those angles.
  static D3DXQUATERNION ReadOrientation(const geCProperties& properties,
                                        const TiXmlElement* pElement);
  // Moves the mesh to the position and turns it by the rotation.
  static void PlaceMesh(CMeshInterface* pMesh, const CVector3& position,
                        const D3DXQUATERNION& rotation);

 protected:
  bool ShowsWithTheObject(CMeshInterface* pMesh) const override;

 private:
  // Counts the wall among the merged mesh's shown walls, or no longer, as it now stands.
  void CountInMergedMesh();

  std::shared_ptr<MergedMesh> m_pMergedMesh;
  bool m_bSwitchedOn = true;         // by Enable(0) and Disable(0)
  bool m_bCountedAsShown = false;  // in m_pMergedMesh->dwWallsShown
};
