/*
 * Holds the process-wide test settings for the Direct3D implementation and exports the C entry
 * points that tests call to drive them. Injected failures are one-shot: each Take method swaps the
 * stored result back to S_OK, so only the next matching call fails. The call log and the list of
 * live back ends each have their own mutex, and every other setting is an atomic, so device
 * threads and test threads can touch them concurrently. Adapter profile choices are forwarded to
 * CAdapterProfile rather than stored here.
 */
#include "D3DTestControl.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>

#include "AdapterProfile.h"
#include "RenderBackend.h"

namespace {

// ZK_D3D_BACKEND=null in the environment makes a whole program run without rasterising.
ZkTestD3DBackend DefaultBackend() {
  // An unset variable, or any value other than exactly "null", selects the GL back end.
  const char* chosen = getenv("ZK_D3D_BACKEND");
  return chosen && strcmp(chosen, "null") == 0 ? ZK_D3D_BACKEND_NULL : ZK_D3D_BACKEND_GL;
}

}  // namespace

// A function-local static, so it is built on first use and C++ guarantees that initialisation runs
// once even when several threads call this.
CD3DTestControl& CD3DTestControl::Instance() {
  static CD3DTestControl control;
  return control;
}

CD3DTestControl::CD3DTestControl() : m_backend(DefaultBackend()) {}

// Turns logging on and empties the log. The loss generation and the live-object count are left as
// they are, so devices still alive keep comparing against the same generation.
void CD3DTestControl::Reset() {
  m_backend = DefaultBackend();
  m_createDeviceFailure = S_OK;
  m_resetFailure = S_OK;
  m_indexLockFailure = S_OK;
  m_textureCreationFailure = S_OK;
  m_stillDrawing = 0;
  m_lossHeld = false;
  m_logging = true;
  ClearCalls();
}

// Decrements only while the count is above zero. A failed compare_exchange_weak reloads `count`,
// so racing callers each consume one unit: with a count of 2, two calls return true and the third
// returns false.
bool CD3DTestControl::TakePresentStillDrawing() {
  UINT count = m_stillDrawing.load();
  while (count > 0) {
    if (m_stillDrawing.compare_exchange_weak(count, count - 1)) return true;
  }
  return false;
}

void CD3DTestControl::Log(const char* format, ...) {
  // Checked before formatting, so a disabled log costs no vsnprintf. Longer lines are cut to 255
  // characters.
  if (!m_logging.load(std::memory_order_relaxed)) return;
  char line[256];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // The mutex is taken only after formatting, so it is never held during vsnprintf.
  std::lock_guard<std::mutex> lock(m_logLock);
  // The log is for tests; a long-running game must not grow it without bound.
  if (m_calls.size() >= 100000) m_calls.erase(m_calls.begin(), m_calls.begin() + 50000);
  m_calls.emplace_back(line);
}

size_t CD3DTestControl::CallCount() {
  std::lock_guard<std::mutex> lock(m_logLock);
  return m_calls.size();
}

// The pointer refers to the stored entry, so a later Log, trim or ClearCalls can invalidate it. An
// index past the end gives nullptr.
const char* CD3DTestControl::Call(size_t index) {
  std::lock_guard<std::mutex> lock(m_logLock);
  return index < m_calls.size() ? m_calls[index].c_str() : nullptr;
}

// An entry matches when it equals `method` or continues with '(' right after it. For example,
// "Present" counts "Present(0x0)" but not "PresentEx(0x0)".
size_t CD3DTestControl::CountCalls(const char* method) {
  std::lock_guard<std::mutex> lock(m_logLock);
  size_t length = strlen(method);
  size_t count = 0;
  for (const std::string& call : m_calls)
    if (call.compare(0, length, method) == 0 && (call.size() == length || call[length] == '(')) ++count;
  return count;
}

void CD3DTestControl::ClearCalls() {
  std::lock_guard<std::mutex> lock(m_logLock);
  m_calls.clear();
}

void CD3DTestControl::BackendCreated(const IRenderBackend* backend) {
  std::lock_guard<std::mutex> lock(m_backendsLock);
  m_backends.push_back(backend);
}

