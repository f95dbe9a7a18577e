/*
 * Implements vertex and pixel shaders as one template, instantiated for both interfaces at the end
 * of the file. The constructor takes a reference on the device. The destructor tells the device's
 * back end to drop what it made for the translation's id. DetachOwner returns the device without
 * releasing it, and AttachOwner adds a device reference; when each runs is up to the COM base.
 */
#include "Shader9.h"

#include "Direct3DDevice9.h"

namespace {
// Chosen by pointer type, so QueryInterface can name the IID from the template argument alone; the
// null passed in is never dereferenced.
const IID* InterfaceId(IDirect3DVertexShader9*) { return &IID_IDirect3DVertexShader9; }
const IID* InterfaceId(IDirect3DPixelShader9*) { return &IID_IDirect3DPixelShader9; }
}  // namespace

template <class Interface>
TShader9<Interface>::TShader9(CDirect3DDevice9* device, std::shared_ptr<const CShaderTranslation> translation)
    : m_device(device), m_translation(std::move(translation)) {
  m_device->AddRef();
}

// The caller's last release, or the unbinding after it, drops the back end's programs for it.
template <class Interface>
TShader9<Interface>::~TShader9() {
  m_device->Backend().ReleaseShader(m_translation->Id());
}

template <class Interface>
HRESULT TShader9<Interface>::QueryInterface(REFIID riid, void** object) {
  return this->AnswerInterface(riid, object, {InterfaceId(static_cast<Interface*>(nullptr))});
}

template <class Interface>
HRESULT TShader9<Interface>::GetDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  // The device handed out carries its own reference, which the caller releases.
  m_device->AddRef();
  *device = m_device;
  return D3D_OK;
}

template <class Interface>
HRESULT TShader9<Interface>::GetFunction(void* pData, UINT* pSizeOfData) {
  if (!pSizeOfData) return D3DERR_INVALIDCALL;
  const std::vector<DWORD>& function = m_translation->Function();
  const UINT size = static_cast<UINT>(function.size() * sizeof(DWORD));
  if (pData) {
    // A buffer smaller than the code fails and leaves *pSizeOfData unchanged. Otherwise the size
    // is written; e.g. 12 DWORDs give 48 bytes.
    if (*pSizeOfData < size) return D3DERR_INVALIDCALL;
    memcpy(pData, function.data(), size);
  }
  *pSizeOfData = size;
  return D3D_OK;
}

template <class Interface>
IUnknown* TShader9<Interface>::DetachOwner() {
  return m_device;
}

template <class Interface>
void TShader9<Interface>::AttachOwner() {
  m_device->AddRef();
}

template class TShader9<IDirect3DVertexShader9>;
template class TShader9<IDirect3DPixelShader9>;
