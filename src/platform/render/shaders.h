#pragma once
// The renderer's shaders. Lighting is worked out in world space (the game's axes);
// only the view-projection matrices turn positions into GL's clip space.
//
// The mesh shaders come in one compiled variant per quality level, chosen by a
// line of defines after the version line (see MeshVariantDefines): none for
// high, SHADOW_TAPS_4 for medium, NO_SHADOWS for low.

#include "platform/render/quality.h"

namespace ww::render::shaders {

inline const char* MeshVariantDefines(Quality quality) {
    switch (quality) {
        case Quality::medium:
            return "#define SHADOW_TAPS_4\n";
        case Quality::low:
            return "#define NO_SHADOWS\n";
        case Quality::high:
            break;
    }
    return "";
}

inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aMaterial;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vMaterial;
#ifndef NO_SHADOWS
uniform mat4 uLightViewProjection;
out vec4 vLightSpace;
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
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vMaterial;   // specular, shininess, emissive, unlit
uniform vec3 uLightDirection;   // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

#ifndef NO_SHADOWS
in vec4 vLightSpace;
uniform float uShadowStrength;
uniform int uShadowsOn;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;

float Shadow() {
    if (uShadowsOn == 0) return 1.0;
    vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit = 0.0;
#ifdef SHADOW_TAPS_4
    // 2x2 taps, each a comparison the sampler filters over 2x2 texels itself.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            vec2 offset = (vec2(x, y) * 2.0 - 1.0) * uShadowTexel * 1.5;
            lit += texture(uShadowMap, vec3(p.xy + offset, p.z - 0.0015));
        }
    }
    return lit / 4.0;
#else
    // 4x4 filtered taps: soft edges at mobile-friendly cost.
    for (int y = -2; y < 2; ++y) {
        for (int x = -2; x < 2; ++x) {
            vec2 offset = (vec2(x, y) + 0.5) * uShadowTexel * 1.5;
            lit += texture(uShadowMap, vec3(p.xy + offset, p.z - 0.0015));
        }
    }
    return lit / 16.0;
#endif
}
#endif

void main() {
    vec3 base = vColor.rgb;
    if (vMaterial.w > 0.5) {
        fragColor = vec4(base, vColor.a);
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toLight = -normalize(uLightDirection);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float facing = dot(n, toLight);
    // Slightly wrapped diffuse: the terminator falls off gently, as on painted toys.
    float diffuse = clamp((facing + 0.15) / 1.15, 0.0, 1.0);
#ifdef NO_SHADOWS
    float shadow = smoothstep(-0.1, 0.15, facing);
#else
    float shadow = mix(1.0, Shadow(), uShadowStrength) * smoothstep(-0.1, 0.15, facing);
#endif
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 halfway = normalize(toLight + toEye);
    float specular = vMaterial.x * pow(max(dot(n, halfway), 0.0), vMaterial.y) * shadow;
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.18;
    vec3 color = base * (ambient + uLightColor * diffuse * shadow) + uLightColor * specular
               + base * vMaterial.z + uSkyAmbient * rim;
    // A soft shoulder instead of a hard clip keeps sunlit pale floors from burning out.
    vec3 over = max(color - 0.8, 0.0);
    color = min(color, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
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

inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 0.9999, 1.0);
}
)";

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
