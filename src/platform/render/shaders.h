/*
 * Holds the GLSL sources of the drawing passes as string constants, with two functions that fit
 * the mesh shaders to a quality level. Depth flows from the shadow pair, which fills a map as the
 * light sees the scene, through two full-screen passes that reduce it to coarse nearest and
 * farthest depths, into the mesh fragment shader, which reads both. The mesh pair doesn't compile
 * alone: the defines and then kMeshLighting go in after its version line, the same in both stages,
 * or their varyings no longer match. The shadow and reference vertex shaders keep the mesh
 * shader's attribute locations, so one instance layout can feed them all.
 */
#pragma once
// The renderer's shaders. Lighting is worked out in world space (the game's axes);
// only the view-projection matrices turn positions into GL's clip space.
//
// The mesh shaders come in one compiled variant per quality level, chosen by a
// line of defines after the version line (see MeshVariantDefines): none for
// high, SHADOW_TAPS_4 and VERTEX_LIGHTING for medium (lit per vertex, shadowed
// per pixel), NO_SHADOWS and VERTEX_LIGHTING for low.

#include "platform/render/quality.h"

namespace ww::render::shaders {

// GLSL wants the version line before anything else, so this text can't simply be put in front of a
// shader. Each define ends in a newline, which lets the next piece of source start on its own
// line. The strings are literals, so the caller never frees them.
inline const char* MeshVariantDefines(Quality quality) {
    switch (quality) {
        case Quality::medium:
            // With NO_SHADOWS left undefined, the vertex stage passes on the two parts from
            // ShadeParts separately, and the fragment stage scales only the sunlit one by its
            // shadow.
            return "#define SHADOW_TAPS_4\n#define VERTEX_LIGHTING\n";
        case Quality::low:
            // Without shadows the vertex stage can finish the whole colour, shoulder included, in
            // vShaded. The shadow uniforms and samplers drop out of this variant altogether.
            return "#define NO_SHADOWS\n#define VERTEX_LIGHTING\n";
        case Quality::high:
            break;
    }
    // High ends here, and so does a value outside the enum; no defines means lighting and 4x4
    // shadow taps per pixel.
    return "";
}

// The filtered shadow taps of a level's mesh shader, handed to it as a uniform
// so that its loop stays a loop (see Shadow() below).
inline int ShadowTaps(Quality quality) {
    // These counts have to agree with the TapOffset that MeshVariantDefines selects. Sixteen taps
    // on the 2x2 layout would make k >> 1 run up to 7 and sample far outside the intended square.
    switch (quality) {
        case Quality::medium:
            return 4;
        case Quality::low:
            // The low variant has no Shadow() to read this. In a variant that has one, 0 would
            // make every fragment in a block of mixed depths count as fully shadowed, since the
            // loop's result is then replaced by the allLit test.
            return 0;
        case Quality::high:
            break;
    }
    // Four columns from k & 3 and four rows from k >> 2. The outermost taps lie 1.5 * 1.5 = 2.25
    // texels off centre, well within the neighbouring 8-texel blocks that the range test covers.
    return 16;
}

// The light on a surface, shared by the mesh shaders: it follows a variant's
// defines in both stages (see MeshVariant), so that the low level can light
// each vertex and the others each pixel with the same terms.
inline constexpr const char* kMeshLighting = R"(
uniform vec3 uLightDirection;   // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;

// The light on a surface of colour base and material (specular, shininess,
// emissive) at world, with unit normal n turned towards the viewer, in two
// parts: what reaches it in shadow too (ambient, glow, rim), and what the sun
// adds where it is not in shadow.
void ShadeParts(vec3 base, vec3 material, vec3 n, vec3 world, out vec3 always, out vec3 sunlit) {
    vec3 toLight = -normalize(uLightDirection);
    vec3 toEye = normalize(uCameraPosition - world);
    float facing = dot(n, toLight);
    // Slightly wrapped diffuse: the terminator falls off gently, as on painted toys.
    float diffuse = clamp((facing + 0.15) / 1.15, 0.0, 1.0);
    float turned = smoothstep(-0.1, 0.15, facing);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 halfway = normalize(toLight + toEye);
    float specular = material.x * pow(max(dot(n, halfway), 0.0), material.y);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.18;
    always = base * ambient + base * material.z + uSkyAmbient * rim;
    sunlit = (base * uLightColor * diffuse + uLightColor * specular) * turned;
}

// A soft shoulder instead of a hard clip keeps sunlit pale floors from burning out.
vec3 Shoulder(vec3 color) {
    vec3 over = max(color - 0.8, 0.0);
    return min(color, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
}

// The colour of that surface where the share lit of the sunlight reaches it
// (1 in the open), before the fog.
vec3 Shade(vec3 base, vec3 material, vec3 n, vec3 world, float lit) {
    vec3 always;
    vec3 sunlit;
    ShadeParts(base, material, n, world, always, sunlit);
    return Shoulder(always + sunlit * lit);
}
)";

// The mat4 aModel takes up locations 2 to 5, which is why the colour starts at 6. Normals go
// through the inverse transpose so that they stay perpendicular under uneven scaling; a model
// matrix with a zero scale has no inverse and gives no usable normal. Colour and material are flat
// because they hold for a whole instance. This stage has no gl_FrontFacing, so vertex lighting
// flips the normal of a two-sided plane by comparing it with the direction to the camera.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aMaterial;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec4 vMaterial;
#ifndef NO_SHADOWS
uniform mat4 uLightViewProjection;
out vec4 vLightSpace;
#endif
#ifdef VERTEX_LIGHTING
uniform int uTwoSided;   // a plane, seen from below too
#ifdef NO_SHADOWS
out vec3 vShaded;        // the lit colour before the fog
#else
out vec3 vAlways;        // the two parts of ShadeParts
out vec3 vSunlit;
#endif
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 normal = normalize(transpose(inverse(mat3(aModel))) * aNormal);
    vWorld = world.xyz;
    vNormal = normal;
    vColor = aColor;
    vMaterial = aMaterial;
#ifndef NO_SHADOWS
    // Looked up a little off the surface, which keeps flat ground free of acne.
    vLightSpace = uLightViewProjection * vec4(world.xyz + normal * 0.04, 1.0);
#endif
#ifdef VERTEX_LIGHTING
    vec3 n = uTwoSided != 0 && dot(normal, uCameraPosition - world.xyz) < 0.0 ? -normal : normal;
#ifdef NO_SHADOWS
    vShaded = Shade(aColor.rgb, aMaterial.xyz, n, world.xyz, 1.0);
#else
    ShadeParts(aColor.rgb, aMaterial.xyz, n, world.xyz, vAlways, vSunlit);
#endif
#endif
    gl_Position = uViewProjection * world;
}
)";

