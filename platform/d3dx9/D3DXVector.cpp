// D3DX vector functions.
#include <xmmintrin.h>

#include <cmath>

#include "d3dx9math.h"

ZKAPI FLOAT D3DXVec2Length(const D3DXVECTOR2* v) { return std::sqrt(v->x * v->x + v->y * v->y); }

ZKAPI FLOAT D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(D3DXVec3LengthSq(v)); }

ZKAPI FLOAT D3DXVec3LengthSq(const D3DXVECTOR3* v) { return D3DXVec3Dot(v, v); }

ZKAPI FLOAT D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

// The result is built in a temporary before it is stored, so out may be the same vector as a or b.
ZKAPI D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = D3DXVECTOR3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
  return out;
}

ZKAPI D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = *a + *b;
  return out;
}

ZKAPI D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = *a - *b;
  return out;
}

ZKAPI D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, FLOAT s) {
  *out = *v * s;
  return out;
}

ZKAPI D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, FLOAT s) {
  *out = *a + (*b - *a) * s;
  return out;
}

// A zero-length vector gives the zero vector instead of a division; otherwise, e.g., (3,0,4) has
// length 5 and becomes (0.6,0,0.8).
ZKAPI D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
  float length = D3DXVec3Length(v);
  *out = length == 0.0f ? D3DXVECTOR3(0.0f, 0.0f, 0.0f) : *v / length;
  return out;
}

namespace {

// (x, y, z, w) * m, a matrix row a lane: each lane sums its products in the order the scalar
// form would, ((x m0 + y m1) + z m2) + w m3, so the results are the same to the bit. Shared by
// the one-vector calls and the array calls.
inline __m128 TransformedLanes(const D3DXVECTOR3& v, FLOAT w, const D3DXMATRIX& m) {
  // Unaligned loads, so the matrix rows may sit at any address.
  const __m128 xy = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(v.x), _mm_loadu_ps(m.m[0])),
                               _mm_mul_ps(_mm_set1_ps(v.y), _mm_loadu_ps(m.m[1])));
  const __m128 xyz = _mm_add_ps(xy, _mm_mul_ps(_mm_set1_ps(v.z), _mm_loadu_ps(m.m[2])));
  return _mm_add_ps(xyz, _mm_mul_ps(_mm_set1_ps(w), _mm_loadu_ps(m.m[3])));
}

inline D3DXVECTOR4 Transformed(const D3DXVECTOR3& v, FLOAT w, const D3DXMATRIX& m) {
  // alignas(16) because _mm_store_ps needs a 16-byte-aligned address.
  alignas(16) float r[4];
  _mm_store_ps(r, TransformedLanes(v, w, m));
  return D3DXVECTOR4(r[0], r[1], r[2], r[3]);
}

// The transformed point divided by its w, all three in one division.
inline D3DXVECTOR3 TransformedCoord(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
  // w is broadcast to all four lanes, so one division scales x, y and z; e.g. a transformed
  // (2,4,6,2) gives (1,2,3).
  const __m128 r = TransformedLanes(v, 1.0f, m);
  alignas(16) float q[4];
  _mm_store_ps(q, _mm_div_ps(r, _mm_shuffle_ps(r, r, _MM_SHUFFLE(3, 3, 3, 3))));
  return D3DXVECTOR3(q[0], q[1], q[2]);
}

template <typename Out, typename Transform>
Out* TransformArray(Out* out, UINT outStride, const D3DXVECTOR3* in, UINT inStride, UINT n, Transform transform) {
  // Both arrays are walked by byte stride, so each vector may sit inside a larger vertex record;
  // with n of 0 nothing is read or written and out is returned.
  auto* to = reinterpret_cast<BYTE*>(out);
  auto* from = reinterpret_cast<const BYTE*>(in);
  for (UINT i = 0; i < n; ++i, to += outStride, from += inStride)
    *reinterpret_cast<Out*>(to) = transform(*reinterpret_cast<const D3DXVECTOR3*>(from));
  return out;
}

}  // namespace

// w of 1 treats v as a point, so the matrix's translation row applies.
ZKAPI D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  *out = Transformed(*v, 1.0f, *m);
  return out;
}

ZKAPI D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  *out = TransformedCoord(*v, *m);
  return out;
}

// w of 0 drops the translation row: (1,0,0) under a translation by (5,0,0) stays (1,0,0).
ZKAPI D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  const D3DXVECTOR4 r = Transformed(*v, 0.0f, *m);
  *out = D3DXVECTOR3(r.x, r.y, r.z);
  return out;
}

ZKAPI D3DXVECTOR4* D3DXVec3TransformArray(D3DXVECTOR4* out, UINT outStride, const D3DXVECTOR3* in, UINT inStride,
                                          const D3DXMATRIX* m, UINT n) {
  // The matrix is copied before the loop, so output that overlaps *m cannot change it partway
  // through.
  const D3DXMATRIX matrix = *m;
  return TransformArray(out, outStride, in, inStride, n, [&](const D3DXVECTOR3& v) { return Transformed(v, 1.0f, matrix); });
}

ZKAPI D3DXVECTOR3* D3DXVec3TransformCoordArray(D3DXVECTOR3* out, UINT outStride, const D3DXVECTOR3* in,
                                               UINT inStride, const D3DXMATRIX* m, UINT n) {
  const D3DXMATRIX matrix = *m;
  return TransformArray(out, outStride, in, inStride, n,
                        [&](const D3DXVECTOR3& v) { return TransformedCoord(v, matrix); });
}

ZKAPI D3DXVECTOR3* D3DXVec3TransformNormalArray(D3DXVECTOR3* out, UINT outStride, const D3DXVECTOR3* in,
                                                UINT inStride, const D3DXMATRIX* m, UINT n) {
  const D3DXMATRIX matrix = *m;
  return TransformArray(out, outStride, in, inStride, n, [&](const D3DXVECTOR3& v) {
    const D3DXVECTOR4 r = Transformed(v, 0.0f, matrix);
    return D3DXVECTOR3(r.x, r.y, r.z);
  });
}

ZKAPI FLOAT D3DXVec4Length(const D3DXVECTOR4* v) { return std::sqrt(D3DXVec4Dot(v, v)); }

ZKAPI FLOAT D3DXVec4Dot(const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

// As in the three-component form, a zero-length vector gives the zero vector.
ZKAPI D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v) {
  float length = D3DXVec4Length(v);
  *out = length == 0.0f ? D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f) : *v / length;
  return out;
}

ZKAPI D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
  // Written to r first, so out may be v. The sum runs left to right, ((x m0 + y m1) + z m2) + w
  // m3, the same order as TransformedLanes.
  D3DXVECTOR4 r;
  for (int j = 0; j < 4; ++j) r[j] = v->x * m->m[0][j] + v->y * m->m[1][j] + v->z * m->m[2][j] + v->w * m->m[3][j];
  *out = r;
  return out;
}
