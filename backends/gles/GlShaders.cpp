#include "backends/gles/GlShaders.h"

namespace backends::shaders {

const char* const kLitVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uFog;  // start, 1 / (end - start), on
uniform vec2 uTiling;
uniform int uPointCount;
uniform vec4 uPointPos[4];  // xyz, range
uniform vec4 uPointColor[4];
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vEmission;
out vec3 vPointLight;
out vec2 vUv;
out float vFog;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Exact for rotation times scale: divide by the squared axis scales.
    vec3 s2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz),
                   dot(model[2].xyz, model[2].xyz));
    vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-8)));
    vWorld = world.xyz;
    // Lamps light per vertex: they are soft and wide, and this keeps the pixel work flat.
    vec3 n = normalize(vNormal);
    vPointLight = vec3(0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 l = uPointPos[i].xyz - world.xyz;
        float dist = length(l);
        float k = dist / uPointPos[i].w;
        float att = clamp(1.0 - k * k, 0.0, 1.0);
        vPointLight += uPointColor[i].rgb * (max(dot(n, l / max(dist, 1e-4)), 0.0) * att * att);
    }
    vColor = aColor * iColor;
    vEmission = iEmission.rgb;
    vUv = aUv * uTiling;
    float d = length(world.xyz - uCameraPos);
    vFog = uFog.z * clamp((d - uFog.x) * uFog.y, 0.0, 1.0);
    gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmission;
in vec3 vPointLight;
in vec2 vUv;
in float vFog;
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;    // toward the sun
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec3 uRimColor;
uniform vec4 uMaterial;  // specular, shininess, rim, unlit
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 albedo = vColor * texture(uTexture, vUv);
#else
    vec4 albedo = vColor;  // a software rasteriser pays dearly for every texture read
#endif
    vec3 color;
    if (uMaterial.w > 0.5) {
        color = albedo.rgb + vEmission;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = normalize(uCameraPos - vWorld);
        float ndl = max(dot(n, uSunDir), 0.0);
        float up = n.y * 0.5 + 0.5;
        vec3 light = mix(uAmbientGround, uAmbientSky, up) + uSunColor * ndl + vPointLight;
        float spec = 0.0;
        if (uMaterial.x > 0.0) {
            vec3 h = normalize(uSunDir + v);
            spec = pow(max(dot(n, h), 0.0), uMaterial.y) * uMaterial.x * ndl;
        }
        float edge = 1.0 - max(dot(n, v), 0.0);
        float rim = edge * edge * edge * uMaterial.z;
        color = albedo.rgb * light + uSunColor * spec + uRimColor * (rim * (0.4 + 0.6 * up)) + vEmission;
    }
    fragColor = vec4(mix(color, uFogColor, vFog), albedo.a);
}
)";

const char* const kEffectVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uFog;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
    vUv = aUv;
    vColor = aColor;
    float d = length(aPosition - uCameraPos);
    vFog = uFog.z * clamp((d - uFog.x) * uFog.y, 0.0, 1.0);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kEffectFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in float vFog;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
uniform float uAdditive;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    // Glows fade out in fog; everything else takes the fog's colour.
    if (uAdditive > 0.5) c.a *= 1.0 - vFog;
    else c.rgb = mix(c.rgb, uFogColor, vFog);
    fragColor = c;
}
)";

const char* const kFullscreenVertex = R"(#version 300 es
precision highp float;
out vec2 vNdc;
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky as a screen-covering grid shaded per vertex: the gradient and the
// glow around the sun are smooth, so the pixels only interpolate.
const char* const kSkyVertex = R"(#version 300 es
precision highp float;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyColor;
uniform vec3 uFogColor;
uniform vec3 uSunDir;  // toward the sun
uniform vec3 uSunColor;
out vec3 vColor;
const int kColumns = 24;
const int kRows = 16;
void main() {
    const ivec2 corners[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
    int cell = gl_VertexID / 6;
    ivec2 c = ivec2(cell % kColumns, cell / kColumns) + corners[gl_VertexID % 6];
    vec2 p = vec2(c) / vec2(float(kColumns), float(kRows)) * 2.0 - 1.0;
    vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
    vec3 dir = normalize(w.xyz / w.w - uCameraPos);
    float e = clamp(dir.y, 0.0, 1.0);
    vec3 sky = mix(uFogColor, uSkyColor, sqrt(smoothstep(0.0, 0.6, e)));
    float s = max(dot(dir, uSunDir), 0.0);
    sky += uSunColor * (pow(s, 16.0) * 0.4) * smoothstep(-0.05, 0.08, dir.y);
    vColor = sky;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

const char* const kPostFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
in vec2 vUv;
uniform sampler2D uScene;
uniform vec4 uVignette;  // intensity, smoothness, centre x, centre y
uniform vec3 uVignetteColor;
uniform float uAberration;
uniform float uSaturation;
uniform float uAspect;
out vec4 fragColor;
void main() {
    vec2 d = vUv - 0.5;
    vec3 c;
    if (uAberration > 0.0) {
        // Red and blue pulled apart along the radius, growing toward the edges.
        vec2 off = d * dot(d, d) * uAberration * 0.12;
        c.r = texture(uScene, vUv - off).r;
        c.g = texture(uScene, vUv).g;
        c.b = texture(uScene, vUv + off).b;
    } else {
        c = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
    }
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(l), c, uSaturation);
    if (uVignette.x > 0.0) {
        vec2 v = abs(vUv - uVignette.zw) * uVignette.x * 3.0;
        v.x *= uAspect;
        float f = pow(clamp(1.0 - dot(v, v) * 0.25, 0.0, 1.0), max(uVignette.y * 5.0, 0.01));
        c = mix(uVignetteColor, c, f);
    }
    fragColor = vec4(c, 1.0);
}
)";

const char* const kUiVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace backends::shaders
