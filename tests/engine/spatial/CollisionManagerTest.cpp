// The per-mesh collider and the collision manager, over meshes read through the mesh
// interface: building and releasing colliders, and triangle queries between two meshes.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "FakeMesh.h"
#include "RecordingEngineLog.h"
#include "spatial/Collider.h"
#include "spatial/CollisionManager.h"
#include "spatial/OverlapTests.h"

namespace {

using PairSet = std::set<std::pair<UINT, UINT>>;

// A closed box of 8 vertices and 12 faces.
void AddBox(CFakeMesh& mesh, float half) {
  // Face indices are offset by the vertices already in the mesh, so more than one box can share a
  // mesh.
  const UINT first = mesh.GetNumberOfVertices();
  for (int i = 0; i < 8; ++i)
    mesh.AddVertex(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half);
  // Each side is listed as four corners and split into two triangles, (q0, q1, q2) and (q0, q2,
  // q3), which gives 12 faces. Faces 0 and 1 form the side at z = -half.
  const UINT quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                            {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& q : quads) {
    mesh.AddFace(first + q[0], first + q[1], first + q[2]);
    mesh.AddFace(first + q[0], first + q[2], first + q[3]);
  }
}

CMatrix Placement(float scale, float angle, float x, float y, float z) {
  // Scale, Y turn, Z turn by half the angle, then move, applied in that call order.
  CMatrix world;
  world.SetScale(scale, scale, scale);
  world.RotateY(angle);
  world.RotateZ(angle * 0.5f);
  world.Move(x, y, z);
  return world;
}

// Every face pair tested in world space.
PairSet BruteForce(CFakeMesh& a, CFakeMesh& b) {
  // Places each corner by the mesh's world matrix, the same placement the collider queries are
  // expected to use.
  auto corners = [](CFakeMesh& mesh, UINT face, CVector3 (&out)[3]) {
    const Face& f = mesh.faces[face];
    const WORD indices[3] = {f.wIndex1, f.wIndex2, f.wIndex3};
    for (int i = 0; i < 3; ++i) out[i] = mesh.vertices[indices[i]].vecPosition * mesh.world;
  };
  PairSet pairs;
  // Tests every face pair, with no tree, to give the reference answer the tree queries must match.
  for (UINT i = 0; i < a.faces.size(); ++i)
    for (UINT j = 0; j < b.faces.size(); ++j) {
      CVector3 u[3], v[3];
      corners(a, i, u);
      corners(b, j, v);
      if (TriangleTriangleOverlap(&u[0].x, &u[1].x, &u[2].x, &v[0].x, &v[1].x, &v[2].x))
        pairs.insert({i, j});
    }
  return pairs;
}

PairSet ToSet(const TrianglePair* pairs, UINT count) {
  // A set drops order and duplicates, so answers compare the same whatever order the pairs come
  // back in.
  PairSet set;
  for (UINT i = 0; i < count; ++i) set.insert({pairs[i].dwIdOne, pairs[i].dwIdTwo});
  return set;
}

// Colliders are reference counted, so the handle releases one reference instead of deleting.
struct ColliderRelease {
  void operator()(CCollider* collider) const { collider->Release(); }
};
using ColliderHandle = std::unique_ptr<CCollider, ColliderRelease>;

class CollisionManagerTest : public ::testing::Test {
 protected:
  // log is declared before manager, so it exists before the manager takes its address, and it
  // outlives the manager.
  CollisionManagerTest() : manager(nullptr, &log), first("First"), second("Second") {
    AddBox(first, 1.0f);
    AddBox(second, 1.0f);
    // Placed 1.3 along x with a turn, the second unit box cuts into the first, which spans -1 to
    // 1.
    second.world = Placement(1.0f, 0.5f, 1.3f, 0.4f, 0.2f);
  }

  ColliderHandle Make(CFakeMesh& mesh) {
    return ColliderHandle(CCollider::Create(&manager, nullptr, &log, &mesh));
  }

  CRecordingEngineLog log;
  CCollisionManager manager;
  CFakeMesh first;
  CFakeMesh second;
};

}  // namespace

TEST_F(CollisionManagerTest, ColliderBuildsThePlainTreeAndLogsIt) {
  ColliderHandle collider = Make(first);
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->GetReferenceCount(), 1u);
  EXPECT_EQ(collider->GetModel().GetFlags(), 0u);
  EXPECT_EQ(collider->GetModel().GetUsedBytes(), 28u * 23u);
  // Only the build message is logged at info level. The release message appears only when the last
  // reference goes.
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelInfo), "  - BV-Tree For First Built\n");
  ASSERT_FALSE(log.entries.empty());
  EXPECT_EQ(log.entries[0].source, "ZK3DCollisions");
}