// Unlit surfaces return early, without light, shadow or fog. Elsewhere Shadow() gives the lit
// share and uShadowStrength says how much of it counts: 3 of 4 taps lit is 0.75, and at strength
// 0.6 the sunlight is scaled by 0.85. Points outside the light's map count as lit. The taps use
// textureLod because derivatives for an automatic level are undefined inside such a branch. Fog is
// mixed in last, after the shoulder, and needs uFogRange.x below uFogRange.y.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec4 vMaterial;   // specular, shininess, emissive, unlit
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

#ifndef NO_SHADOWS
in vec4 vLightSpace;
uniform float uShadowStrength;
uniform int uShadowsOn;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
// The nearest and farthest depth round each block of the shadow map (see
// kShadowRangeFragment): a fragment wholly nearer the light than all of them is
// lit by every tap, one wholly farther is lit by none.
uniform sampler2D uShadowRange;
uniform int uShadowTaps;  // the taps below; a uniform, so the loop stays a loop

#ifdef SHADOW_TAPS_4
// 2x2 taps, each a comparison the sampler filters over 2x2 texels itself.
vec2 TapOffset(int k) {
    return (vec2(float(k & 1), float(k >> 1)) * 2.0 - 1.0) * uShadowTexel * 1.5;
}
#else
// 4x4 filtered taps: soft edges at mobile-friendly cost.
vec2 TapOffset(int k) {
    return (vec2(float(k & 3) - 2.0, float(k >> 2) - 2.0) + 0.5) * uShadowTexel * 1.5;
}
#endif

float DecodeDepth(vec2 bytes) {
    return dot(floor(bytes * 255.0 + 0.5), vec2(256.0, 1.0)) / 65535.0;
}

