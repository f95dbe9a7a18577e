// D3DX maths against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "d3dx9.h"

namespace {

// Absolute tolerance, sized for results near 1. Checks on larger values, such as the determinant
// 64, use EXPECT_FLOAT_EQ instead.
constexpr float kTolerance = 1e-6f;
// sqrt(0.5) ≈ 0.7071 is both sin and cos of π/4, so (0, kRoot2, 0, kRoot2) is the half-angle
// quaternion of a quarter turn about Y, the form several tests below use.
const float kRoot2 = std::sqrt(0.5f);

// Compares all 16 elements and tags each failure with the caller's label plus the row and column,
// so a bad entry of a 4x4 result shows without printing both matrices.
void ExpectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, const std::string& what = "") {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(actual.m[i][j], expected.m[i][j], kTolerance) << what << " at row " << i << " column " << j;
}

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// Compares the four components one by one. q and -q are the same rotation but do not pass here, so
// a caller must expect the sign the function produces.
void ExpectNear(const D3DXQUATERNION& actual, const D3DXQUATERNION& expected, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
  EXPECT_NEAR(actual.w, expected.w, kTolerance) << what;
}

// Address of a temporary that lives to the end of the full expression.
template <typename T>
const T* Ptr(const T& value) {
  return &value;
}

// Treats v as a point (w = 1) and goes through D3DXVec3TransformCoord, which divides by the
// resulting w. The projection checks rely on that divide, as the transform-variant test shows with
// w = 3.
D3DXVECTOR3 Apply(const D3DXMATRIX& m, const D3DXVECTOR3& v) {
  D3DXVECTOR3 r;
  D3DXVec3TransformCoord(&r, &v, &m);
  return r;
}

// Entries run row by row. The first element of kAB is row 1 of kA times column 1 of kB: 1·2 + 2·0
// + 3·1 + 4·0 = 5. The next is 1·0 + 2·3 + 3·0 + 4·2 = 14.
const D3DXMATRIX kA(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
const D3DXMATRIX kB(2, 0, 0, 1, 0, 3, 0, 0, 1, 0, 1, 0, 0, 2, 0, 1);
// kA * kB, worked out by hand row by row.
const D3DXMATRIX kAB(5, 14, 3, 5, 17, 34, 7, 13, 29, 54, 11, 21, 41, 74, 15, 29);

}  // namespace

// Each aliased call passes the output as an input, so the multiply has to read every input element
// it needs before overwriting it. A multiply that wrote into the output as it went would fail the
// second to fourth checks.
TEST(D3DXMatrix, MultiplyIsRowTimesColumnAndAcceptsAliasedOutputs) {
  D3DXMATRIX out;
  ExpectNear(*D3DXMatrixMultiply(&out, &kA, &kB), kAB, "fresh output");
  D3DXMATRIX a = kA;
  ExpectNear(*D3DXMatrixMultiply(&a, &a, &kB), kAB, "output is the first operand");
  D3DXMATRIX b = kB;
  ExpectNear(*D3DXMatrixMultiply(&b, &kA, &b), kAB, "output is the second operand");
  // The expected square comes from a call with a separate output, so the fully aliased call is
  // checked against the unaliased result rather than a hand value.
  D3DXMATRIX square = kB, expected;
  D3DXMatrixMultiply(&expected, &kB, &kB);
  ExpectNear(*D3DXMatrixMultiply(&square, &square, &square), expected, "all three the same");
}