TEST_F(CollisionManagerTest, FailedBuildReleasesTheColliderAndHandsOutNone) {
  struct Case {
    const char* name;
    void (*spoil)(CFakeMesh&);
    const char* error;
  };
  const Case cases[] = {
      {"no faces", [](CFakeMesh& mesh) { mesh.faces.clear(); }, ""},
      {"no vertices", [](CFakeMesh& mesh) { mesh.vertices.clear(); }, ""},
      {"face past the vertices", [](CFakeMesh& mesh) { mesh.faces[3].wIndex2 = 8; },
       "ERROR!!! - Face 3 Of First Uses A Vertex The Mesh Does Not Have\n"},
  };
  for (const Case& c : cases) {
    CFakeMesh mesh("First");
    AddBox(mesh, 1.0f);
    // Each case spoils a fresh box. The log is cleared first, so only this case's entries are
    // checked.
    c.spoil(mesh);
    log.entries.clear();
    EXPECT_EQ(Make(mesh), nullptr) << c.name;
    // A failed build still logs the built message and then the release message, so a rejected
    // collider goes through Release and Make returns null.
    EXPECT_EQ(log.TextAt(CEngineLog::kLevelInfo),
              "  - BV-Tree For First Built\n- (CCollider) Releasing Of First\n")
        << c.name;
    EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), c.error) << c.name;
  }
}

TEST_F(CollisionManagerTest, SharedColliderLivesUntilTheLastRelease) {
  CCollider* collider = CCollider::Create(&manager, nullptr, &log, &first);
  ASSERT_NE(collider, nullptr);
  collider->AddRef();
  // AddRef and Release balance out, so the collider stays alive with one reference and logs no
  // release.
  collider->Release();
  EXPECT_EQ(collider->GetReferenceCount(), 1u);
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelInfo), "  - BV-Tree For First Built\n");
  collider->Release();
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelInfo),
            "  - BV-Tree For First Built\n- (CCollider) Releasing Of First\n");
}

TEST_F(CollisionManagerTest, TouchingMeshesAnswerEveryTouchingFacePair) {
  ColliderHandle a = Make(first), b = Make(second);
  UINT count = 0;
  TrianglePair* pairs = nullptr;
  // Flags 3 ask for face pairs. The answer must hold every pair the brute force finds, with
  // dwIdOne indexing the first mesh's faces.
  ASSERT_EQ(a->CheckCollisionWith(&second, b.get(), 3, &count, &pairs), 1u);
  const PairSet expected = BruteForce(first, second);
  // Guards against an empty reference, which would let an empty answer pass.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(count, expected.size());
  EXPECT_EQ(ToSet(pairs, count), expected);
  for (UINT i = 0; i < count; ++i) EXPECT_LT(pairs[i].dwIdOne, first.faces.size());
}

TEST_F(CollisionManagerTest, FirstContactAnswersOnePair) {
  ColliderHandle a = Make(first), b = Make(second);
  UINT count = 0;
  TrianglePair* pairs = nullptr;
  // 131 is the pair bits 3 plus 128, and with it the answer holds exactly one touching pair.
  ASSERT_EQ(manager.CheckCollision(&first, a.get(), &second, b.get(), 131, &count, &pairs), 1u);
  ASSERT_EQ(count, 1u);
  EXPECT_TRUE(BruteForce(first, second).count({pairs[0].dwIdOne, pairs[0].dwIdTwo}));
}

