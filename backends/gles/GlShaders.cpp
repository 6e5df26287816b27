#include "backends/gles/GlShaders.h"

namespace backends::shaders {

// Lighting is worked out per vertex. Our meshes are low-poly primitives whose
// faces are flat or gently curved, where per-vertex light looks the same, and a
// software rasteriser (and a phone's fill rate) then spends almost nothing per pixel.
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
uniform vec3 uSunDir;  // toward the sun
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uRimColor;
uniform vec4 uMaterial;  // specular, shininess, rim, unlit
uniform float uDoubleSided;
uniform int uPointCount;
uniform vec4 uPointPos[4];  // xyz, range
uniform vec4 uPointColor[4];
#ifdef TEXTURED
out vec4 vColor;
out vec3 vLight;  // multiplies the surface colour
out vec3 vAdd;    // highlight, rim and emission on top
out vec2 vUv;
#else
// Untextured, the surface colour is known here: the lit colour goes down whole,
// five values a vertex to interpolate instead of eleven (a software rasteriser
// stores and interpolates every one for every triangle).
out vec4 vLit;
#endif
out float vFog;
void finish(vec4 color, vec3 light, vec3 add) {
#ifdef TEXTURED
    vColor = color;
    vLight = light;
    vAdd = add;
#else
    vLit = vec4(color.rgb * light + add, color.a);
#endif
}
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec4 color = aColor * iColor;
#ifdef TEXTURED
    vUv = aUv * uTiling;
#endif
    vec3 toEye = uCameraPos - world.xyz;
    float d = length(toEye);
    vFog = uFog.z * clamp((d - uFog.x) * uFog.y, 0.0, 1.0);
    gl_Position = uViewProj * world;
    if (uMaterial.w > 0.5) {
        finish(color, vec3(1.0), iEmission.rgb);
        return;
    }
    // Exact for rotation times scale: divide by the squared axis scales.
    vec3 s2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz),
                   dot(model[2].xyz, model[2].xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));
    vec3 v = toEye / max(d, 1e-4);
    if (uDoubleSided > 0.5 && dot(n, v) < 0.0) n = -n;
    float ndl = max(dot(n, uSunDir), 0.0);
    float up = n.y * 0.5 + 0.5;
    vec3 light = mix(uAmbientGround, uAmbientSky, up) + uSunColor * ndl;
    for (int i = 0; i < uPointCount; ++i) {
        vec3 l = uPointPos[i].xyz - world.xyz;
        float dist = length(l);
        float k = dist / uPointPos[i].w;
        float att = clamp(1.0 - k * k, 0.0, 1.0);
        light += uPointColor[i].rgb * (max(dot(n, l / max(dist, 1e-4)), 0.0) * att * att);
    }
    float spec = 0.0;
    if (uMaterial.x > 0.0) spec = pow(max(dot(n, normalize(uSunDir + v)), 0.0), uMaterial.y) * uMaterial.x * ndl;
    float edge = 1.0 - max(dot(n, v), 0.0);
    float rim = edge * edge * edge * uMaterial.z;
    finish(color, light, uSunColor * spec + uRimColor * (rim * (0.4 + 0.6 * up)) + iEmission.rgb);
}
)";

const char* const kLitFragment = R"(#version 300 es
precision highp float;
#ifdef TEXTURED
in vec4 vColor;
in vec3 vLight;
in vec3 vAdd;
in vec2 vUv;
uniform sampler2D uTexture;
#else
in vec4 vLit;
#endif
in float vFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 albedo = vColor * texture(uTexture, vUv);
    vec4 lit = vec4(albedo.rgb * vLight + vAdd, albedo.a);
#else
    vec4 lit = vLit;  // a software rasteriser pays dearly for every texture read
#endif
    fragColor = vec4(mix(lit.rgb, uFogColor, vFog), lit.a);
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

