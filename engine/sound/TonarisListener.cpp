/*
 * Wraps a DirectSound 3D listener. Each setter stores its values and passes them with
 * DS3D_DEFERRED, so they take effect only when CommitSettings calls CommitDeferredSettings.
 * Getters answer the stored values without asking DirectSound. After Detach releases the
 * interface, setters and CommitSettings answer 0, while getters still give the last stored values
 * and also answer 0.
 */
#include "sound/TonarisListener.h"

#include <dxerr9.h>

#include "sound/SoundLog.h"

namespace {

const char kSource[] = "QMRSNDListener";

// Copy3 and Store3 move one three-float vector between a stored array and separate values.
void Copy3(const float from[3], float& x, float& y, float& z) {
  x = from[0];
  y = from[1];
  z = from[2];
}

void Store3(float to[3], float x, float y, float z) {
  to[0] = x;
  to[1] = y;
  to[2] = z;
}

}  // namespace

CTonarisListener::CTonarisListener(IDirectSound3DListener* listener, CSoundLog* log)
    : m_pListener(listener), m_pLog(log) {}

// Detach is idempotent, so one already called by the server's FreeOutput is harmless here.
CTonarisListener::~CTonarisListener() { Detach(); }

void CTonarisListener::Detach() {
  if (m_pListener) m_pListener->Release();
  m_pListener = nullptr;
}

// Logs through `failure`, whose two %s take the error name and description; answers 1 on success.
UINT CTonarisListener::Result(HRESULT result, const char* failure) {
  if (SUCCEEDED(result)) return 1;
  m_pLog->Write(kSource, failure, DXGetErrorString9A(result), DXGetErrorDescription9A(result));
  return 0;
}

UINT CTonarisListener::GetOrientation(float& frontX, float& frontY, float& frontZ, float& topX,
                                      float& topY, float& topZ) {
  // Answers the stored values, which stay as they were before the first successful setter call.
  Copy3(m_vecFront, frontX, frontY, frontZ);
  Copy3(m_vecTop, topX, topY, topZ);
  return m_pListener ? 1 : 0;
}

UINT CTonarisListener::SetOrientation(float frontX, float frontY, float frontZ, float topX,
                                      float topY, float topZ) {
  if (!m_pListener) return 0;
  // The values are stored before DirectSound is called, so they are kept even when the call fails.
  Store3(m_vecFront, frontX, frontY, frontZ);
  Store3(m_vecTop, topX, topY, topZ);
  return Result(
      m_pListener->SetOrientation(frontX, frontY, frontZ, topX, topY, topZ, DS3D_DEFERRED),
      "ERROR! - Can't Set Listener's Orientation\n(%s - %s)\n");
}

UINT CTonarisListener::GetPosition(float& x, float& y, float& z) {
  Copy3(m_vecPosition, x, y, z);
  return m_pListener ? 1 : 0;
}

// Position and velocity share this helper; the member pointer picks the DirectSound setter.
UINT CTonarisListener::Set3(float stored[3], float x, float y, float z,
                            HRESULT (IDirectSound3DListener::*set)(D3DVALUE, D3DVALUE, D3DVALUE,
                                                                   DWORD),
                            const char* failure) {
  if (!m_pListener) return 0;
  Store3(stored, x, y, z);
  return Result((m_pListener->*set)(x, y, z, DS3D_DEFERRED), failure);
}

UINT CTonarisListener::SetPosition(float x, float y, float z) {
  return Set3(m_vecPosition, x, y, z, &IDirectSound3DListener::SetPosition,
              "ERROR! - Can't Set Listener's Position\n(%s - %s)\n");
}

UINT CTonarisListener::GetVelocity(float& x, float& y, float& z) {
  Copy3(m_vecVelocity, x, y, z);
  return m_pListener ? 1 : 0;
}

UINT CTonarisListener::SetVelocity(float x, float y, float z) {
  return Set3(m_vecVelocity, x, y, z, &IDirectSound3DListener::SetVelocity,
              "ERROR! - Can't Set Listener's Velocity\n(%s - %s)\n");
}

// Applies every deferred orientation, position and velocity change in one call.
UINT CTonarisListener::CommitSettings() {
  if (!m_pListener) return 0;
  return Result(m_pListener->CommitDeferredSettings(),
                "ERROR! - Can't Apply 3D Sound Settings\n(%s - %s)\n");
}