TEST_F(CollisionManagerTest, WithoutPairBitsNothingIsTested) {
  ColliderHandle a = Make(first), b = Make(second);
  // Without bit 1 or 2, the query resets count and pairs to zero and null. It fetches no matrix
  // and runs no box tests.
  for (const UINT flags : {0u, 128u, 4u}) {
    UINT count = 77;
    TrianglePair sentinel{};
    TrianglePair* pairs = &sentinel;
    EXPECT_EQ(manager.CheckCollision(&first, a.get(), &second, b.get(), flags, &count, &pairs), 0u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(pairs, nullptr);
  }
  EXPECT_TRUE(first.matrixFrames.empty());
  EXPECT_EQ(manager.GetTreeCollider().GetBoxBoxTests(), 0u);
}

TEST_F(CollisionManagerTest, UnansweredQueriesLeaveTheOutValuesAlone) {
  ColliderHandle a = Make(first), b = Make(second);
  CFakeMesh inner("Inner");
  // The inner box's bounds overlap the first box, but none of its triangles meets a face of it.
  AddBox(inner, 0.25f);  // inside `first`, touching none of its faces
  ColliderHandle c = Make(inner);

  struct Case {
    const char* name;
    CFakeMesh* other;
    CCollider* otherCollider;
    UINT firstVisible;
    UINT otherVisible;
    const char* error;
  };
  // The array is built before the loop, so otherCollider takes c.get() from the handle c. Inside
  // the loop, c names the case instead.
  const Case cases[] = {
      {"first not visible by collisions", &second, b.get(), 0, 1, ""},
      {"second not visible by collisions", &second, b.get(), 1, 0, ""},
      {"boxes overlap, triangles apart", &inner, c.get(), 1, 1, ""},
      {"no collider", &second, nullptr, 1, 1,
       "ERROR!!! - Can't Perform Collision Query Between: First - Second\n"},
  };
  for (const Case& c : cases) {
    first.visibleByCollisions = c.firstVisible;
    c.other->visibleByCollisions = c.otherVisible;
    log.entries.clear();
    // 77 and the sentinel show that an unanswered query writes neither out value.
    UINT count = 77;
    TrianglePair sentinel{};
    TrianglePair* pairs = &sentinel;
    EXPECT_EQ(
        manager.CheckCollision(&first, a.get(), c.other, c.otherCollider, 3, &count, &pairs), 0u)
        << c.name;
    EXPECT_EQ(count, 77u) << c.name;
    EXPECT_EQ(pairs, &sentinel) << c.name;
    EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), c.error) << c.name;
    // Restores the other mesh. The first mesh's visibility is set again in each case.
    c.other->visibleByCollisions = 1;
  }
}

TEST_F(CollisionManagerTest, AMeshThatGivesNoMatrixCannotBePlacedAndAnswersNothing) {
  ColliderHandle a = Make(first), b = Make(second);
  for (CFakeMesh* placeless : {&first, &second}) {
    SCOPED_TRACE(placeless->name);
    placeless->withoutMatrix = true;
    log.entries.clear();
    UINT count = 77;
    TrianglePair sentinel{};
    TrianglePair* pairs = &sentinel;
    EXPECT_EQ(manager.CheckCollision(&first, a.get(), &second, b.get(), 3, &count, &pairs), 0u);
    EXPECT_EQ(count, 77u);
    EXPECT_EQ(pairs, &sentinel);
    EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
              "ERROR!!! - Can't Perform Collision Query Between: First - Second\n");
    // The flag is cleared again, so the other mesh is tested alone. The closing query shows that
    // both meshes answer once they give matrices.
    placeless->withoutMatrix = false;
  }
  UINT count = 0;
  TrianglePair* pairs = nullptr;
  EXPECT_EQ(manager.CheckCollision(&first, a.get(), &second, b.get(), 3, &count, &pairs), 1u);
}

TEST_F(CollisionManagerTest, PlacementsAreTheMatricesAtEachMeshsFrame) {
  ColliderHandle a = Make(first), b = Make(second);
  first.frame = 12.0f;
  second.frame = 30.0f;
  UINT count = 0;
  TrianglePair* pairs = nullptr;
  manager.CheckCollision(&first, a.get(), &second, b.get(), 3, &count, &pairs);
  // Each mesh's matrix is asked for once, at its own frame.
  EXPECT_EQ(first.matrixFrames, std::vector<float>{12.0f});
  EXPECT_EQ(second.matrixFrames, std::vector<float>{30.0f});

  // Moved apart, then scaled up until it reaches again.
  second.world = Placement(1.0f, 0.5f, 4.0f, 0.0f, 0.0f);
  // A unit box's corners lie within √3 ≈ 1.73 of its centre, so at x = 4 they stay beyond the
  // first box's x = 1.
  EXPECT_EQ(manager.CheckCollision(&first, a.get(), &second, b.get(), 3, &count, &pairs), 0u);
  second.world = Placement(2.5f, 0.5f, 4.0f, 0.0f, 0.0f);
  ASSERT_EQ(manager.CheckCollision(&first, a.get(), &second, b.get(), 3, &count, &pairs), 1u);
  EXPECT_EQ(ToSet(pairs, count), BruteForce(first, second));
}

