vs_2_0
dcl_position v0
dcl_normal v1
dcl_texcoord0 v2
dcl_texcoord1 v5
mov r0, v0
mov r1.xyz, v1
mul r2, r0.x, c0
mad r2, r0.y, c1, r2
mad r2, r0.z, c2, r2
add oPos, r2, c3
mov oD0, c9
mov oT0, v2
mov oT1, v5
mul r5.xyz, r0.x, c10
mad r5.xyz, r0.y, c11, r5
mad r5.xyz, r0.z, c12, r5
add r5.xyz, r5, c13
nrm r6.xyz, r5
mul r3.xyz, r1.x, c10
mad r3.xyz, r1.y, c11, r3
mad r3.xyz, r1.z, c12, r3
nrm r7.xyz, r3
dp3 r8.x, r7, r6
add r8.x, r8.x, r8.x
mad r9.xyz, r7, -r8.x, r6
add r9.z, r9.z, -c14.z
dp3 r8.y, r9, r9
rsq r8.y, r8.y
mul r10.xy, r9, r8.y
mad oT2.xy, r10, c14, c14.x
