#pragma once
// Storages hand scripts some engine objects (materials, vertex buffers) with a reference
// counted for the caller. Scripts hold engine objects by handle and never count them, so the
// script host keeps that reference and gives it back when it ends. How to give it back belongs
// to the objects' own layer, which start-up sets as the provider. The default knows of no
// counted object: nothing is kept, and such objects outlive the scripts.
#include <functional>

class CMaterialInterface;
class CVertexBufferInterface;

class CScriptCountedObjects {
 public:
  static CScriptCountedObjects& Default();

  // Gives back one reference to the object when called; empty for an object that is not
  // counted. The call stays valid after the storage that made the object is gone.
  virtual std::function<void()> ReleaseOf(CMaterialInterface* material) = 0;
  virtual std::function<void()> ReleaseOf(CVertexBufferInterface* buffer) = 0;

 protected:
  ~CScriptCountedObjects() = default;
};