// The first case scales by (2, 4, 8) and translates by (1, 2, 3). Its inverse scales by the
// reciprocals and translates by -(1/2, 2/4, 3/8), and its determinant is 2·4·8 = 64. The second
// case holds the 2x2 block [1 2; 3 4], whose determinant is 4 - 6 = -2 and whose inverse is [4 -2;
// -3 1] / -2.
TEST(D3DXMatrix, InverseOfKnownMatricesWithDeterminant) {
  struct Case {
    D3DXMATRIX m, inverse;
    float determinant;
  } cases[] = {
      {D3DXMATRIX(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1),
       D3DXMATRIX(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1), 64.0f},
      {D3DXMATRIX(1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
       D3DXMATRIX(-2, 1, 0, 0, 1.5f, -0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), -2.0f},
  };
  for (const Case& c : cases) {
    D3DXMATRIX out;
    float det = 0;
    // On success the function returns its output pointer, and that is asserted before the output
    // is read.
    ASSERT_EQ(D3DXMatrixInverse(&out, &det, &c.m), &out);
    ExpectNear(out, c.inverse);
    EXPECT_FLOAT_EQ(det, c.determinant);
    EXPECT_FLOAT_EQ(D3DXMatrixDeterminant(&c.m), c.determinant);
    D3DXMATRIX inPlace = c.m;
    // Passes no determinant pointer and the same matrix as input and output, which covers both the
    // optional determinant and in-place inversion.
    ASSERT_NE(D3DXMatrixInverse(&inPlace, nullptr, &inPlace), nullptr);
    ExpectNear(inPlace, c.inverse, "in place");
  }
}

TEST(D3DXMatrix, SingularInverseReturnsNullAndLeavesTheOutputAlone) {
  // The first two rows are equal, so the determinant is 0.
  const D3DXMATRIX singular(1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1);
  // out starts as kA so that any write to it on failure is seen. det starts at 99 so that the
  // check below shows the determinant is still written, as 0, when there is no inverse.
  D3DXMATRIX out = kA;
  float det = 99.0f;
  EXPECT_EQ(D3DXMatrixInverse(&out, &det, &singular), nullptr);
  EXPECT_EQ(out, kA);
  EXPECT_EQ(det, 0.0f);
}

TEST(D3DXMatrix, TransposeIdentityAndElementaryTransforms) {
  D3DXMATRIX t = kA;
  // Transposed in place, so each pair of elements (i, j) and (j, i) must be exchanged without one
  // overwriting the other first.
  D3DXMatrixTranspose(&t, &t);
  EXPECT_EQ(t, D3DXMATRIX(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
  D3DXMATRIX m;
  EXPECT_TRUE(D3DXMatrixIsIdentity(D3DXMatrixIdentity(&m)));

  // A quarter turn, π/2 radians.
  const float q = D3DX_PI / 2;
  // Each entry copies m as the array is initialised. The clauses of a braced list run in order, so
  // every copy is taken before the next call overwrites m. The axis (0, 0, 5) shows a non-unit
  // axis is normalised, and 120° about (1, 1, 1) cycles x to y. Pitch π/2 about X takes z to -y,
  // and yaw about Y keeps it there. Roll π/2 about Z takes x to y, and pitch then takes y to z.
  struct Case {
    const char* name;
    D3DXMATRIX m;
    D3DXVECTOR3 in, out;
  } cases[] = {
      {"translation", *D3DXMatrixTranslation(&m, 1, 2, 3), {1, 1, 1}, {2, 3, 4}},
      {"scaling", *D3DXMatrixScaling(&m, 2, 3, 4), {1, 1, 1}, {2, 3, 4}},
      {"X turns y to z", *D3DXMatrixRotationX(&m, q), {0, 1, 0}, {0, 0, 1}},
      {"Y turns z to x", *D3DXMatrixRotationY(&m, q), {0, 0, 1}, {1, 0, 0}},
      {"Z turns x to y", *D3DXMatrixRotationZ(&m, q), {1, 0, 0}, {0, 1, 0}},
      {"axis (0,0,5) is Z", *D3DXMatrixRotationAxis(&m, Ptr(D3DXVECTOR3(0, 0, 5)), q), {1, 0, 0}, {0, 1, 0}},
      {"axis (1,1,1) cycles x to y",
       *D3DXMatrixRotationAxis(&m, Ptr(D3DXVECTOR3(1, 1, 1)), 2 * D3DX_PI / 3),
       {1, 0, 0},
       {0, 1, 0}},
      // Roll first, then pitch, then yaw.
      {"yaw and pitch: pitch first", *D3DXMatrixRotationYawPitchRoll(&m, q, q, 0), {0, 0, 1}, {0, -1, 0}},
      {"pitch and roll: roll first", *D3DXMatrixRotationYawPitchRoll(&m, 0, q, q), {1, 0, 0}, {0, 0, 1}},
      {"quaternion about Y",
       *D3DXMatrixRotationQuaternion(&m, Ptr(D3DXQUATERNION(0, kRoot2, 0, kRoot2))),
       {0, 0, 1},
       {1, 0, 0}},
  };
  // Every case is applied as a point, so translation counts.
  for (const Case& c : cases) ExpectNear(Apply(c.m, c.in), c.out, c.name);
}

TEST(D3DXMatrix, LookAtPlacesTheEyeAtTheOriginFacingTheTarget) {
  D3DXMATRIX m;
  D3DXVECTOR3 up(0, 1, 0);
  // The eye is 5 units behind the origin, looking along +z with y up. The rotation part is
  // therefore the identity, and the origin lands 5 units ahead, which is the 5 in the bottom row.
  D3DXMatrixLookAtLH(&m, Ptr(D3DXVECTOR3(0, 0, -5)), Ptr(D3DXVECTOR3(0, 0, 0)), &up);
  ExpectNear(m, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1));
  // The eye is on +x looking back at the origin, so view z is world -x, which puts -1 in the third
  // column of the x row. The origin again lies 5 ahead.
  D3DXMatrixLookAtLH(&m, Ptr(D3DXVECTOR3(5, 0, 0)), Ptr(D3DXVECTOR3(0, 0, 0)), &up);
  ExpectNear(m, D3DXMATRIX(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1));
  // Right-handed: what lies ahead has negative z.
  D3DXMatrixLookAtRH(&m, Ptr(D3DXVECTOR3(0, 0, 5)), Ptr(D3DXVECTOR3(0, 0, 0)), &up);
  ExpectNear(Apply(m, D3DXVECTOR3(0, 0, 0)), D3DXVECTOR3(0, 0, -5));
  // A point one unit to the right of the eye, level with it, keeps x = 1 and gets view z 0.
  ExpectNear(Apply(m, D3DXVECTOR3(1, 0, 5)), D3DXVECTOR3(1, 0, 0));
}

TEST(D3DXMatrix, ProjectionsMapTheViewVolumeToClipSpace) {
  // Each projection takes a corner of its near plane to (1, 1, 0) and the opposite corner of
  // its far plane to (-1, -1, 1).
  D3DXMATRIX m;
  // Worked for PerspectiveFovLH with fov π/2, aspect 2, near 1 and far 11. The y scale is cot(π/4)
  // = 1, the x scale is 1/2, z is scaled by 11/10 = 1.1 and offset by -1.1. The near corner (2, 1,
  // 1) gives (1, 1, 1.1 - 1.1 = 0) with w 1. The far corner (-22, -11, 11) gives (-11, -11, 12.1 -
  // 1.1 = 11) with w 11, which Apply divides down to (-1, -1, 1).
  struct Case {
    const char* name;
    D3DXMATRIX m;
    D3DXVECTOR3 nearCorner, farCorner;
  } cases[] = {
      {"PerspectiveFovLH", *D3DXMatrixPerspectiveFovLH(&m, D3DX_PI / 2, 2, 1, 11), {2, 1, 1}, {-22, -11, 11}},
      {"PerspectiveFovRH", *D3DXMatrixPerspectiveFovRH(&m, D3DX_PI / 2, 2, 1, 11), {2, 1, -1}, {-22, -11, -11}},
      {"PerspectiveLH", *D3DXMatrixPerspectiveLH(&m, 4, 2, 1, 11), {2, 1, 1}, {-22, -11, 11}},
      {"PerspectiveRH", *D3DXMatrixPerspectiveRH(&m, 4, 2, 1, 11), {2, 1, -1}, {-22, -11, -11}},
      {"PerspectiveOffCenterLH", *D3DXMatrixPerspectiveOffCenterLH(&m, 0, 4, 0, 2, 1, 11), {4, 2, 1}, {0, 0, 11}},
      {"PerspectiveOffCenterRH", *D3DXMatrixPerspectiveOffCenterRH(&m, 0, 4, 0, 2, 1, 11), {4, 2, -1}, {0, 0, -11}},
      {"OrthoLH", *D3DXMatrixOrthoLH(&m, 4, 2, 1, 11), {2, 1, 1}, {-2, -1, 11}},
      {"OrthoRH", *D3DXMatrixOrthoRH(&m, 4, 2, 1, 11), {2, 1, -1}, {-2, -1, -11}},
      {"OrthoOffCenterLH", *D3DXMatrixOrthoOffCenterLH(&m, 0, 800, 0, 600, 0, 10), {800, 600, 0}, {0, 0, 10}},
      {"OrthoOffCenterRH", *D3DXMatrixOrthoOffCenterRH(&m, 0, 800, 0, 600, 0, 10), {800, 600, 0}, {0, 0, -10}},
  };
  for (const Case& c : cases) {
    ExpectNear(Apply(c.m, c.nearCorner), D3DXVECTOR3(1, 1, 0), std::string(c.name) + " near");
    ExpectNear(Apply(c.m, c.farCorner), D3DXVECTOR3(-1, -1, 1), std::string(c.name) + " far");
  }
  // The menus' 2D set-up, element by element.
  ExpectNear(*D3DXMatrixOrthoOffCenterRH(&m, 0, 800, 0, 600, 0, 10),
             D3DXMATRIX(0.0025f, 0, 0, 0, 0, 1.0f / 300, 0, 0, 0, 0, -0.1f, 0, -1, -1, 0, 1));
  // These are the elements the worked numbers above produce: x scale 1/2, y scale 1, 1.1 on z, the
  // 1 that copies view z into w, and -1.1 as the z offset.
  ExpectNear(*D3DXMatrixPerspectiveFovLH(&m, D3DX_PI / 2, 2, 1, 11),
             D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0));
}

// Row vectors apply left to right, so s * r * t scales first, then turns a quarter about Y, then
// translates. Decompose has to recover each part, with the rotation as the kRoot2 quaternion.
TEST(D3DXMatrix, DecomposeSplitsScaleRotationAndTranslation) {
  D3DXMATRIX s, r, t;
  D3DXMatrixScaling(&s, 2, 3, 4);
  D3DXMatrixRotationY(&r, D3DX_PI / 2);
  D3DXMatrixTranslation(&t, 5, 6, 7);
  D3DXMATRIX m = s * r * t;
  D3DXVECTOR3 scale, translation;
  D3DXQUATERNION rotation;
  ASSERT_EQ(D3DXMatrixDecompose(&scale, &rotation, &translation, &m), S_OK);
  ExpectNear(scale, D3DXVECTOR3(2, 3, 4));
  ExpectNear(rotation, D3DXQUATERNION(0, kRoot2, 0, kRoot2));
  ExpectNear(translation, D3DXVECTOR3(5, 6, 7));

  // A zero scale on x cannot be split off, and the call reports D3DERR_INVALIDCALL.
  D3DXMatrixScaling(&s, 0, 1, 1);
  EXPECT_EQ(D3DXMatrixDecompose(&scale, &rotation, &translation, &s), D3DERR_INVALIDCALL);
}

TEST(D3DXVector, NormalizeLengthDotCross) {
  D3DXVECTOR3 v(3, 4, 0);
  EXPECT_FLOAT_EQ(D3DXVec3Length(&v), 5);
  // Normalised in place: (3, 4, 0) has length 5, giving (0.6, 0.8, 0).
  ExpectNear(*D3DXVec3Normalize(&v, &v), D3DXVECTOR3(0.6f, 0.8f, 0));
  D3DXVECTOR3 zero(0, 0, 0);
  // A zero-length input comes back as the exact zero vector rather than the result of dividing by
  // zero.
  EXPECT_EQ(*D3DXVec3Normalize(&v, &zero), zero);
  D3DXVECTOR4 v4(0, 0, 0, 2), zero4(0, 0, 0, 0);
  // The four-component form divides all four components by the length taken over x, y, z and w,
  // which is 2 for (0, 0, 0, 2).
  EXPECT_EQ(*D3DXVec4Normalize(&v4, &v4), D3DXVECTOR4(0, 0, 0, 1));
  EXPECT_EQ(*D3DXVec4Normalize(&v4, &zero4), zero4);
  D3DXVECTOR3 a(1, 2, 3), b(4, 5, 6);
  EXPECT_FLOAT_EQ(D3DXVec3Dot(&a, &b), 32);
  // (1, 2, 3) × (4, 5, 6) = (2·6 - 3·5, 3·4 - 1·6, 1·5 - 2·4) = (-3, 6, -3), with the output
  // aliasing the first operand.
  EXPECT_EQ(*D3DXVec3Cross(&a, &a, &b), D3DXVECTOR3(-3, 6, -3));
  D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), z;
  // x × y = z pins the sign convention of the cross product.
  EXPECT_EQ(*D3DXVec3Cross(&z, &x, &y), D3DXVECTOR3(0, 0, 1));
}

