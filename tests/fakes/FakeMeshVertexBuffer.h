/*
 * FakeVertexBufferStorage::CreateVertexBuffer logs every request as a CreateCall and, unless
 * failCreation is set, makes a FakeMeshVertexBuffer that it owns in `buffers`. Each buffer tracks
 * its layouts, stream sets, refills and references. SetStreamSource updates currentVertices, which
 * GetCurrentNumberOfVertices later reports. Device-loss, reset and release events are forwarded to
 * dynamicEvents together with the dynamicBuffer field.
 */
#pragma once
// A vertex-buffer bank that records what meshes ask it for and hands out buffers that count
// their references and keep the vertices they were given. It also records what the renderer
// asks of it: frame numbers, the dynamic buffer and raw streams (passed on to `device` when
// there is one).
#include <memory>
#include <string>
#include <vector>

#include "FakeDynamicBuffer.h"
#include "d3d/VertexBufferBankInterface.h"
#include "d3d/MeshVertexBuffer.h"

class FakeMeshVertexBuffer final : public CMeshVertexBuffer {
 public:
  // The buffer copies `count` vertices from `data`. When data is null the buffer starts empty,
  // whatever the count.
  FakeMeshVertexBuffer(std::string bufferName, Vertex* data, UINT count)
      : name(std::move(bufferName)), vertices(data, data + (data ? count : 0)) {}

  // Only the declaration's address is stored, not its contents, and the call always reports
  // success.
  UINT CreateCompatibleWith(D3DVERTEXELEMENT9* elements) override {
    layouts.push_back(elements);
    return 1;
  }
  void SetStreams() override { ++streamSets; }
  // This bumps the same counter as SetStreams, so streamSets cannot tell the two calls apart.
  bool SetCurrentStreams() override {
    ++streamSets;
    return true;
  }
  // Declarations are matched by address. A known pointer returns true without growing `layouts`,
  // while an equal declaration at another address is added as new.
  bool MakeCompatibleWith(const D3DVERTEXELEMENT9* elements) override {
    for (const D3DVERTEXELEMENT9* layout : layouts)
      if (layout == elements) return true;
    return CreateCompatibleWith(const_cast<D3DVERTEXELEMENT9*>(elements)) != 0;
  }
  const char* GetName() override { return name.c_str(); }
  UINT GetNumberOfVertices() override { return static_cast<UINT>(vertices.size()); }
  IDirect3DVertexBuffer9* GetDirect3DVertexBuffer() override { return nullptr; }
  // This replaces the contents and counts one refill. SetOwnVertices goes through here, so its
  // calls are counted too.
  void SetVertices(Vertex* data, UINT count) override {
    vertices.assign(data, data + count);
    ++refills;
  }
  CMeshVertexBuffer* SetOwnVertices(Vertex* data, UINT count) override {
    SetVertices(data, count);
    return this;
  }
  // References start at 1 and Release never deletes the buffer. The storage's unique_ptr keeps it
  // alive whatever the count.
  void AddReference() override { ++references; }
  void Release() override { --references; }

  std::string name;
  std::vector<Vertex> vertices;
  int references = 1;
  int refills = 0;
  std::vector<D3DVERTEXELEMENT9*> layouts;  // the declarations it was laid out for
  int streamSets = 0;
};

class FakeVertexBufferStorage final : public CVertexBufferBankInterface {
 public:
  struct StreamCall {
    IDirect3DVertexBuffer9* buffer;
    UINT stride;
    UINT count;
  };
  struct CreateCall {
    std::string name;
    Vertex* vertices;
    Vertex* secondVertices;
    UINT count;
    UINT kind;
    UINT dynamic;
  };

  CVertexBufferInterface* CreateVertexBuffer(Vertex* data, Vertex* secondVertices, UINT count,
                                             const char* name, UINT kind, UINT dynamic) override {
    // A null name is recorded as an empty string. The call is logged before the failure check, so
    // failed creations still appear in createCalls.
    createCalls.push_back({name ? name : "", data, secondVertices, count, kind, dynamic});
    if (failCreation) return nullptr;
    // secondVertices, kind and dynamic are only logged, while the buffer keeps its own copy of
    // `data`.
    buffers.push_back(std::make_unique<FakeMeshVertexBuffer>(name ? name : "", data, count));
    return buffers.back().get();
  }
  IDirect3DVertexBuffer9* GetDynamicVertexBuffer() override { return dynamicBuffer; }
  void SetStreamSource(IDirect3DVertexBuffer9* buffer, UINT stride, UINT count) override {
    streams.push_back({buffer, stride, count});
    currentVertices = count;
    // When a device is set, the buffer is bound to stream 0 at offset 0. currentVertices always
    // keeps the last count given, with or without a device.
    if (device) device->SetStreamSource(0, buffer, 0, stride);
  }
  void SetFrameNumber(UINT frame) override { frames.push_back(frame); }
  UINT GetCurrentNumberOfVertices() override { return currentVertices; }
  FakeDynamicBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC> dynamicEvents;
  void OnDeviceLost() override { dynamicEvents.OnDeviceLost(dynamicBuffer); }
  void OnDeviceReset() override { dynamicEvents.OnDeviceReset(device, dynamicBuffer); }
  void ReleaseDeviceObjects() override { dynamicEvents.ReleaseDeviceObjects(dynamicBuffer); }

  IDirect3DVertexBuffer9* dynamicBuffer = nullptr;
  IDirect3DDevice9* device = nullptr;
  UINT currentVertices = 0;
  std::vector<StreamCall> streams;
  std::vector<UINT> frames;

  bool failCreation = false;
  std::vector<CreateCall> createCalls;
  // Each buffer is held through a unique_ptr, so growing the vector never moves a buffer. Pointers
  // handed out stay valid until the storage itself is destroyed.
  std::vector<std::unique_ptr<FakeMeshVertexBuffer>> buffers;
};
