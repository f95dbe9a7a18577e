/*
 * Owns particle emitters in a list chained through each emitter's next link, creating each under a
 * name not yet listed and deleting all of them on destruction. CreateParticleEmiter checks the
 * name, allocates through NewNamedOrFatal, runs Init and appends the emitter at the tail only when
 * Init succeeds. Lookups and counts walk the list from m_pFirst.
 */
#include "scene/ParticleEmiterFactory.h"

#include "core/FatalError.h"
#include "core/EngineLog.h"
#include "scene/ParticleEmiter.h"

namespace {

const char kSource[] = "ZK3DParticles";

// A missing vector is read as a default-constructed CVector3.
CVector3 Read(const CVector3* vector) { return vector ? *vector : CVector3(); }

}  // namespace

CParticleEmiterFactory::CParticleEmiterFactory(CEngineContext* context, CEngineLog* log)
    : m_pContext(context), m_pLog(log) {}

CParticleEmiterFactory::~CParticleEmiterFactory() {
  while (m_pFirst) {
    // The next link is read before the delete frees the node that holds it.
    CParticleEmiter* next = m_pFirst->GetNext();
    delete m_pFirst;
    m_pFirst = next;
  }
}

CParticleEmiter* CParticleEmiterFactory::CreateParticleEmiter(
    const char* name, UINT numberOfParticles, const CVector3* vector3, const CVector3* vector1,
    const CVector3* vector2, const CVector3* vector4, float value1, DWORD unusedValue,
    float value2, SurfaceTexture** surfaceTextures, UINT textureCount,
    CMaterialInterface* material, UINT value, UINT spriteValue) {
  if (!name) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - Can't Create Particle Emiter Without A Name\n");
    return nullptr;
  }
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "- Creating Particle Emiter: %s\n", name);
  // Compares case-sensitively, so names differing only in case pass here; the sprite bank refuses
  // those later in Init.
  if (GetParticleEmiter(name)) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelInfo,
          "  - Already Exists Particle Emiter With Name: %s\n", name);
    return nullptr;
  }
  // The vectors arrive in the order 3, 1, 2, 4 and are placed here by their numbers.
  const ParticleEmiterSettings settings = {
      name,         numberOfParticles, Read(vector1), Read(vector2), Read(vector3), Read(vector4),
      value1,       unusedValue,       value2,        value,         spriteValue};
  CParticleEmiter* emiter = NewNamedOrFatal<CParticleEmiter>(
      kNoMemoryTitle, "Can't Allocate Memory For Particles Emiter: %s", name, m_pContext, m_pLog,
      settings);
  // Listed only once it has its sprite: one that failed would keep its name from ever being
  // made again, and be found by that name without a sprite to draw with.
  if (!emiter->Init(surfaceTextures, textureCount, material)) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "  - Can't Initialize Sprite\n");
    // The failed emitter was never listed, so deleting it leaves the list untouched.
    delete emiter;
    return nullptr;
  }
  Append(emiter);
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "  - Done\n");
  return emiter;
}

// Names are compared as they are kept, cut to their longest, so that a long name finds the
// emitter it made.
CParticleEmiter* CParticleEmiterFactory::GetParticleEmiter(const char* name) {
  for (CParticleEmiter* emiter = m_pFirst; emiter; emiter = emiter->GetNext())
    if (emiter->HasName(name)) return emiter;
  return nullptr;
}

UINT CParticleEmiterFactory::GetNumberOfParticleEmiters() const {
  UINT count = 0;
  for (CParticleEmiter* emiter = m_pFirst; emiter; emiter = emiter->GetNext()) ++count;
  return count;
}

void CParticleEmiterFactory::Append(CParticleEmiter* emiter) {
  if (!m_pFirst) {
    m_pFirst = emiter;
    return;
  }
  // Walks to the tail each time, so appending costs one step per emitter already held.
  CParticleEmiter* last = m_pFirst;
  while (last->GetNext()) last = last->GetNext();
  last->SetNext(emiter);
}