TEST(D3DXVector, TransformVariantsTreatWAsDocumented) {
  // A matrix with a translation and a non-trivial fourth column.
  const D3DXMATRIX m(1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 2);
  const D3DXVECTOR3 v(1, 2, 3);
  D3DXVECTOR4 point;
  // With w = 1: x = 1 + 10, y = 2 + 20, z = 3 + 30, and w = 1·1 from the first row's fourth column
  // plus 2 from the last row.
  D3DXVec3Transform(&point, &v, &m);
  EXPECT_EQ(point, D3DXVECTOR4(11, 22, 33, 3));  // w = 1 in, no division
  D3DXVECTOR3 coord, normal;
  // TransformCoord divides the same sums by w = 3, so z becomes 33 / 3 = 11.
  ExpectNear(*D3DXVec3TransformCoord(&coord, &v, &m), D3DXVECTOR3(11.0f / 3, 22.0f / 3, 11));
  EXPECT_EQ(*D3DXVec3TransformNormal(&normal, &v, &m), D3DXVECTOR3(1, 2, 3));  // w = 0: no translation
  D3DXVECTOR4 v4(1, 2, 3, 0.5f);
  // With w = 0.5 the translation row is halved: x = 1 + 5, y = 2 + 10, z = 3 + 15, and w = 1 +
  // 0.5·2 = 2. The output aliases the input.
  EXPECT_EQ(*D3DXVec4Transform(&v4, &v4, &m), D3DXVECTOR4(6, 12, 18, 2));
}

