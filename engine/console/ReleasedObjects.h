#pragma once
// What goes, as the tool windows hold it: a scene with everything it holds now, a world object
// (a mesh with its surfaces), or one surface. Each object is known by the pointer of its own
// kind's interface, as the windows keep them (a mesh by its CMeshInterface, a light by its
// CLightInterface, ...). Made while what goes is still whole.
#include <unordered_set>

class CMeshInterface;
class CSceneInterface;
class CSurfaceInterface;
class CWorldObjectInterface;

class CReleasedObjects {
 public:
  static CReleasedObjects OfScene(CSceneInterface* scene);
  static CReleasedObjects OfWorldObject(CWorldObjectInterface* object);
  static CReleasedObjects OfSurface(CSurfaceInterface* surface);

  // Whether `object` goes (null never does).
  bool Holds(const void* object) const { return object != nullptr && m_Objects.count(object) != 0; }
  // The scene that goes; null when only an object or a surface does.
  CSceneInterface* GetScene() const { return m_pScene; }

 private:
  void AddMesh(CMeshInterface* mesh);

  std::unordered_set<const void*> m_Objects;
  CSceneInterface* m_pScene = nullptr;
};
