#pragma once
// The vertex buffer a mesh draws from, as its owners see it: shared between a mesh, its clones
// and equal meshes through a reference count, and refilled when the mesh's vertices change.
// The Direct3D layer's vertex buffers derive from it; a buffer the bank hands out that does
// not is of no use to a mesh.
#include "ZeKorbD3DHeader.h"

class CMeshVertexBuffer : public CVertexBufferInterface {
 public:
  // Sets the streams for the declaration current in the declaration bank, as SetStreams does;
  // false when the buffer has no layout for it or a stream could not be filled. Then no streams
  // are current, and an indexed draw draws nothing rather than another buffer's vertices.
  virtual bool SetCurrentStreams() = 0;
  // Lays the streams out for `elements` unless they are already, quietly; false when the buffer
  // has no room left for another layout.
  virtual bool MakeCompatibleWith(const D3DVERTEXELEMENT9* elements) = 0;
  // Replaces the buffer's vertices with a copy of these.
  virtual void SetVertices(Vertex* vertices, UINT count) = 0;
  // The buffer for one owner's new vertices: this one refilled while the owner holds it alone;
  // else one of the owner's own, laid out as this one is, to which the owner's reference moves.
  virtual CMeshVertexBuffer* SetOwnVertices(Vertex* vertices, UINT count) = 0;
  virtual void AddReference() = 0;
  // Drops one reference; the last frees the vertex copy and the device buffer.
  virtual void Release() = 0;

 protected:
  ~CMeshVertexBuffer() = default;
};