TEST_F(CollisionManagerTest, NextQueryReplacesTheAnswerInTheSameArray) {
  ColliderHandle a = Make(first), b = Make(second);
  // The larger answer first, so that the second fits the array the first one grew.
  CMatrix placements[2] = {Placement(1.0f, 0.5f, 1.3f, 0.4f, 0.2f),
                           Placement(1.0f, 0.2f, -1.8f, -0.3f, 0.1f)};
  second.world = placements[1];
  // The smaller answer is taken first, for reference only. The queries below run in the other
  // order.
  const PairSet smaller = BruteForce(first, second);
  second.world = placements[0];
  const PairSet larger = BruteForce(first, second);
  ASSERT_GE(larger.size(), smaller.size());
  ASSERT_NE(larger, smaller);
  ASSERT_FALSE(smaller.empty());

  UINT count = 0;
  TrianglePair* firstAnswer = nullptr;
  ASSERT_EQ(manager.CheckCollision(&first, a.get(), &second, b.get(), 3, &count, &firstAnswer), 1u);
  second.world = placements[1];
  TrianglePair* secondAnswer = nullptr;
  ASSERT_EQ(manager.CheckCollision(&first, a.get(), &second, b.get(), 3, &count, &secondAnswer), 1u);
  // The manager owns the answer array and fills the same one again when the new answer fits.
  EXPECT_EQ(secondAnswer, firstAnswer);
  EXPECT_EQ(ToSet(secondAnswer, count), smaller);
}

TEST_F(CollisionManagerTest, SingleFaceMeshIsTestedDirectly) {
  CFakeMesh blade("Blade");
  blade.AddVertex(-3, 0.1f, -0.2f);
  blade.AddVertex(3, 0.2f, 0.1f);
  blade.AddVertex(0, 0.3f, 3);
  ColliderHandle a = Make(first);
  // One face crossing the box at y from 0.1 to 0.3, spanning x from -3 to 3.
  blade.AddFace(0, 1, 2);
  ColliderHandle blad = Make(blade);
  ASSERT_NE(blad, nullptr);
  // A one-face mesh is flagged as a single triangle.
  EXPECT_TRUE(blad->GetModel().HasFlag(MODEL_SINGLE_TRIANGLE));
  UINT count = 0;
  TrianglePair* pairs = nullptr;
  ASSERT_EQ(manager.CheckCollision(&first, a.get(), &blade, blad.get(), 3, &count, &pairs), 1u);
  EXPECT_EQ(ToSet(pairs, count), BruteForce(first, blade));
  ASSERT_EQ(manager.CheckCollision(&blade, blad.get(), &first, a.get(), 3, &count, &pairs), 1u);
  // With the meshes swapped, ids come back as (blade face, box face), so only the counts are
  // compared with the (box, blade) reference.
  EXPECT_EQ(ToSet(pairs, count).size(), BruteForce(first, blade).size());
}

TEST_F(CollisionManagerTest, CachedPairOfOtherMeshesIsNeverFetched) {
  ColliderHandle a = Make(first), b = Make(second);
  UINT count = 0;
  TrianglePair* pairs = nullptr;
  // Lifted along z, `second` misses the two faces of `first` at z = -1, so the first contact
  // cached is a face of `first` beyond the small mesh's two faces.
  second.world.SetMove(0.3f, 0.2f, 1.8f);
  ASSERT_EQ(manager.CheckCollision(&first, a.get(), &second, b.get(), 131, &count, &pairs), 1u);
  ASSERT_GE(manager.GetCache().dwId0, 2u);

  CFakeMesh small("Small");
  // Two faces in the plane y = 0.9 and one rising to y = 3. They cross the first box's sides,
  // inside its y range from -1 to 1.
  small.AddVertex(-2, 0.9f, -2);
  small.AddVertex(2, 0.9f, -2);
  small.AddVertex(0, 0.9f, 2);
  small.AddVertex(0, 3, 0);
  small.AddFace(0, 1, 2);
  small.AddFace(0, 1, 3);
  ColliderHandle s = Make(small);
  ASSERT_EQ(manager.CheckCollision(&small, s.get(), &first, a.get(), 131, &count, &pairs), 1u);
  // The cached face id is past the small mesh's two faces. No out-of-range face requests show it
  // was not fetched for this other pair, and the cache now holds a face the small mesh has.
  EXPECT_EQ(small.outOfRangeRequests, 0u);
  EXPECT_EQ(first.outOfRangeRequests, 0u);
  EXPECT_LT(manager.GetCache().dwId0, 2u);
}