void CD3DTestControl::BackendDestroyed(const IRenderBackend* backend) {
  std::lock_guard<std::mutex> lock(m_backendsLock);
  // Removes every copy of the pointer.
  m_backends.erase(std::remove(m_backends.begin(), m_backends.end(), backend), m_backends.end());
}

// The lock is held while counting. A device's destructor unregisters its back end under the same
// lock before freeing it, so no back end is freed while it is being counted.
ZkTestD3DBackendObjects CD3DTestControl::BackendObjects() {
  ZkTestD3DBackendObjects objects = {};
  std::lock_guard<std::mutex> lock(m_backendsLock);
  for (const IRenderBackend* backend : m_backends) backend->CountObjects(&objects);
  return objects;
}

// Also returns the adapter profile to the real one and clears any second-adapter profile.
ZKAPI void ZkTestD3DResetControl() {
  CD3DTestControl::Instance().Reset();
  CAdapterProfile::UseReal();
  CAdapterProfile::UseSecondAdapter(nullptr);
}
ZKAPI void ZkTestD3DLogCalls(bool on) { CD3DTestControl::Instance().SetLogging(on); }
ZKAPI void ZkTestD3DSetBackend(ZkTestD3DBackend backend) { CD3DTestControl::Instance().SetBackend(backend); }
ZKAPI ZkTestD3DBackend ZkTestD3DGetBackend() { return CD3DTestControl::Instance().Backend(); }
// A null profile goes back to the real adapter.
ZKAPI void ZkTestD3DSetAdapterProfile(const ZkTestD3DAdapterProfile* profile) {
  if (profile)
    CAdapterProfile::UseTestProfile(*profile);
  else
    CAdapterProfile::UseReal();
}
ZKAPI void ZkTestD3DSetSecondAdapterProfile(const ZkTestD3DAdapterProfile* profile) {
  CAdapterProfile::UseSecondAdapter(profile);
}
ZKAPI void ZkTestD3DGetRealAdapterProfile(ZkTestD3DAdapterProfile* profile) {
  if (profile) CAdapterProfile::Real().Describe(profile);
}
ZKAPI void ZkTestD3DFailNextCreateDevice(HRESULT result) {
  CD3DTestControl::Instance().FailNextCreateDevice(result);
}
ZKAPI void ZkTestD3DLoseDevice() { CD3DTestControl::Instance().LoseDevices(); }
ZKAPI void ZkTestD3DHoldDeviceLost(bool held) { CD3DTestControl::Instance().HoldDeviceLost(held); }
ZKAPI void ZkTestD3DFailNextReset(HRESULT result) { CD3DTestControl::Instance().FailNextReset(result); }
ZKAPI void ZkTestD3DFailNextIndexBufferLock(HRESULT result) {
  CD3DTestControl::Instance().FailNextIndexBufferLock(result);
}
ZKAPI void ZkTestD3DFailNextTextureCreation(HRESULT result) {
  CD3DTestControl::Instance().FailNextTextureCreation(result);
}
ZKAPI void ZkTestD3DPresentStillDrawing(UINT count) { CD3DTestControl::Instance().SetPresentStillDrawing(count); }
ZKAPI size_t ZkTestD3DCallCount() { return CD3DTestControl::Instance().CallCount(); }
ZKAPI const char* ZkTestD3DCall(size_t index) { return CD3DTestControl::Instance().Call(index); }
ZKAPI size_t ZkTestD3DCountCalls(const char* method) {
  // A null name counts nothing.
  return method ? CD3DTestControl::Instance().CountCalls(method) : 0;
}
ZKAPI void ZkTestD3DClearCalls() { CD3DTestControl::Instance().ClearCalls(); }
ZKAPI size_t ZkTestD3DLiveObjects() { return CD3DTestControl::Instance().LiveObjects(); }
ZKAPI void ZkTestD3DGetBackendObjects(ZkTestD3DBackendObjects* objects) {
  if (objects) *objects = CD3DTestControl::Instance().BackendObjects();
}