float Shadow() {
    if (uShadowsOn == 0) return 1.0;
    vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float depth = p.z - 0.0015;
    vec4 range = texelFetch(uShadowRange, ivec2(p.xy * vec2(textureSize(uShadowRange, 0))), 0);
    bool allLit = depth < DecodeDepth(range.xy) - 1e-5;
    bool noneLit = depth > DecodeDepth(range.zw) + 1e-5;
    // Only fragments near a shadow's edge filter; a software rasteriser then
    // skips the loop for every block of pixels whose taps would all agree.
    int taps = allLit || noneLit ? 0 : uShadowTaps;
    float lit = 0.0;
    for (int k = 0; k < taps; ++k) {
        lit += textureLod(uShadowMap, vec3(p.xy + TapOffset(k), depth), 0.0);
    }
    return taps > 0 ? lit / float(taps) : (allLit ? 1.0 : 0.0);
}
#endif

#ifdef VERTEX_LIGHTING
#ifdef NO_SHADOWS
in vec3 vShaded;
#else
in vec3 vAlways;
in vec3 vSunlit;
#endif
#endif

void main() {
    vec3 base = vColor.rgb;
    if (vMaterial.w > 0.5) {
        fragColor = vec4(base, vColor.a);
        return;
    }
#if defined(VERTEX_LIGHTING) && defined(NO_SHADOWS)
    vec3 color = vShaded;
#elif defined(VERTEX_LIGHTING)
    vec3 color = Shoulder(vAlways + vSunlit * mix(1.0, Shadow(), uShadowStrength));
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#ifdef NO_SHADOWS
    float lit = 1.0;
#else
    float lit = mix(1.0, Shadow(), uShadowStrength);
#endif
    vec3 color = Shade(base, vMaterial.xyz, n, vWorld, lit);
#endif
    float distance = length(uCameraPosition - vWorld);
    float fog = smoothstep(uFogRange.x, uFogRange.y, distance);
    fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

// The frame benchmark's reference: the same instances with the least a shader
// can do (a colour and a shade by the normal's height).
inline constexpr const char* kReferenceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vColor;
void main() {
    vColor = aColor.rgb * (0.6 + 0.4 * normalize(mat3(aModel) * aNormal).y);
    gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kReferenceFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// A triangle over the whole target, for the passes that work texel by texel.
inline constexpr const char* kFullScreenVertex = R"(#version 330 core
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The shadow map's depth range per block of 8x8 texels (kShadowRangeBlock): the
// nearest rounded down and the farthest rounded up to 16 bits, two bytes each
// (an 8-bit target is drawable everywhere, the browser's included).
inline constexpr const char* kShadowRangeFragment = R"(#version 330 core
#ifndef GL_ES
#extension GL_ARB_texture_gather : enable
#endif
uniform sampler2D uShadowDepth;   // read as depths, unfiltered
const int kBlock = 8;
out vec4 fragColor;
vec2 EncodeDepth(float units) {
    float high = floor(units / 256.0);
    return vec2(high, units - high * 256.0) / 255.0;
}
void main() {
    ivec2 origin = ivec2(gl_FragCoord.xy) * kBlock;
    float nearest = 1.0;
    float farthest = 0.0;
#ifdef GL_ARB_texture_gather
    // Four texels a look-up where the context can (not in the browser).
    vec2 texel = 1.0 / vec2(textureSize(uShadowDepth, 0));
    for (int y = 0; y < kBlock; y += 2) {
        for (int x = 0; x < kBlock; x += 2) {
            vec4 depths = textureGather(uShadowDepth, (vec2(origin + ivec2(x, y)) + 1.0) * texel);
            nearest = min(nearest, min(min(depths.x, depths.y), min(depths.z, depths.w)));
            farthest = max(farthest, max(max(depths.x, depths.y), max(depths.z, depths.w)));
        }
    }
#else
    for (int y = 0; y < kBlock; ++y) {
        for (int x = 0; x < kBlock; ++x) {
            float depth = texelFetch(uShadowDepth, origin + ivec2(x, y), 0).r;
            nearest = min(nearest, depth);
            farthest = max(farthest, depth);
        }
    }
#endif
    // Widened by a unit each way, so that rounding never narrows the range.
    fragColor = vec4(EncodeDepth(clamp(floor(nearest * 65535.0) - 1.0, 0.0, 65535.0)),
                     EncodeDepth(clamp(ceil(farthest * 65535.0) + 1.0, 0.0, 65535.0)));
}
)";

// Each block's range widened to its eight neighbours': a fragment's taps reach
// at most into the blocks beside its own.
inline constexpr const char* kShadowSpreadFragment = R"(#version 330 core
uniform sampler2D uShadowRange;
out vec4 fragColor;
float Decode(vec2 bytes) {
    return dot(floor(bytes * 255.0 + 0.5), vec2(256.0, 1.0));
}
vec2 Encode(float units) {
    float high = floor(units / 256.0);
    return vec2(high, units - high * 256.0) / 255.0;
}
void main() {
    ivec2 here = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uShadowRange, 0) - 1;
    float nearest = 65535.0;
    float farthest = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec4 range = texelFetch(uShadowRange, clamp(here + ivec2(x, y), ivec2(0), last), 0);
            nearest = min(nearest, Decode(range.xy));
            farthest = max(farthest, Decode(range.zw));
        }
    }
    fragColor = vec4(Encode(nearest), Encode(farthest));
}
)";