// Each output is the row sum x m0 + y m1 + z m2 + w m3 taken left to right, as written out with
// scalars, and a coordinate is divided by that w: the same floats to the bit, whatever the
// transforms do inside.
TEST(D3DXVector, TransformsGiveTheScalarRowSumsToTheBit) {
  D3DXMATRIX m;  // every element non-zero and inexact, so that any other order rounds apart
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) m.m[row][column] = std::sin(row * 4.0f + column + 1.0f) * 3.1f;
  // Adds the four products in the order x, y, z, w, the order the expected values are built in.
  // With w = 1 it is the point sum. With w = 0 it is the normal sum, whose last term adds zero.
  const auto sum = [&](const D3DXVECTOR3& v, float w, int j) {
    return v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + w * m.m[3][j];
  };
  // 200 vectors of mixed sign and magnitude, built from sin, cos and a linear ramp.
  for (int i = 0; i < 200; ++i) {
    const D3DXVECTOR3 v(std::sin(i * 1.7f) * 90.0f, std::cos(i * 0.9f) * 40.0f + 0.1f, i * 0.37f - 30.0f);
    D3DXVECTOR4 full;
    D3DXVECTOR3 coord, normal;
    D3DXVec3Transform(&full, &v, &m);
    D3DXVec3TransformCoord(&coord, &v, &m);
    D3DXVec3TransformNormal(&normal, &v, &m);
    const float w = sum(v, 1.0f, 3);
    EXPECT_EQ(full, D3DXVECTOR4(sum(v, 1.0f, 0), sum(v, 1.0f, 1), sum(v, 1.0f, 2), w)) << i;
    // The coordinate is checked as three divisions by w, so a transform that multiplied by a
    // precomputed 1/w could round differently and fail here.
    EXPECT_EQ(coord, D3DXVECTOR3(sum(v, 1.0f, 0) / w, sum(v, 1.0f, 1) / w, sum(v, 1.0f, 2) / w)) << i;
    EXPECT_EQ(normal, D3DXVECTOR3(sum(v, 0.0f, 0), sum(v, 0.0f, 1), sum(v, 0.0f, 2))) << i;
  }
}

