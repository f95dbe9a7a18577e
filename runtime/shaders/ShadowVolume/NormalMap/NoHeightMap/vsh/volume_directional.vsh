vs_2_0
// Every corner a hair farther from the light: where the volume is closed by the caster's own
// faces towards the light, it lies just behind them, so that those faces are never counted as
// shadowed by themselves; corners of faces turned away go on to the volume's far end. Both are
// lengths in the world, the same however the mesh is scaled and however far the camera stands:
// a direction in the mesh is scaled by the mesh units one world unit along it takes.
def c95, 0.01, 0.000000000001, 0, 0
dcl_position v0
dcl_normal v1
dp3 r4.x, v1, -c17
slt r4.y, r4.x, c16.x
mul r5.xyz, c17.x, c4
mad r5.xyz, c17.y, c5, r5
mad r5.xyz, c17.z, c6, r5
dp3 r5.w, r5, r5
max r5.w, r5.w, c95.y
rsq r5.w, r5.w
mul r4.z, c18.x, c16.w
mad r4.z, r4.z, r4.y, c95.x
mul r4.z, r4.z, r5.w
mad r0.xyz, c17, r4.z, v0
mov r0.w, c16.y
mul r2, r0.x, c0
mad r2, r0.y, c1, r2
mad r2, r0.z, c2, r2
add oPos, r2, c3
