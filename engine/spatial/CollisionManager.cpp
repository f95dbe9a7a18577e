/*
 * Runs one collision query between two meshes and, when they touch, hands back the pairs of
 * triangles in contact. The shared collider and its cache are members, so every call reconfigures
 * the collider and rebinds the cache to the two collision models it is given. Each mesh's matrix
 * for its current frame places it in the world. The function returns 1 only on a contact, and
 * writes the pair count and the pair array only in that case or when the caller gives no pairs
 * flag.
 */
#include "spatial/CollisionManager.h"

#include "core/EngineLog.h"
#include "spatial/Collider.h"

namespace {
const char kSource[] = "ZK3DCollisions";
}  // namespace

CCollisionManager::CCollisionManager(CD3D9RendererInterface* renderer, CEngineLog* log)
    : m_pRenderer(renderer), m_pLog(log) {}

UINT CCollisionManager::CheckCollision(CMeshInterface* first, CCollider* firstCollider,
                                       CMeshInterface* second, CCollider* secondCollider,
                                       UINT flags, UINT* numberOfPairs, TrianglePair** pairs) {
  if (first == nullptr || second == nullptr) return 0;
  if (first->GetVisibleByCollisions() == 0 || second->GetVisibleByCollisions() == 0) return 0;
  // The pairs query is the only query performed here; without its flag the outputs are cleared and
  // no test is run.
  if ((flags & COLLISION_QUERY_PAIRS) == 0) {
    if (numberOfPairs) *numberOfPairs = 0;
    if (pairs) *pairs = nullptr;
    return 0;
  }

  const bool firstContact = (flags & COLLISION_QUERY_FIRST_CONTACT) != 0;
  // Only the first-contact bit follows the caller's flags; every other collider bit is kept, and
  // temporal coherence is always switched on so the cache can carry the last touching pair into
  // the next call.
  m_collider.dwFlags = (m_collider.dwFlags & ~COLLIDER_FIRST_CONTACT) |
                       (firstContact ? COLLIDER_FIRST_CONTACT : 0u) | COLLIDER_TEMPORAL_COHERENCE;
  m_collider.bFullBoxBoxTest = true;
  m_collider.bFullTriangleBoxTest = true;

  const CCollisionModel* modelA = firstCollider ? &firstCollider->GetModel() : nullptr;
  const CCollisionModel* modelB = secondCollider ? &secondCollider->GetModel() : nullptr;
  // The cached pair belongs to the meshes that found it; another pair of meshes starts afresh.
  if (modelA != m_cache.pModel0 || modelB != m_cache.pModel1) {
    m_cache.dwId0 = 0;
    m_cache.dwId1 = 1;
  }
  m_cache.pModel0 = modelA;
  m_cache.pModel1 = modelB;

  auto failed = [&] {
    if (m_pLog)
      m_pLog->Log(kSource, __LINE__, CEngineLog::kLevelError,
                  "ERROR!!! - Can't Perform Collision Query Between: %s - %s\n", first->GetName(),
                  second->GetName());
    return 0u;
  };
  // A mesh that gives no matrix cannot be placed: the query cannot be set up.
  const CMatrix* placementB = second->GetMatrix(second->GetFrame());
  const CMatrix* placementA = first->GetMatrix(first->GetFrame());
  if (placementA == nullptr || placementB == nullptr) return failed();
  // The matrices are copied so the collider works on values that stay fixed while it runs.
  const CMatrix worldB = *placementB;
  const CMatrix worldA = *placementA;
  if (!m_collider.Collide(&m_cache, &worldA, &worldB)) return failed();
  // A query that ran but found nothing returns 0 and leaves the caller's count and pair pointer as
  // they were.
  if (!m_collider.ContactFound()) return 0;
  if (numberOfPairs) *numberOfPairs = m_collider.GetPairCount();
  if (pairs) *pairs = m_collider.GetPairs();
  return 1;
}
