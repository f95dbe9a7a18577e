vs_2_0
dcl_position v0
mov r0, v0
mul r2, r0.x, c0
mad r2, r0.y, c1, r2
mad r2, r0.z, c2, r2
add oPos, r2, c3
mul r3, r0.x, c4
mad r3, r0.y, c5, r3
mad r3, r0.z, c6, r3
add r3, r3, c7
add oT0.xyz, r3, -c8
