vs_2_0
// Every corner a hair farther from the light: where the volume is closed by the caster's own
// faces towards the light, it lies just behind them, so that those faces are never counted as
// shadowed by themselves. The push is a length in the mesh's units, the same however far the
// camera stands, so that a far caster's shadow stays at its foot.
def c95, 0.01, 0, 0, 0
dcl_position v0
dcl_normal v1
add r6.xyz, v0, -c16
dp3 r4.x, v1, r6
slt r4.y, c15.x, r4.x
nrm r7.xyz, r6
mul r4.z, c17.w, r4.y
add r4.z, r4.z, c95.x
mad r0.xyz, r7, r4.z, v0
mov r0.w, c15.y
mul r2, r0.x, c0
mad r2, r0.y, c1, r2
mad r2, r0.z, c2, r2
add oPos, r2, c3