// Needs the same uLightViewProjection as the mesh pass, or the lookups there land on the wrong
// texels. Positions are written without the 0.04 normal offset, which belongs to the lookup side
// only.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0);
}
)";

// Depth is written without any output from here, so the body stays empty. The stage itself has to
// exist, as an OpenGL ES program doesn't link without one.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), one triangle that
// covers the screen with no vertex buffer. Its depth is exactly 1.0, so the depth test must accept
// equal values for the sky to show over a buffer cleared to 1.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);   // on the far plane
}
)";

// Each pixel is carried back to a world point on the far plane, and the line from the camera to it
// gives the view direction; the matrix and camera position must therefore belong to the same view.
// The division by w undoes the perspective. Both gradients equal uSkyHorizon at up = 0, so no seam
// shows. Above, the exponent leaves the horizon colour quickly: up = 0.1 is already about a
// quarter of the way to uSkyTop. Below, uGround is reached at up = -0.25.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - uCameraPosition);
    float up = direction.y;
    vec3 sky = mix(uSkyHorizon, uSkyTop, pow(clamp(up, 0.0, 1.0), 0.6));
    vec3 below = mix(uSkyHorizon, uGround, clamp(-up * 4.0, 0.0, 1.0));
    fragColor = vec4(up >= 0.0 ? sky : below, 1.0);
}
)";

// Builds a quad that faces the camera by spreading the turned corner along the camera's right and
// up axes. The half makes aCentreSize.w the full width for corners at -1 and 1. vCorner is passed
// on unturned, so the shape drawn in the fragment stage rotates with the quad. Adding 0.5 before
// the cast rounds the kind, which arrives as a float, to the nearest whole number.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aRotationKind;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
flat out int vKind;
void main() {
    float c = cos(aRotationKind.x);
    float s = sin(aRotationKind.x);
    vec2 turned = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
    vec3 world = aCentreSize.xyz + (uCameraRight * turned.x + uCameraUp * turned.y) * aCentreSize.w * 0.5;
    vCorner = aCorner;
    vColor = aColor;
    vKind = int(aRotationKind.y + 0.5);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The shape comes from vCorner alone, without a texture. Any kind other than 0 or 1 is drawn as a
// sparkle. Its star term is brightest along the axes, where x * y is 0: at (0.3, 0) it is 0.7,
// while at (0.3, 0.3) the product 0.09 * 14 exceeds 1 and leaves nothing. Nearly clear pixels are
// discarded, so they touch neither colour nor depth. The colour is not multiplied by alpha here,
// which the blend function has to allow for.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
flat in int vKind;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float alpha;
    if (vKind == 0) {          // confetti: a little paper strip
        alpha = step(abs(vCorner.y), 0.55);
    } else if (vKind == 1) {   // smoke: a soft puff
        alpha = smoothstep(1.0, 0.1, r) * 0.8;
    } else {                   // sparkle: a four-pointed star with a glow
        float star = max(0.0, 1.0 - abs(vCorner.x * vCorner.y) * 14.0) * (1.0 - r);
        alpha = clamp(star + smoothstep(0.6, 0.0, r) * 0.6, 0.0, 1.0);
    }
    alpha *= vColor.a;
    if (alpha < 0.01) discard;
    fragColor = vec4(vColor.rgb, alpha);
}
)";

}  // namespace ww::render::shaders