TEST(D3DXVector, ArrayTransformsMatchTheOneVectorCallsAtAnyStride) {
  const D3DXMATRIX m(1, 0.5f, 0, 1, 0, 1, 0.25f, 0, 0.75f, 0, 1, 0.5f, 10, 20, 30, 2);
  // Vectors inside larger records (a 24-byte vertex), written to packed outputs.
  struct Vertex {
    D3DXVECTOR3 position;
    DWORD colour;
    float u, v;
  };
  std::vector<Vertex> vertices;
  for (int i = 0; i < 7; ++i) vertices.push_back({D3DXVECTOR3(i * 1.5f, -i * 0.25f, i + 0.125f), 0, 0, 0});
  std::vector<D3DXVECTOR3> coords(7), normals(7);
  std::vector<D3DXVECTOR4> points(7);
  // Vertex is 12 + 4 + 4 + 4 = 24 bytes, so the input stride skips the colour and texture
  // coordinates between positions, while the outputs are packed at 12 or 16 bytes. The coordinate
  // array call returns its output pointer.
  EXPECT_EQ(D3DXVec3TransformCoordArray(coords.data(), sizeof(D3DXVECTOR3), &vertices[0].position, sizeof(Vertex), &m, 7),
            coords.data());
  D3DXVec3TransformNormalArray(normals.data(), sizeof(D3DXVECTOR3), &vertices[0].position, sizeof(Vertex), &m, 7);
  D3DXVec3TransformArray(points.data(), sizeof(D3DXVECTOR4), &vertices[0].position, sizeof(Vertex), &m, 7);
  for (int i = 0; i < 7; ++i) {
    D3DXVECTOR3 coord, normal;
    D3DXVECTOR4 point;
    // Every element of each array call must equal the one-vector call exactly, not just within a
    // tolerance.
    EXPECT_EQ(coords[i], *D3DXVec3TransformCoord(&coord, &vertices[i].position, &m)) << i;
    EXPECT_EQ(normals[i], *D3DXVec3TransformNormal(&normal, &vertices[i].position, &m)) << i;
    EXPECT_EQ(points[i], *D3DXVec3Transform(&point, &vertices[i].position, &m)) << i;
  }
  // In place over the records, and a count of 0 touching nothing.
  D3DXVec3TransformCoordArray(&vertices[0].position, sizeof(Vertex), &vertices[0].position, sizeof(Vertex), &m, 7);
  // After the in-place pass at the 24-byte stride, the positions must equal the packed results
  // above, so each record is read before it is written.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(vertices[i].position, coords[i]) << i;
  D3DXVECTOR3 untouched(5, 6, 7);
  // A count of 0 with aliased pointers has to leave the vector unchanged.
  D3DXVec3TransformCoordArray(&untouched, 12, &untouched, 12, &m, 0);
  EXPECT_EQ(untouched, D3DXVECTOR3(5, 6, 7));
}

