#pragma once
// Engine objects (scenes, meshes, lights, cameras) as the game's scripts hold them. The engine
// frees what the game releases, whether or not a script still names it, so a script holds a
// counted handle of the game's own rather than the object: one handle for each engine object
// while scripts hold it. When the game lets a scene go, the handles of the scene and of what it
// holds forget their objects: a call through one raises "Object Already Released", and a later
// object made at the same address gets a handle of its own. A handle goes with the scripts' last
// reference, so what the game keeps for its scripts is bounded by what they still hold.
#include <cstddef>
#include <type_traits>
#include <unordered_map>

class CCameraInterface;
class CLightInterface;
class CMeshInterface;
class CSceneInterface;

// The text of the exception raised for a call through a released engine object's handle.
inline constexpr const char* kReleasedEngineObject = "Object Already Released";

// Whether scripts hold a T by such a handle.
template <class T>
inline constexpr bool geIsScriptEngineObject =
    std::is_same_v<T, CSceneInterface> || std::is_same_v<T, CMeshInterface> ||
    std::is_same_v<T, CLightInterface> || std::is_same_v<T, CCameraInterface>;

class geCScriptEngineHandle {
 public:
  explicit geCScriptEngineHandle(void* pObject) : m_pObject(pObject) {}
  geCScriptEngineHandle(const geCScriptEngineHandle&) = delete;
  geCScriptEngineHandle& operator=(const geCScriptEngineHandle&) = delete;

  void AddRef() { ++m_nReferences; }
  // The last reference frees the handle.
  void Release();
  // The engine object, as the interface it was handed out as; null once the game released it.
  void* GetObject() const { return m_pObject; }

 private:
  friend class geCScriptEngineHandles;
  ~geCScriptEngineHandle() = default;

  void* m_pObject;
  int m_nReferences = 1;
};

class geCScriptEngineHandles {
 public:
  static geCScriptEngineHandles& Instance();

  // The object's handle with one more reference, the script's; null for null.
  geCScriptEngineHandle* HandOut(void* pObject);
  // The scene goes: its handle and those of its meshes, lights and cameras forget their objects.
  void SceneGoing(CSceneInterface* pScene);
  // The object went (a mesh merged into another): its handle forgets it.
  void Gone(const void* pObject);
  // The handles of live objects that scripts hold now.
  size_t GetLiveCount() const { return m_Live.size(); }

 private:
  friend class geCScriptEngineHandle;
  // The handle's last reference went.
  void Free(geCScriptEngineHandle* pHandle);

  std::unordered_map<const void*, geCScriptEngineHandle*> m_Live;
};

// Lets a scene go, its scripts' handles first: the one way the game releases an engine scene.
void geReleaseEngineScene(CSceneInterface* pScene);