// The sky as a screen-covering grid shaded per vertex: the gradient and the
// glow around the sun are smooth, so the pixels only interpolate. Below the
// glow's reach the sky is the fog colour itself, which the frame is cleared to:
// the renderer leaves cells wholly down there out of the index list.
const char* const kSkyVertex = R"(#version 300 es
precision highp float;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyColor;
uniform vec3 uFogColor;
uniform vec3 uSunDir;  // toward the sun
uniform vec3 uSunColor;
layout(location = 0) in vec2 aGrid;  // the grid point, in cells
out vec3 vColor;
const int kColumns = 24;         // kSkyColumns
const int kRows = 16;            // kSkyRows
const float kGlowLow = -0.05;  // kSkyGlowLow: below this the sky is plain fog
vec3 viewDir(vec2 p) {
    vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
    return normalize(w.xyz / w.w - uCameraPos);
}
void main() {
    vec2 p = aGrid / vec2(float(kColumns), float(kRows)) * 2.0 - 1.0;
    vec3 dir = viewDir(p);
    float e = clamp(dir.y, 0.0, 1.0);
    vec3 sky = mix(uFogColor, uSkyColor, sqrt(smoothstep(0.0, 0.6, e)));
    float s = max(dot(dir, uSunDir), 0.0);
    sky += uSunColor * (pow(s, 16.0) * 0.4) * smoothstep(kGlowLow, 0.08, dir.y);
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

// Screen effects run over a grid covering the screen, one vertex per grid point
// shared by the cells around it (llvmpipe pays per vertex and per triangle far
// more than per pixel here), so the pixel stage stays short and the renderer can
// leave cells an effect does not touch out of the index list.
#define BRIM_SCREEN_GRID                                                 \
    "layout(location = 0) in vec2 aGrid;  // the grid point, in cells\n" \
    "vec2 gridUv() { return aGrid / vec2(32.0, 18.0); }  // kScreenColumns, kScreenRows\n"

// How much the vignette darkens at a point (0 none .. 1 fully its colour).
#define BRIM_VIGNETTE                                                                                \
    "uniform vec4 uVignette;  // intensity (0 = off), smoothness, centre x, centre y (uv, y up)\n"   \
    "uniform float uAspect;\n"                                                                       \
    "float darkening(vec2 uv) {\n"                                                                   \
    "    if (uVignette.x <= 0.0) return 0.0;\n"                                                      \
    "    vec2 v = abs(uv - uVignette.zw) * uVignette.x * 3.0;\n"                                     \
    "    v.x *= uAspect;\n"                                                                          \
    "    return 1.0 - pow(clamp(1.0 - dot(v, v) * 0.25, 0.0, 1.0), max(uVignette.y * 5.0, 0.01));\n" \
    "}\n"

// The colour pass, straight from the scene image into the finished one: red and
// blue pulled apart along the radius (growing with the cube of the distance from
// the centre), saturation, and the vignette, in one pass over the whole screen,
// so no copy of the image is needed first. On a software rasteriser the cost is
// per pixel, so the pixel stage only reads: where red and blue come from is
// worked out per vertex (over a cell the offset is linear to within 0.03 px), the
// darkening too, and a nearest sampler that repeats the edge rounds to whole pixels.
const char* const kColorPassVertex =
    "#version 300 es\nprecision highp float;\n" BRIM_SCREEN_GRID BRIM_VIGNETTE R"(
uniform float uAberration;  // 0..1
out vec2 vUv;
out vec2 vRed;  // blue is as far the other way
out float vAlpha;
void main() {
    vec2 uv = gridUv();
    vec2 d = uv - 0.5;
    vUv = uv;
    vRed = uv - d * dot(d, d) * uAberration * 0.12;
    vAlpha = darkening(uv);
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kColorPassFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec2 vRed;
in float vAlpha;
uniform sampler2D uScene;
uniform float uSaturation;
uniform vec3 uVignetteColor;
out vec4 fragColor;
void main() {
    vec3 c = vec3(texture(uScene, vRed).r, texture(uScene, vUv).g, texture(uScene, 2.0 * vUv - vRed).b);
    if (uSaturation != 1.0) c = mix(vec3(dot(c, vec3(0.299, 0.587, 0.114))), c, uSaturation);
    fragColor = vec4(mix(c, uVignetteColor, vAlpha), 1.0);
}
)";

// The vignette alone, blended over the finished image: colour with the darkening as alpha.
const char* const kVignetteVertex =
    "#version 300 es\nprecision highp float;\n" BRIM_SCREEN_GRID BRIM_VIGNETTE R"(
out float vAlpha;
void main() {
    vec2 uv = gridUv();
    vAlpha = darkening(uv);
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kVignetteFragment = R"(#version 300 es
precision highp float;
in float vAlpha;
uniform vec3 uColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(uColor, vAlpha);
}
)";

const char* const kWorldUiVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kWorldUiFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    // Plain-colour quads share a batch with textured ones and skip the texture.
    vec4 t = vUv.x < -0.5 ? vec4(1.0) : texture(uTexture, vUv);
    fragColor = vColor * t;
    if (fragColor.a < 0.004) discard;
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

// The parts of UI quads that show no picture or only opaque white texels: the
// colour alone, without the texture read (the dearest part of a pixel under a
// software rasteriser).
const char* const kUiPlainFragment = R"(#version 300 es
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

}  // namespace backends::shaders