TEST(D3DXQuaternion, MultiplyAppliesTheFirstOperandFirst) {
  D3DXQUATERNION aboutY(0, kRoot2, 0, kRoot2), aboutX(kRoot2, 0, 0, kRoot2), product;
  // D3DXQuaternionMultiply(out, a, b) gives rotation a followed by b. Combining quarter turns
  // about Y and then X gives (0.5, 0.5, 0.5, 0.5).
  ExpectNear(*D3DXQuaternionMultiply(&product, &aboutY, &aboutX), D3DXQUATERNION(0.5f, 0.5f, 0.5f, 0.5f));
  D3DXMATRIX m;
  D3DXMatrixRotationQuaternion(&m, &product);
  ExpectNear(Apply(m, D3DXVECTOR3(0, 0, 1)), D3DXVECTOR3(1, 0, 0), "Y turns z to x, then X keeps x");
  // The reverse order is a different rotation, so the same input lands elsewhere.
  D3DXQuaternionMultiply(&product, &aboutX, &aboutY);
  D3DXMatrixRotationQuaternion(&m, &product);
  ExpectNear(Apply(m, D3DXVECTOR3(0, 0, 1)), D3DXVECTOR3(0, -1, 0), "X turns z to -y, then Y keeps it");
  // Aliased output, and the operator that follows the same order.
  D3DXQUATERNION q = aboutY;
  D3DXQuaternionMultiply(&q, &q, &aboutX);
  // The aliased call matches the * operator, which uses the same order as the function.
  ExpectNear(q, aboutY * aboutX);
  ExpectNear(q, D3DXQUATERNION(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(D3DXQuaternion, YawPitchRollAndAxisAgreeWithTheMatrices) {
  // The middle triple turns π/2 in both yaw and pitch, a gimbal-lock case that must still agree.
  const float angles[][3] = {{0.3f, -0.7f, 1.1f}, {D3DX_PI / 2, D3DX_PI / 2, 0}, {-2.0f, 0.5f, -0.25f}};
  for (const auto& a : angles) {
    D3DXQUATERNION q;
    D3DXMATRIX fromQuaternion, expected;
    D3DXQuaternionRotationYawPitchRoll(&q, a[0], a[1], a[2]);
    D3DXMatrixRotationQuaternion(&fromQuaternion, &q);
    D3DXMatrixRotationYawPitchRoll(&expected, a[0], a[1], a[2]);
    // Compared through matrices rather than component by component, because q and -q give the same
    // matrix but differ in sign.
    ExpectNear(fromQuaternion, expected, "yaw " + std::to_string(a[0]));
  }
  D3DXQUATERNION q;
  // The axis (0, 0, 2) is normalised. A half turn gives (sin(π/2)·axis, cos(π/2)) = (0, 0, 1, 0)
  // within tolerance.
  ExpectNear(*D3DXQuaternionRotationAxis(&q, Ptr(D3DXVECTOR3(0, 0, 2)), D3DX_PI), D3DXQUATERNION(0, 0, 1, 0));
  // Yaw alone is a turn about Y, so π/2 gives the quarter-turn quaternion.
  ExpectNear(*D3DXQuaternionRotationYawPitchRoll(&q, D3DX_PI / 2, 0, 0), D3DXQUATERNION(0, kRoot2, 0, kRoot2));
}

TEST(D3DXQuaternion, SlerpTakesTheShorterArcAndNormalizeScales) {
  D3DXQUATERNION identity, quarterZ, out;
  D3DXQuaternionIdentity(&identity);
  D3DXQuaternionRotationAxis(&quarterZ, Ptr(D3DXVECTOR3(0, 0, 1)), D3DX_PI / 2);
  // Halfway from the identity to a quarter turn about Z is an eighth turn, whose quaternion uses
  // the half angle π/8.
  const D3DXQUATERNION eighthZ(0, 0, std::sin(D3DX_PI / 8), std::cos(D3DX_PI / 8));
  ExpectNear(*D3DXQuaternionSlerp(&out, &identity, &quarterZ, 0.5f), eighthZ, "halfway");
  D3DXQUATERNION negated = -quarterZ;
  // -quarterZ is the same rotation with the opposite sign. Slerp must still land on eighthZ, the
  // shorter arc, not a point on the long way round.
  ExpectNear(*D3DXQuaternionSlerp(&out, &identity, &negated, 0.5f), eighthZ, "same rotation, other sign");
  ExpectNear(*D3DXQuaternionSlerp(&out, &identity, &quarterZ, 0.0f), identity, "start");
  ExpectNear(*D3DXQuaternionSlerp(&out, &identity, &quarterZ, 1.0f), quarterZ, "end");
  // Equal ends have zero angle between them, and any t must return that quaternion.
  ExpectNear(*D3DXQuaternionSlerp(&out, &quarterZ, &quarterZ, 0.3f), quarterZ, "equal ends");

  D3DXQUATERNION q(0, 0, 0, 2), zero(0, 0, 0, 0);
  // (0, 0, 0, 2) over its length 2 is exactly the identity, and a zero quaternion stays zero.
  EXPECT_EQ(*D3DXQuaternionNormalize(&q, &q), identity);
  EXPECT_EQ(*D3DXQuaternionNormalize(&q, &zero), zero);
}

// All four coefficients are divided by the length of (a, b, c). |(0, 3, 4)| = 5, so d goes from 10
// to 2 and the plane keeps the same points.
TEST(D3DXGeometry, PlaneNormalizeScalesAllFourTerms) {
  D3DXPLANE p(0, 3, 4, 10);
  D3DXPlaneNormalize(&p, &p);
  EXPECT_NEAR(p.a, 0, kTolerance);
  EXPECT_NEAR(p.b, 0.6f, kTolerance);
  EXPECT_NEAR(p.c, 0.8f, kTolerance);
  EXPECT_NEAR(p.d, 2.0f, kTolerance);
}

TEST(D3DXGeometry, IntersectTriReportsBarycentricsAndDistanceFromEitherSide) {
  const D3DXVECTOR3 p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0);
  // u and v are the weights of p1 and p2: the hit point is p0 + u(p1 - p0) + v(p2 - p0), so (0.25,
  // 0.5, 0) gives u 0.25 and v 0.5. dist is measured in lengths of direction, so from z = -2 along
  // (0, 0, 2) it is 1. A miss comes from u < 0, from u + v > 1 (0.75 + 0.5 = 1.25), from a hit
  // behind the origin, or from a direction parallel to the plane.
  struct Case {
    const char* name;
    D3DXVECTOR3 origin, direction;
    bool hit;
    float u, v, dist;
  } cases[] = {
      {"front", {0.25f, 0.5f, -2}, {0, 0, 1}, true, 0.25f, 0.5f, 2},
      {"back face", {0.25f, 0.5f, 2}, {0, 0, -1}, true, 0.25f, 0.5f, 2},
      {"distance in direction lengths", {0.25f, 0.5f, -2}, {0, 0, 2}, true, 0.25f, 0.5f, 1},
      {"corner p1", {1, 0, -1}, {0, 0, 1}, true, 1, 0, 1},
      {"outside the edge p1-p2", {0.75f, 0.5f, -2}, {0, 0, 1}, false, 0, 0, 0},
      {"outside u < 0", {-0.1f, 0.5f, -2}, {0, 0, 1}, false, 0, 0, 0},
      {"triangle behind the origin", {0.25f, 0.5f, 2}, {0, 0, 1}, false, 0, 0, 0},
      {"parallel", {0.25f, 0.5f, -2}, {1, 0, 0}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The outputs start at -1, so a reported hit that left any of them unwritten fails.
    float u = -1, v = -1, dist = -1;
    EXPECT_EQ(D3DXIntersectTri(&p0, &p1, &p2, &c.origin, &c.direction, &u, &v, &dist), c.hit ? TRUE : FALSE) << c.name;
    // Outputs are not checked on a miss.
    if (!c.hit) continue;
    EXPECT_NEAR(u, c.u, kTolerance) << c.name;
    EXPECT_NEAR(v, c.v, kTolerance) << c.name;
    EXPECT_NEAR(dist, c.dist, kTolerance) << c.name;
  }
}

TEST(D3DXGeometry, BoxBoundProbe) {
  const D3DXVECTOR3 lo(-1, -1, -1), hi(1, 1, 1);
  // A ray whose origin is inside the box counts as a hit whatever its direction. Past the corner,
  // y stays 6.5 above x along (1, 1, 0), so while x is in [-1, 1], y is at least 5.5. A zero z
  // direction keeps the ray at its starting z of 5, outside [-1, 1].
  struct Case {
    const char* name;
    D3DXVECTOR3 origin, direction;
    BOOL hit;
  } cases[] = {
      {"origin inside", {0, 0, 0}, {0, 1, 0}, TRUE},
      {"origin inside, pointing away", {0.5f, 0.5f, 0.5f}, {1, 1, 1}, TRUE},
      {"towards the box", {-5, 0, 0}, {1, 0, 0}, TRUE},
      {"away from the box", {-5, 0, 0}, {-1, 0, 0}, FALSE},
      {"passes beside", {-5, 3, 0}, {1, 0, 0}, FALSE},
      {"diagonal through", {-5, -5, 0}, {1, 1, 0}, TRUE},
      {"diagonal past the corner", {-5, 1.5f, 0}, {1, 1, 0}, FALSE},
      {"zero component outside its slab", {0, 0, 5}, {1, 1, 0}, FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(D3DXBoxBoundProbe(&lo, &hi, &c.origin, &c.direction), c.hit) << c.name;
}

TEST(D3DXGeometry, Float32To16RoundsToNearestEven) {
  // Each case pairs an input with the word it must convert to, and the results are matched to
  // cases by index.
  struct Case {
    float in;
    WORD out;
  } cases[] = {
      {0.0f, 0x0000},
      {-0.0f, 0x8000},
      {1.0f, 0x3c00},
      {-2.0f, 0xc000},
      {0.1f, 0x2e66},
      {65504.0f, 0x7bff},
      {65520.0f, 0x7c00},
      {INFINITY, 0x7c00},
      {std::ldexp(1.0f, -24), 0x0001},
      {std::ldexp(1.0f, -25), 0x0000},                                 // tie between 0 and the smallest: even
      {std::ldexp(3.0f, -25), 0x0002},                                 // tie between 1 and 2 subnormal units
      {1.0f + std::ldexp(1.0f, -11), 0x3c00},                          // tie: stays even
      {1.0f + std::ldexp(3.0f, -11), 0x3c02},                          // tie: rounds up to even
      {1.0f + std::ldexp(1.0f, -11) + std::ldexp(1.0f, -20), 0x3c01},  // above the tie
      {std::ldexp(2047.0f, -25), 0x0400},                              // carries from subnormal to normal
  };
  // All inputs go through one array conversion, then each word is compared with its case.
  std::vector<float> in;
  for (const Case& c : cases) in.push_back(c.in);
  std::vector<D3DXFLOAT16> out(in.size());
  D3DXFloat32To16Array(out.data(), in.data(), (UINT)in.size());
  for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out[i].value, cases[i].out) << "value " << in[i];

  std::vector<float> back(in.size());
  // Converting back checks that indices 2, 5 and 8 (1, 65504 and 2^-24) return exactly, and that
  // -0 keeps its sign bit.
  D3DXFloat16To32Array(back.data(), out.data(), (UINT)out.size());
  EXPECT_EQ(back[2], 1.0f);
  EXPECT_EQ(back[5], 65504.0f);
  EXPECT_EQ(back[8], std::ldexp(1.0f, -24));
  EXPECT_TRUE(std::signbit(back[1]));
}

TEST(D3DXColor, ConvertsToAndFromArgb) {
  // The DWORD is read as A, R, G, B from the high byte down, so 0x80 is alpha 128 and 0x40 is
  // green 64, as the assertions show.
  D3DXCOLOR c(0x80ff4000u);
  EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 64 / 255.0f);
  EXPECT_EQ((DWORD)c, 0x80ff4000u);
  // Constructor order is r, g, b, a. Red 2 clamps to 255 and green -1 to 0. Blue 0.5·255 = 127.5
  // rounds to 128, where truncation would give 127. Alpha 1 becomes 255.
  EXPECT_EQ((DWORD)D3DXCOLOR(2.0f, -1.0f, 0.5f, 1.0f), 0xffff0080u);  // clamped, rounded
  // NaN channels of either sign become 0 in the packed colour.
  EXPECT_EQ((DWORD)D3DXCOLOR(std::nanf(""), 1.0f, -std::nanf(""), 1.0f), 0xff00ff00u);
}
