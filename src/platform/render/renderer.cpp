/*
 * Draws a world with OpenGL. Each frame gathers the registered mesh renderers into one instance
 * batch per mesh, draws the casters into a shadow map, draws sky, meshes and particles into an
 * offscreen target, resolves that into a full-size copy, paints the HUD there and copies it to the
 * window. Init must succeed before anything is drawn, and drawing, reading back and Shutdown need
 * its GL context. KeepPoses stores the poses of one tick so that Render can blend from them
 * towards the next. GL objects and frame state live in Impl, which Init builds anew.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>
#include "platform/render/gl.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_program.h"
#include "platform/render/hud_painter.h"
#include "platform/render/light.h"
#include "platform/render/materials.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/pose_blend.h"
#include "platform/render/render_system.h"
#include "platform/render/shaders.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"

namespace ww::render {
namespace {

constexpr int kShadowMapSize = 2048;
// The shadow map's depth range is kept per block of this many texels a side
// (the block of shaders::kShadowRangeFragment).
constexpr int kShadowRangeBlock = 8;
// 2048 / 8 = 256 texels a side, each standing for 64 shadow texels. The block has to divide the
// map size evenly, or the last blocks would be lost.
constexpr int kShadowRangeSize = kShadowMapSize / kShadowRangeBlock;

// Copied byte for byte into the instance buffer. MeshFor describes the layout to GL: the matrix
// columns as attributes 2 to 5, the colour as 6, the material as 7. A field changed here must
// change there and in the shaders' inputs too.
struct Instance {
    Mat4 model;
    Vec4 color;
    Vec4 material;  // specular, shininess, emissive, unlit
};

// Also uploaded as it is; Init describes it as attributes 1 to 3. The fourth component of
// centreSize is the size, and rotationKind carries the particle kind as a float beside the
// rotation.
struct ParticleInstance {
    Vec4 centreSize;
    Vec4 color;
    Vec2 rotationKind;
};

// One shape in one pass: its fixed vertex and index buffers, plus the instances to draw with it
// this frame. The capacity counts instances the GL buffer has room for, not bytes.
struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLuint instances = 0;
    GLsizei indexCount = 0;
    float boundRadius = 0.0f;  // of the unscaled mesh, round its origin
    std::size_t capacity = 0;
    // This frame's instances: shadow casters first.
    std::vector<Instance> batch;
    // Filled apart from batch during Gather and appended to it at the end, which is what puts the
    // casters first without sorting.
    std::vector<Instance> receiversOnly;
    // The shadow pass draws the first casters entries of batch, the scene pass all of them.
    std::size_t casters = 0;
};

// Unit meshes take their size from the model matrix; rounded boxes and capsules
// are built at their proportions so their rounds stay round. The last number is
// the pass: 1 for renderers drawn on top of the scene.
using MeshKey = std::tuple<int, int, int, int, int, int>;

// Rounds a shape to whole numbers so that renderers of nearly the same proportions share one mesh
// and one draw call. A rounded box side of 1.234 becomes 123, and negative sizes count as 0.
MeshKey ShapeKeyFor(const MeshRenderer& renderer) {
    const auto kind = static_cast<int>(renderer.Mesh());
    const auto centimetres = [](float v) {
        return static_cast<int>(std::lround(std::max(0.0f, v) * 100.0f));
    };
    if (renderer.Mesh() == MeshKind::roundedBox) {
        const Vec3 size = renderer.Size();
        return {kind,
                centimetres(size.x),
                centimetres(size.y),
                centimetres(size.z),
                centimetres(renderer.Roundness()),
                0};
    }
    // Only the ratio of height to width matters, in steps of a twentieth: a size of 0.5 by 1.2
    // gives 2.4, stored as 48. A ratio below 1 is raised to 1, stored as 20, and the floor on the
    // width avoids a division by zero.
    if (renderer.Mesh() == MeshKind::capsule) {
        const Vec3 size = renderer.Size();
        const float ratio = size.y / std::max(1e-3f, size.x);
        return {kind, static_cast<int>(std::lround(std::max(1.0f, ratio) * 20.0f)), 0, 0, 0, 0};
    }
    return {kind, 0, 0, 0, 0, 0};
}

// The pass goes into the last slot, so the same shape drawn in the scene and on top gets two
// GpuMesh entries, and each pass can pick or skip a batch as a whole.
MeshKey KeyFor(const MeshRenderer& renderer) {
    MeshKey key = ShapeKeyFor(renderer);
    std::get<5>(key) = renderer.OnTop() ? 1 : 0;
    return key;
}

bool OnTopPass(const MeshKey& key) {
    return std::get<5>(key) == 1;
}

MeshData BuildMesh(const MeshKey& key) {
    const auto [kind, a, b, c, d, pass] = key;
    switch (static_cast<MeshKind>(kind)) {
        case MeshKind::box:
            return MakeBox(Vec3(1.0f));
        case MeshKind::roundedBox:
            return MakeRoundedBox(
                Vec3(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)) / 100.0f,
                static_cast<float>(d) / 100.0f, 3);
        case MeshKind::cylinder:
            return MakeCylinder(20);
        case MeshKind::capsule:
            return MakeCapsule(static_cast<float>(a) / 20.0f, 4, 16);
        case MeshKind::sphere:
            return MakeSphere(10, 18);
        case MeshKind::plane:
            return MakePlane();
        case MeshKind::cone:
            return MakeCone(20);
    }
    // Reached only by a kind outside the listed ones, which still gets something visible.
    return MakeBox(Vec3(1.0f));
}

// Writes to the program in use, so glUseProgram must come first with the same program. A name the
// program does not have yields location -1, which GL ignores without an error.
void SetVec3(GLuint program, const char* name, const Vec3& v) {
    glUniform3fv(glGetUniformLocation(program, name), 1, glm::value_ptr(v));
}

// No transpose is asked for because glm stores matrices column by column, as GL reads them.
void SetMat4(GLuint program, const char* name, const Mat4& m) {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(m));
}

// What the shaders need to know of the light. The initial values serve a world that has none.
struct SceneLight {
    Vec3 direction = math::Normalized(Vec3(-0.35f, -0.8f, 0.5f));
    Vec3 color{1.0f, 0.96f, 0.88f};
    Vec3 skyAmbient{0.62f, 0.72f, 0.9f};
    Vec3 groundAmbient{0.45f, 0.42f, 0.38f};
    bool shadows = true;
    float shadowStrength = 0.75f;
};

// Only the light registered first counts; further ones are ignored. Without a light the default
// direction and colour stay and both ambients drop to 55 per cent, the sky's red from 0.62 to
// 0.341 for instance. A null system is treated like an empty one.
SceneLight ReadLight(const RenderSystem* system) {
    SceneLight light;
    if (!system || system->Lights().empty()) {
        light.color *= 1.0f;
        light.skyAmbient *= 0.55f;
        light.groundAmbient *= 0.55f;
        return light;
    }
    const Light& source = *system->Lights().front();
    light.direction = source.Direction();
    light.color = Vec3(source.GetColor()) * source.Intensity();
    const Vec3 ambient = Vec3(source.AmbientColor()) * source.AmbientIntensity();
    light.skyAmbient = ambient;
    // Light bouncing off the warm floor fills the undersides a little.
    light.groundAmbient = ambient * Vec3(0.85f, 0.78f, 0.7f);
    light.shadows = source.Shadows();
    // Kept within 0 and 1 here, so the shader gets a plain fraction whatever the light was set to.
    light.shadowStrength = std::clamp(source.ShadowStrength(), 0.0f, 1.0f);
    return light;
}

// Also hands back the background colour, which comes from the same camera. KeepPoses and Render
// both read the camera through this, so the two poses that get blended follow the same rule when
// none is placed.
CameraPose ReadCamera(World& world, Color& background) {
    if (const Camera* camera = Camera::Main(world)) {
        background = camera->BackgroundColor();
        return camera->Pose();
    }
    // No camera placed: look at the origin from above and behind.
    CameraPose pose;
    // The negated position is the direction from the camera to the origin, so the position must be
    // set before the rotation is worked out.
    pose.position = Vec3(0.0f, 12.0f, -14.0f);
    pose.rotation = math::LookRotation(-pose.position);
    background = Color(0.55f, 0.78f, 0.95f, 1.0f);
    return pose;
}

// The light's view: an orthographic box around the part of the ground the camera
// looks at, snapped to whole shadow texels so edges do not crawl as it moves.
Mat4 LightViewProjection(const CameraPose& camera, const Vec3& lightDirection) {
    const Vec3 forward = camera.rotation * math::kForward;
    float reach = 25.0f;
    // The distance along the view ray to the ground at height 0: a camera 12 up with a forward y
    // of -0.6 reaches 12 / 0.6 = 20. Looking level or upwards never meets the ground and would
    // divide by nearly zero or a wrong sign, so the fixed 25 stays.
    if (forward.y < -0.05f) {
        reach = std::clamp(camera.position.y / -forward.y, 4.0f, 60.0f);
    }
    const Vec3 focus = camera.position + forward * reach;
    // A little more than the reach, within limits: 20 gives 22, 4 gives 4.4 and is raised to 12,
    // and 60 gives 66 and is cut to 60. A larger box spreads the same texels over more ground and
    // makes shadows coarser.
    const float radius = std::clamp(reach * 1.1f, 12.0f, 60.0f);
    // lookAt needs an up vector that is not parallel to the view direction, so a light shining
    // almost straight down or up takes the forward axis instead.
    const Vec3 up = std::abs(lightDirection.y) > 0.95f ? math::kForward : math::kUp;
    // The eye stands 150 back along the light. With the depth range of 1 to 320 below, the box
    // holds casters from 149 in front of the focus to 170 behind it.
    Mat4 view = glm::lookAt(focus - lightDirection * 150.0f, focus, up);
    const float texel = 2.0f * radius / static_cast<float>(kShadowMapSize);
    Vec4 origin = view * Vec4(focus, 1.0f);
    const Vec2 snapped(std::floor(origin.x / texel) * texel, std::floor(origin.y / texel) * texel);
    view = glm::translate(Mat4(1.0f), Vec3(snapped.x - origin.x, snapped.y - origin.y, 0.0f)) * view;
    const Mat4 projection = glm::ortho(-radius, radius, -radius, radius, 1.0f, 320.0f);
    return projection * view;
}

// The mesh shader's variant for a level: its defines go right after the version
// line, the shared lighting after them.
std::string MeshVariant(const char* source, Quality quality) {
    std::string text(source);
    // GLSL wants the version directive before any other code, so nothing may go ahead of the first
    // line. A source without a line break gets the text at its end.
    const std::size_t lineEnd = text.find('\n');
    text.insert(lineEnd == std::string::npos ? text.size() : lineEnd + 1,
                std::string(shaders::MeshVariantDefines(quality)) + shaders::kMeshLighting);
    return text;
}

// The place of a level in meshPrograms. That array has as many entries as kQualities, so a new
// enumerator must be added there as well or its index would run past the end.
std::size_t IndexOf(Quality quality) {
    return static_cast<std::size_t>(quality);
}

}  // namespace

// Everything the renderer holds between calls. A GL name of 0 means not created, and GL ignores
// the deletion of 0, so a half-finished Init can be cleaned up like a complete one. A non-null
// window marks that Init got as far as using GL, and the other methods test it before they make GL
// calls.
struct Renderer::Impl {
    Window* window = nullptr;
    GLuint meshPrograms[std::size(kQualities)] = {};
    // Render swaps in the reference program for the length of one DrawMeshes call and then puts
    // this one back.
    GLuint meshProgram = 0;  // the variant of the level in use
    GLuint referenceProgram = 0;
    ReferenceFrame reference = ReferenceFrame::off;
    GLuint shadowProgram = 0;
    GLuint skyProgram = 0;
    GLuint particleProgram = 0;
    GLuint emptyVao = 0;
    GLuint shadowFbo = 0;
    GLuint shadowTexture = 0;
    GLuint shadowDepthSampler = 0;  // the map read as plain depths
    GLuint shadowRangeProgram = 0;
    GLuint shadowSpreadProgram = 0;
    GLuint shadowRangeFbos[2] = {};  // per block; then widened to the neighbours'
    GLuint shadowRangeTextures[2] = {};
    GLuint sceneFbo = 0;  // multisampled
    GLuint sceneColor = 0;
    GLuint sceneDepth = 0;
    GLuint resolveFbo = 0;
    GLuint resolveColor = 0;
    int fboWidth = 0;  // the window's drawing size: the HUD's and the finished frame's
    int fboHeight = 0;
    int sceneWidth = 0;  // the 3D scene's, smaller at a render scale below 1
    int sceneHeight = 0;
    // The count in use after clamping, not the one asked for. Render also reads it to choose
    // whether the sky is drawn before or after the meshes.
    int samples = 0;
    int maxSamples = 0;
    Quality quality = Quality::high;
    QualityTraits traits = TraitsOf(Quality::high);

    // The level's, or the reference frame's.
    QualityTraits Traits() const {
        // A reference frame overrides the level's settings without touching them, so switching
        // back to off restores the level. EnsureTargets and the shadow switch in Render both ask
        // here, which keeps targets and passes in agreement.
        switch (reference) {
            case ReferenceFrame::off:
                break;
            case ReferenceFrame::bare:
                return {0, 1.0f, false};
            case ReferenceFrame::multisampled:
                return {4, 1.0f, false};
            case ReferenceFrame::multisampledShadowed:
                return {4, 1.0f, true};
        }
        return traits;
    }
    GLuint particleVao = 0;
    GLuint particleCorners = 0;
    GLuint particleInstances = 0;
    std::size_t particleCapacity = 0;
    // Entries stay until Shutdown, even when nothing uses the shape any more; their empty batches
    // are skipped. References into a std::map remain valid when others are added, so MeshFor can
    // hand them out.
    std::map<MeshKey, GpuMesh> meshes;
    // Scratch space for one effect at a time. Like the two lists below it is a member so that its
    // memory is reused from frame to frame.
    std::vector<Particle> particles;
    std::vector<ParticleInstance> blended;
    std::vector<ParticleInstance> additive;
    bool imguiReady = false;
    HudPainter hud;
    RenderFigures figures;
    // Set by Present and cleared when the targets are made anew, since ReadFrame would otherwise
    // read a copy nothing has been drawn into.
    bool hasFrame = false;
    // The poses at the tick before the latest (see KeepPoses).
    std::unordered_map<const MeshRenderer*, Mat4> keptModels;
    CameraPose keptCamera;
    bool keptAny = false;
    // Render blends only while the world's frame count is exactly one above this.
    std::uint64_t keptAtFrame = 0;
    std::string keptScene;
    float blend = 1.0f;      // as asked (SetBlend)
    float drawBlend = 1.0f;  // this frame's: 1 when nothing is blended

    bool CreatePrograms(std::string& error);
    void CreateShadowMap();
    void EnsureTargets(int width, int height);
    void DestroyTargets();
    GpuMesh& MeshFor(const MeshKey& key);
    void Gather(const RenderSystem& system, const ViewVolume& view, const ViewVolume& light, bool shadows);
    void Upload(GpuMesh& mesh);
    void DrawShadows(const Mat4& lightViewProjection);
    void FindShadowRanges();
    void DrawSky(const CameraPose& camera, const Mat4& viewProjection, const Color& background, bool behind);
    bool AnyOnTop() const;
    void DrawMeshes(bool onTop, const CameraPose& camera, const Mat4& viewProjection,
                    const Mat4& lightViewProjection, const SceneLight& light, const Color& background);
    void DrawParticles(World& world, const RenderSystem& system, const CameraPose& camera,
                       const Mat4& viewProjection);
    void DrawParticleList(const std::vector<ParticleInstance>& list);
    void DrawHud(const ui::DrawList& hud);
    void ResolveScene();
    void Present();
};

// Builds the variants of all levels at once, so that SetQuality only has to switch between them.
// On failure it stops at once with the reason in error; programs built so far stay in their
// members for Shutdown to delete.
bool Renderer::Impl::CreatePrograms(std::string& error) {
    for (const Quality level : kQualities) {
        const std::string name = std::string("mesh (") + QualityName(level) + ")";
        const std::string vertex = MeshVariant(shaders::kMeshVertex, level);
        const std::string fragment = MeshVariant(shaders::kMeshFragment, level);
        meshPrograms[IndexOf(level)] = BuildProgram(name.c_str(), vertex.c_str(), fragment.c_str(), error);
        if (!meshPrograms[IndexOf(level)]) {
            return false;
        }
    }
    meshProgram = meshPrograms[IndexOf(quality)];
    referenceProgram =
        BuildProgram("reference", shaders::kReferenceVertex, shaders::kReferenceFragment, error);
    if (!referenceProgram) {
        return false;
    }
    // From here each program is built only if the one before it succeeded, and a failure passes 0
    // down the chain. Testing the last one therefore covers them all, and error keeps the message
    // of the first that failed.
    shadowProgram = BuildProgram("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error);
    shadowRangeProgram = shadowProgram ? BuildProgram("shadow range", shaders::kFullScreenVertex,
                                                      shaders::kShadowRangeFragment, error)
                                       : 0;
    shadowSpreadProgram = shadowRangeProgram ? BuildProgram("shadow spread", shaders::kFullScreenVertex,
                                                            shaders::kShadowSpreadFragment, error)
                                             : 0;
    skyProgram =
        shadowSpreadProgram ? BuildProgram("sky", shaders::kSkyVertex, shaders::kSkyFragment, error) : 0;
    particleProgram =
        skyProgram ? BuildProgram("particle", shaders::kParticleVertex, shaders::kParticleFragment, error)
                   : 0;
    return particleProgram != 0;
}

void Renderer::Impl::CreateShadowMap() {
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, gl::kDepthTextureType, nullptr);
    // With the comparison mode set below, linear filtering makes one lookup compare four
    // neighbouring depths and return the blended share that passes, which gives soft edges at the
    // price of a single tap.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // The framebuffer has a depth attachment only. Without telling GL that no colour is written or
    // read, some drivers count it as incomplete.
    const GLenum noColour = GL_NONE;
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);

    // A bound sampler object overrides the texture's own settings, so the same map can be read as
    // plain, unfiltered depths by the range pass and with comparison by the mesh shader.
    glGenSamplers(1, &shadowDepthSampler);
    glSamplerParameteri(shadowDepthSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(shadowDepthSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(shadowDepthSampler, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glGenTextures(2, shadowRangeTextures);
    glGenFramebuffers(2, shadowRangeFbos);
    // Two targets, because a pass must not read the texture it draws into: the first receives the
    // ranges, the second their widened form made from the first. Nearest filtering hands on the
    // stored values unmixed.
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, shadowRangeTextures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kShadowRangeSize, kShadowRangeSize, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowRangeFbos[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, shadowRangeTextures[i],
                               0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// May run before any target exists, as EnsureTargets does the first time. The names are set to 0
// afterwards because EnsureTargets takes a non-zero sceneFbo to mean that the targets are there.
void Renderer::Impl::DestroyTargets() {
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteRenderbuffers(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
    glDeleteFramebuffers(1, &resolveFbo);
    glDeleteRenderbuffers(1, &resolveColor);
    sceneFbo = sceneColor = sceneDepth = resolveFbo = resolveColor = 0;
    fboWidth = fboHeight = sceneWidth = sceneHeight = 0;
}

// The scene is drawn offscreen (multisampled), resolved, the HUD drawn on the
// resolved copy at full size, and that copied to the window: the resolved copy
// is also what screenshots read, hidden window or not. At a render scale below 1
// the scene is drawn smaller and scaled up into the resolved copy.
void Renderer::Impl::EnsureTargets(int width, int height) {
    const QualityTraits want = Traits();
    // The clamped count is also the one compared below. Comparing the raw 4 on a driver that
    // offers only 2 would find a difference each time and rebuild the targets every frame.
    const int wantSamples = std::clamp(want.samples, 0, maxSamples);
    // A window of 1280 by 720 at a scale of 0.75 gives a scene of 960 by 540. The floor of 1 keeps
    // a tiny window from asking for empty storage.
    const int wantWidth = std::max(1, static_cast<int>(std::lround(width * want.renderScale)));
    const int wantHeight = std::max(1, static_cast<int>(std::lround(height * want.renderScale)));
    if (width == fboWidth && height == fboHeight && sceneFbo && wantSamples == samples &&
        wantWidth == sceneWidth && wantHeight == sceneHeight) {
        return;
    }
    DestroyTargets();
    fboWidth = width;
    fboHeight = height;
    sceneWidth = wantWidth;
    sceneHeight = wantHeight;
    samples = wantSamples;
    glGenRenderbuffers(1, &sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    // A count of 0 makes ordinary single-sampled storage. Colour and depth must have the same
    // count, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, sceneWidth, sceneHeight);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sceneWidth, sceneHeight);
    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    glGenRenderbuffers(1, &resolveColor);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
    // Full size, single-sampled and without depth: it takes the resolved scene and the HUD, and
    // neither needs a depth test.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    hasFrame = false;
}

// Builds a mesh the first time its key is seen and returns the stored one from then on, so the
// upload below happens once per shape and pass. It leaves no vertex array bound.
GpuMesh& Renderer::Impl::MeshFor(const MeshKey& key) {
    auto it = meshes.find(key);
    if (it != meshes.end()) {
        return it->second;
    }
    GpuMesh& mesh = meshes[key];
    const MeshData data = BuildMesh(key);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    // The farthest vertex from the origin gives a sphere that holds the mesh however it is turned:
    // a corner at (0.5, 0.5, 0.5) gives about 0.866. Gather scales it for its view test.
    for (const MeshVertex& vertex : data.vertices) {
        mesh.boundRadius = std::max(mesh.boundRadius, glm::length(vertex.position));
    }
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &mesh.indices);
    // The vertex array records this binding, so it must be made while mesh.vao is bound, and the
    // draw calls then need no index buffer of their own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    // Has no storage yet; Upload gives it some. The attributes below refer to the buffer by name,
    // so they stay valid when Upload later allocates it anew at a larger size.
    glGenBuffers(1, &mesh.instances);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    // A matrix attribute takes four locations, one a column: 2 to 5 at byte offsets 0, 16, 32 and
    // 48 within the model. The divisor of 1 moves on once per instance instead of once per vertex.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(2 + column);
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(offsetof(Instance, model) + column * sizeof(Vec4)));
        glVertexAttribDivisor(2 + column, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(6, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, material)));
    glVertexAttribDivisor(7, 1);
    glBindVertexArray(0);
    return mesh;
}

// A mesh wholly outside the camera's view is left out, unless it casts a shadow
// that may fall into the view (it lies inside the light's box): the picture is
// the same, drawn from fewer instances. The order of those kept is unchanged.
void Renderer::Impl::Gather(const RenderSystem& system, const ViewVolume& view, const ViewVolume& light,
                            bool shadows) {
    // Emptied rather than erased: the lists keep their memory and the GL buffers live on, and a
    // shape nobody uses this frame ends with an empty batch.
    for (auto& [key, mesh] : meshes) {
        mesh.batch.clear();
        mesh.receiversOnly.clear();
    }
    figures.culled = 0;
    for (const MeshRenderer* renderer : system.Renderers()) {
        if (!renderer->IsActiveAndEnabled()) {
            continue;
        }
        // An unknown material name falls back to the default material, so the renderer is drawn
        // all the same.
        const Material* found = FindMaterial(renderer->MaterialName());
        const Material& material = found ? *found : DefaultMaterial();
        Instance instance;
        instance.model = renderer->ModelMatrix();
        // A renderer without a kept pose, one that was not enabled when KeepPoses ran for
        // instance, is drawn at its latest pose.
        if (drawBlend < 1.0f) {
            if (const auto kept = keptModels.find(renderer); kept != keptModels.end()) {
                instance.model = BlendModel(kept->second, instance.model, drawBlend);
            }
        }
        GpuMesh& mesh = MeshFor(KeyFor(*renderer));
        const bool caster = renderer->CastShadows() && !material.unlit;
        // Taken from the blended matrix, so the test is made where the mesh will really be drawn.
        const Vec3 centre(instance.model[3]);
        // The longest axis decides, so the sphere still holds a mesh stretched one way: scales of
        // 1, 2 and 0.5 with a radius of 0.866 give 1.732. That may keep a few instances too many
        // but drops none that could show.
        const float scale =
            std::max({glm::length(Vec3(instance.model[0])), glm::length(Vec3(instance.model[1])),
                      glm::length(Vec3(instance.model[2]))});
        const float radius = mesh.boundRadius * scale;
        if (!view.MayContain(centre, radius) && !(caster && shadows && light.MayContain(centre, radius))) {
            ++figures.culled;
            continue;
        }
        // A material with its own colour overrides the renderer's.
        instance.color = material.ownColor ? material.color : renderer->GetColor();
        instance.material =
            Vec4(material.specular, material.shininess, material.emissive, material.unlit ? 1.0f : 0.0f);
        (caster ? mesh.batch : mesh.receiversOnly).push_back(instance);
    }
    figures.instances = 0;
    // The count is taken before the rest is appended: 3 casters and 2 others give casters 3 and a
    // batch of 5. The upload comes after that, once the list is complete and in its final order.
    for (auto& [key, mesh] : meshes) {
        mesh.casters = mesh.batch.size();
        mesh.batch.insert(mesh.batch.end(), mesh.receiversOnly.begin(), mesh.receiversOnly.end());
        figures.instances += mesh.batch.size();
        Upload(mesh);
    }
}

void Renderer::Impl::Upload(GpuMesh& mesh) {
    if (mesh.batch.empty()) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    const std::size_t bytes = mesh.batch.size() * sizeof(Instance);
    // Allocates room for twice the need, at least 16, so a slowly growing scene does not
    // reallocate each frame: 5 instances make room for 16, and 17 then make room for 34. It never
    // shrinks.
    if (mesh.batch.size() > mesh.capacity) {
        mesh.capacity = std::max<std::size_t>(mesh.batch.size() * 2, 16);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.capacity * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
    }
    // Overwrites from the start of the buffer; whatever an earlier, longer batch left behind lies
    // past the instance count and is not drawn.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), mesh.batch.data());
}

// Needs the batches that Gather uploaded, with the casters in front. It leaves the shadow
// framebuffer and viewport set, so Render sets its own afterwards.
void Renderer::Impl::DrawShadows(const Mat4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    // Clearing obeys the depth mask, so this relies on the sky and particle passes turning depth
    // writes back on when they finish.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Both sides of a face cast a shadow, so a flat plane casts one whichever way it is turned to
    // the light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the light, more on slanted faces, so that a lit
    // surface does not fall into its own shadow through rounding.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram);
    SetMat4(shadowProgram, "uLightViewProjection", lightViewProjection);
    for (auto& [key, mesh] : meshes) {
        if (mesh.casters == 0) {
            continue;
        }
        glBindVertexArray(mesh.vao);
        // Draws only the front part of the batch, which holds the casters.
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(mesh.casters));
        figures.drawCalls++;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// The depth range of each block of the shadow map, widened to its neighbours':
// the mesh shader filters only where a fragment's taps may disagree.
void Renderer::Impl::FindShadowRanges() {
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, kShadowRangeSize, kShadowRangeSize);
    // These passes use no vertex data, but a core profile still wants a vertex array bound for
    // each draw. The full-screen triangle comes from the vertex shader alone.
    glBindVertexArray(emptyVao);
    glActiveTexture(GL_TEXTURE0);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowRangeFbos[0]);
    glUseProgram(shadowRangeProgram);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    // Switches off the depth comparison set on the texture, so the shader reads the depths
    // themselves.
    glBindSampler(0, shadowDepthSampler);
    glUniform1i(glGetUniformLocation(shadowRangeProgram, "uShadowDepth"), 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Has to be released: DrawMeshes reads the same map on this unit and counts on the comparison,
    // which the sampler would still suppress.
    glBindSampler(0, 0);

    // The second pass reads what the first has just written, so the order of the two is fixed.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowRangeFbos[1]);
    glUseProgram(shadowSpreadProgram);
    glBindTexture(GL_TEXTURE_2D, shadowRangeTextures[0]);
    glUniform1i(glGetUniformLocation(shadowSpreadProgram, "uShadowRange"), 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    figures.drawCalls += 2;
}

// Under everything, or behind the meshes already drawn: on the far plane, with
// the depth test, so only where none of them is.
void Renderer::Impl::DrawSky(const CameraPose& camera, const Mat4& viewProjection, const Color& background,
                             bool behind) {
    if (behind) {
        glEnable(GL_DEPTH_TEST);
        // The sky lies at the far plane, the same depth as a cleared pixel, so equal depths must
        // pass or it would be drawn nowhere.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // The sky writes no depth, so nothing drawn later can be hidden by it. Writing goes back on at
    // the end for the clears and passes that follow.
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram);
    // Lets the shader turn a point on the screen back into a direction in the world.
    SetMat4(skyProgram, "uInverseViewProjection", glm::inverse(viewProjection));
    SetVec3(skyProgram, "uCameraPosition", camera.position);
    const Vec3 top = Vec3(background) * 0.88f;
    SetVec3(skyProgram, "uSkyTop", top);
    // 55 per cent of the way to white: a background channel of 0.2 becomes 0.64. DrawMeshes mixes
    // its fog colour the same way, so distant meshes fade into the horizon; change both together.
    SetVec3(skyProgram, "uSkyHorizon", glm::mix(Vec3(background), Vec3(1.0f), 0.55f));
    SetVec3(skyProgram, "uGround", Vec3(0.72f, 0.78f, 0.82f));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    figures.drawCalls++;
    glDepthMask(GL_TRUE);
}

// Tells Render whether the extra depth clear and blended pass are needed. The batch is checked
// too, because a shape drawn on top once keeps its entry in meshes.
bool Renderer::Impl::AnyOnTop() const {
    return std::any_of(meshes.begin(), meshes.end(), [](const auto& entry) {
        return OnTopPass(entry.first) && !entry.second.batch.empty();
    });
}

// The scene's pass, or the pass on top: renderers that must never be hidden (the
// tutorials' pointer) are drawn after everything else over a cleared depth, so
// they still hide their own far faces.
void Renderer::Impl::DrawMeshes(bool onTop, const CameraPose& camera, const Mat4& viewProjection,
                                const Mat4& lightViewProjection, const SceneLight& light,
                                const Color& background) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors the game's left-handed axes, which turns outward faces clockwise.
    glFrontFace(GL_CW);
    // Uniforms belong to a program, and meshProgram may be another variant or the reference one
    // since the last call, so all of them are set again each time.
    glUseProgram(meshProgram);
    SetMat4(meshProgram, "uViewProjection", viewProjection);
    SetMat4(meshProgram, "uLightViewProjection", lightViewProjection);
    SetVec3(meshProgram, "uLightDirection", light.direction);
    SetVec3(meshProgram, "uLightColor", light.color);
    SetVec3(meshProgram, "uSkyAmbient", light.skyAmbient);
    SetVec3(meshProgram, "uGroundAmbient", light.groundAmbient);
    SetVec3(meshProgram, "uCameraPosition", camera.position);
    SetVec3(meshProgram, "uFogColor", glm::mix(Vec3(background), Vec3(1.0f), 0.55f));
    // Fog starts at 45 per cent of its end and never ends farther out than 220: a far plane of 300
    // gives 99 to 220, one of 100 gives 45 to 100.
    const float fogEnd = std::min(camera.farPlane, 220.0f);
    glUniform2f(glGetUniformLocation(meshProgram, "uFogRange"), fogEnd * 0.45f, fogEnd);
    glUniform1f(glGetUniformLocation(meshProgram, "uShadowStrength"), light.shadowStrength);
    glUniform1i(glGetUniformLocation(meshProgram, "uShadowsOn"), light.shadows ? 1 : 0);
    glUniform2f(glGetUniformLocation(meshProgram, "uShadowTexel"), 1.0f / kShadowMapSize,
                1.0f / kShadowMapSize);
    glUniform1i(glGetUniformLocation(meshProgram, "uShadowTaps"), shaders::ShadowTaps(quality));
    // The widened ranges sit on unit 1 and the shadow map on unit 0. Unit 0 is made active last,
    // so later texture calls that do not choose a unit do not replace the ranges.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowRangeTextures[1]);
    glUniform1i(glGetUniformLocation(meshProgram, "uShadowRange"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glUniform1i(glGetUniformLocation(meshProgram, "uShadowMap"), 0);
    const GLint twoSidedLocation = glGetUniformLocation(meshProgram, "uTwoSided");
    for (auto& [key, mesh] : meshes) {
        // Leaves out the other pass as well as shapes with nothing to draw this frame.
        if (mesh.batch.empty() || OnTopPass(key) != onTop) {
            continue;
        }
        // Planes are seen from below too (a raised floor, a sign).
        const bool twoSided = std::get<0>(key) == static_cast<int>(MeshKind::plane);
        if (twoSided) {
            glDisable(GL_CULL_FACE);
        }
        glUniform1i(twoSidedLocation, twoSided ? 1 : 0);
        glBindVertexArray(mesh.vao);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(mesh.batch.size()));
        figures.drawCalls++;
        // Turned back on after each mesh, so a plane does not leave culling off for the next
        // shape.
        glEnable(GL_CULL_FACE);
    }
    // Puts back GL's usual winding and turns culling off for the passes that follow, such as the
    // particles, which set neither.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

// Called twice a frame with the same buffer. GL carries out commands in order, so the second
// upload does not disturb the draw already issued for the first list. The caller sets the program
// and blending.
void Renderer::Impl::DrawParticleList(const std::vector<ParticleInstance>& list) {
    if (list.empty()) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
    if (list.size() > particleCapacity) {
        // Twice the need, so the buffer is allocated anew only when a list outgrows it.
        particleCapacity = list.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity * sizeof(ParticleInstance)),
                     nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(list.size() * sizeof(ParticleInstance)),
                    list.data());
    glBindVertexArray(particleVao);
    // Four corners make one quad as a strip, repeated for each particle.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.size()));
    figures.drawCalls++;
}

void Renderer::Impl::DrawParticles(World& world, const RenderSystem& system, const CameraPose& camera,
                                   const Mat4& viewProjection) {
    blended.clear();
    additive.clear();
    // The moment being drawn, to match the blended poses: at time 10.0 with a tick of 0.02 and a
    // blend of 0.25 it is 10.0 - 0.75 * 0.02 = 9.985. A blend of 1 gives the latest time itself.
    const double now = world.GetTime().time - (1.0 - drawBlend) * world.GetTime().deltaTime;
    for (const ParticleEffect* effect : system.Effects()) {
        if (!effect->IsActiveAndEnabled()) {
            continue;
        }
        particles.clear();
        effect->Evaluate(now, particles);
        const float kind = static_cast<float>(effect->Kind());
        // Sparkles add light while the other kinds cover what is behind them. One draw call has
        // one blend function, hence two lists.
        auto& target = effect->Kind() == ParticleKind::sparkle ? additive : blended;
        for (const Particle& p : particles) {
            target.push_back({Vec4(p.position, p.size), p.color, Vec2(p.rotation, kind)});
        }
    }
    figures.particles = blended.size() + additive.size();
    if (figures.particles == 0) {
        return;
    }
    // Meshes hide particles, but particles write no depth and so do not cut holes into one another
    // where their quads overlap.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glUseProgram(particleProgram);
    SetMat4(particleProgram, "uViewProjection", viewProjection);
    // The camera's own axes span the quads, which turns each particle to face the viewer.
    SetVec3(particleProgram, "uCameraRight", camera.rotation * math::kRight);
    SetVec3(particleProgram, "uCameraUp", camera.rotation * math::kUp);
    // The separate alpha factors keep an opaque target opaque: a particle of alpha 0.3 over 1
    // gives 0.3 + 1 * 0.7 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawParticleList(blended);
    // Adds the colour, weighted by its alpha, and leaves the target's alpha alone. Coming second,
    // the sparkles also shine over the covering particles.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    DrawParticleList(additive);
    glDisable(GL_BLEND);
    // The depth clear before the pass on top, and the next frame's clears, only work with writing
    // on.
    glDepthMask(GL_TRUE);
}

// Draws into whatever framebuffer is bound, which Render has made the resolved copy. Without a
// started backend the HUD is left out.
void Renderer::Impl::DrawHud(const ui::DrawList& commands) {
    if (!imguiReady) {
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    // The SDL backend sets the display size itself here, so the values below must come after it,
    // yet before ImGui::NewFrame takes them up.
    ImGui_ImplSDL2_NewFrame();
    // The HUD's commands are in drawing pixels, one to one: the browser's canvas
    // has more of them than its window has units, which the backend would scale again.
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(fboWidth), static_cast<float>(fboHeight));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui::NewFrame();
    // The background list belongs to no ImGui window, so the commands are not clipped or moved by
    // one.
    hud.Paint(*ImGui::GetBackgroundDrawList(), commands);
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; i < data->CmdListsCount; ++i) {
        figures.drawCalls += static_cast<std::uint64_t>(data->CmdLists[i]->CmdBuffer.Size);
    }
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

// The scene resolved (and scaled up when drawn smaller) into the full-size copy.
void Renderer::Impl::ResolveScene() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    // GL cannot stretch a multisampled source while resolving it. That holds here because the one
    // level with a scale below 1 has no multisampling; a level with both would need a step in
    // between. Equal sizes copy exactly with nearest filtering.
    const bool scaled = sceneWidth != fboWidth || sceneHeight != fboHeight;
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, fboWidth, fboHeight, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
}

// Copies the finished picture to the window's framebuffer and marks it as readable. It does not
// swap the window's buffers.
void Renderer::Impl::Present() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, fboWidth, fboHeight, 0, 0, fboWidth, fboHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    hasFrame = true;
}

// Makes no GL calls. Impl exists from the start, so the quality, the blend and the reference can
// be set before Init.
Renderer::Renderer() : _impl(std::make_unique<Impl>()) {}

// The GL context must still exist here unless Shutdown has already run.
Renderer::~Renderer() {
    Shutdown();
}

// Can be called again: it releases what is there and starts from an empty Impl. Only the quality
// is carried over; the kept poses, the blend and the reference frame go back to their defaults. On
// failure the reason is in _error.
bool Renderer::Init(Window& window) {
    const Quality quality = _impl->quality;
    Shutdown();
    _impl = std::make_unique<Impl>();
    Impl& impl = *_impl;
    impl.quality = quality;
    impl.traits = TraitsOf(quality);
    if (!window.IsOpen()) {
        _error = "the renderer needs an open window";
        return false;
    }
    // Set before the steps that can fail, so that Shutdown will release whatever they had created
    // by then.
    impl.window = &window;
    if (!gl::ContextIsEnough(_error)) {
        return false;
    }
    if (!impl.CreatePrograms(_error)) {
        return false;
    }
    // EnsureTargets limits the samples to this, so it has to be known before the first frame.
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    impl.maxSamples = static_cast<int>(maxSamples);
    glGenVertexArrays(1, &impl.emptyVao);
    impl.CreateShadowMap();

    // The order suits a triangle strip: lower left, lower right, upper left, upper right, with the
    // middle two shared by both triangles. This attribute has no divisor, so each particle runs
    // through all four corners.
    const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glGenVertexArrays(1, &impl.particleVao);
    glBindVertexArray(impl.particleVao);
    glGenBuffers(1, &impl.particleCorners);
    glBindBuffer(GL_ARRAY_BUFFER, impl.particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &impl.particleInstances);
    glBindBuffer(GL_ARRAY_BUFFER, impl.particleInstances);
    const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleInstance, centreSize)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleInstance, rotationKind)));
    glVertexAttribDivisor(3, 1);
    glBindVertexArray(0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without these names ImGui writes no settings or log file beside the program.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    impl.hud.LoadFonts();
    if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.NativeWindow()),
                                      window.NativeContext()) ||
        !ImGui_ImplOpenGL3_Init(gl::kHudShaderVersion)) {
        _error = "cannot start the HUD drawing backend";
        ImGui::DestroyContext();
        return false;
    }
    impl.imguiReady = true;
    return true;
}

// Does nothing before Init or when called a second time, because the window pointer is cleared at
// the end. It needs the GL context that the objects were made in.
void Renderer::Shutdown() {
    if (!_impl || !_impl->window) {
        return;
    }
    Impl& impl = *_impl;
    if (impl.imguiReady) {
        // The backends go before the ImGui context they were attached to, and all of it before the
        // GL objects below.
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        impl.imguiReady = false;
    }
    for (auto& [key, mesh] : impl.meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertices);
        glDeleteBuffers(1, &mesh.indices);
        glDeleteBuffers(1, &mesh.instances);
    }
    impl.meshes.clear();
    impl.DestroyTargets();
    glDeleteFramebuffers(1, &impl.shadowFbo);
    glDeleteTextures(1, &impl.shadowTexture);
    glDeleteSamplers(1, &impl.shadowDepthSampler);
    glDeleteFramebuffers(2, impl.shadowRangeFbos);
    glDeleteTextures(2, impl.shadowRangeTextures);
    glDeleteVertexArrays(1, &impl.emptyVao);
    glDeleteVertexArrays(1, &impl.particleVao);
    glDeleteBuffers(1, &impl.particleCorners);
    glDeleteBuffers(1, &impl.particleInstances);
    // After an Init that failed early some of these are still 0, which GL skips.
    for (GLuint program : impl.meshPrograms) {
        glDeleteProgram(program);
    }
    for (GLuint program : {impl.referenceProgram, impl.shadowProgram, impl.shadowRangeProgram,
                           impl.shadowSpreadProgram, impl.skyProgram, impl.particleProgram}) {
        glDeleteProgram(program);
    }
    impl.window = nullptr;
}

void Renderer::Render(World& world) {
    // The HUD toolkit laid out its canvases during the frame; a world without
    // any HUD draws none.
    if (auto* hud = world.FindSystem<ui::UiSystem>(); hud && _impl->window) {
        // The pixel density is handed over before the list is asked for, and the list is made for
        // the window's own drawing size, the size the HUD is painted at.
        hud->SetPixelsPerPoint(_impl->window->PixelsPerPoint());
        Render(world, hud->DrawListFor(_impl->window->Width(), _impl->window->Height()));
        return;
    }
    Render(world, ui::DrawList{});
}

// Replaces the poses kept before with the current ones. It is meant to run before the world moves
// on by one tick, as Render accepts the poses only at the following frame count. It makes no GL
// calls and so works without a window.
void Renderer::KeepPoses(World& world) {
    Impl& impl = *_impl;
    impl.keptModels.clear();
    const RenderSystem& system = world.System<RenderSystem>();
    for (const MeshRenderer* renderer : system.Renderers()) {
        if (renderer->IsActiveAndEnabled()) {
            // The pointer serves only as a key to look the pose up again; Gather never follows it.
            impl.keptModels.emplace(renderer, renderer->ModelMatrix());
        }
    }
    // Needed for the call but not kept, as Render takes the background from the latest camera.
    Color background;
    impl.keptCamera = ReadCamera(world, background);
    impl.keptAny = true;
    // Poses kept at frame 41 are blended while the count is 42 and ignored from 43 on.
    impl.keptAtFrame = world.GetTime().frameCount;
    impl.keptScene = world.ActiveSceneName();
}

// Takes effect with the next Render, where EnsureTargets notices another sample count or scale.
// Before Init there are no programs yet, so only the choice is stored and CreatePrograms picks the
// variant later.
void Renderer::SetQuality(Quality quality) {
    Impl& impl = *_impl;
    impl.quality = quality;
    impl.traits = TraitsOf(quality);
    if (impl.meshPrograms[IndexOf(quality)]) {
        impl.meshProgram = impl.meshPrograms[IndexOf(quality)];
    }
}

Quality Renderer::GetQuality() const {
    return _impl->quality;
}

// Read at the next Render, which then chooses its targets, shadows and program accordingly; the
// quality level stays as it was.
void Renderer::SetReference(ReferenceFrame reference) {
    _impl->reference = reference;
}

// Waits until GL has carried out all commands given so far. Without a window nothing is called, as
// there may be no context.
void Renderer::Finish() {
    if (_impl->window) {
        glFinish();
    }
}

// 0 draws the kept poses and 1 the latest. Render falls back to 1 by itself when the kept poses do
// not fit.
void Renderer::SetBlend(float blend) {
    _impl->blend = std::clamp(blend, 0.0f, 1.0f);
}

void Renderer::Render(World& world, const ui::DrawList& hud) {
    Impl& impl = *_impl;
    if (!impl.window) {
        return;
    }
    // Kept at the tick before the latest, in the same scene, or not blended at all.
    const bool keptJustBefore = impl.keptAny && impl.keptAtFrame + 1 == world.GetTime().frameCount &&
                                impl.keptScene == world.ActiveSceneName();
    // Gather, the camera and the particles all use this one value, so they show the same moment.
    impl.drawBlend = keptJustBefore ? impl.blend : 1.0f;
    const int width = impl.window->Width();
    const int height = impl.window->Height();
    if (width <= 0 || height <= 0) {
        return;  // minimised
    }
    // Reset only once a frame is certain to be drawn; a skipped one leaves the figures of the last
    // frame in place.
    impl.figures = {};
    impl.EnsureTargets(width, height);

    RenderSystem& system = world.System<RenderSystem>();
    Color background;
    CameraPose camera = ReadCamera(world, background);
    // Blended before any matrix is built, so the view, the light's box and the culling all follow
    // the camera that is drawn.
    if (impl.drawBlend < 1.0f) {
        camera = BlendCamera(impl.keptCamera, camera, impl.drawBlend);
    }
    SceneLight light = ReadLight(&system);
    // A level without shadow code draws no shadow pass either.
    light.shadows = light.shadows && impl.Traits().shadows;
    // Uses the window's shape, not the scene target's, so rounding of the smaller size does not
    // distort the picture.
    const Mat4 viewProjection = ViewProjection(camera, static_cast<float>(width), static_cast<float>(height));
    const Mat4 lightViewProjection = LightViewProjection(camera, light.direction);

    // Must come before both mesh passes, since it fills and uploads the batches they draw. The
    // shadow switch is settled by now: with shadows off, casters outside the view are culled too.
    impl.Gather(system, ViewVolume(viewProjection), ViewVolume(lightViewProjection), light.shadows);
    if (light.shadows) {
        impl.DrawShadows(lightViewProjection);
        if (impl.reference == ReferenceFrame::off) {
            impl.FindShadowRanges();
        }
    }
    // The shadow passes leave their own framebuffer and viewport behind, so both are set again
    // here.
    glBindFramebuffer(GL_FRAMEBUFFER, impl.sceneFbo);
    glViewport(0, 0, impl.sceneWidth, impl.sceneHeight);
    glClearColor(background.x, background.y, background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A reference frame draws the scene's meshes with the reference program and stops there: no
    // sky, particles, pass on top or HUD. The program in use is put back, so the next ordinary
    // frame finds its variant.
    if (impl.reference != ReferenceFrame::off) {
        const GLuint program = impl.meshProgram;
        impl.meshProgram = impl.referenceProgram;
        impl.DrawMeshes(false, camera, viewProjection, lightViewProjection, light, background);
        impl.meshProgram = program;
        impl.ResolveScene();
        impl.Present();
        _last = impl.figures;
        return;
    }
    // The sky goes under the meshes when multisampled and behind them otherwise: on
    // the software renderer a multisampled depth test over the whole screen costs
    // more than the sky's own pixels, a single-sampled one much less. The picture
    // is the same either way.
    const bool skyBehind = impl.samples == 0;
    if (!skyBehind) {
        impl.DrawSky(camera, viewProjection, background, false);
    }
    impl.DrawMeshes(false, camera, viewProjection, lightViewProjection, light, background);
    if (skyBehind) {
        impl.DrawSky(camera, viewProjection, background, true);
    }
    // After sky and meshes in either order, because particles blend with the colours already there
    // and are tested against the meshes' depth.
    impl.DrawParticles(world, system, camera, viewProjection);
    if (impl.AnyOnTop()) {
        // Forgets the scene's depth so that nothing hides these meshes. Sky and particles must be
        // finished by now, as they test against it.
        glClear(GL_DEPTH_BUFFER_BIT);
        // Blended by their colour's alpha: a see-through silhouette shows the scene behind it.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        impl.DrawMeshes(true, camera, viewProjection, lightViewProjection, light, background);
        glDisable(GL_BLEND);
    }
    // The HUD on the resolved copy, at full size and single-sampled (its shapes
    // smooth their own edges).
    impl.ResolveScene();
    // Replaces the separate read and draw bindings that ResolveScene left, and goes back to the
    // full size for the HUD.
    glBindFramebuffer(GL_FRAMEBUFFER, impl.resolveFbo);
    glViewport(0, 0, width, height);
    impl.DrawHud(hud);
    impl.Present();
    _last = impl.figures;
}

// Gives the last presented frame as tightly packed rows of three bytes a pixel. On failure the
// arguments are left untouched and the reason is in _error.
bool Renderer::ReadFrame(std::vector<unsigned char>& rgb, int& width, int& height) {
    Impl& impl = *_impl;
    if (!impl.window || !impl.hasFrame) {
        _error = "no frame has been drawn yet";
        return false;
    }
    width = impl.fboWidth;
    height = impl.fboHeight;
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    // Read with four bytes a pixel, the format that OpenGL ES guarantees for such a target too.
    std::vector<unsigned char> pixels(w * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl.resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom to top; images top to bottom. Alpha is dropped: the frame is opaque.
    rgb.resize(w * h * 3);
    for (std::size_t y = 0; y < h; ++y) {
        // Row y of the image is row h - 1 - y in GL: with a height of 3, image row 0 comes from GL
        // row 2.
        const unsigned char* source = &pixels[(h - 1 - y) * w * 4];
        unsigned char* target = &rgb[y * w * 3];
        for (std::size_t x = 0; x < w; ++x) {
            std::copy(source + x * 4, source + x * 4 + 3, target + x * 3);
        }
    }
    return true;
}

// Reads the frame back and writes it as a PNG. When no frame is ready, ReadFrame has already set
// the reason.
bool Renderer::SaveScreenshot(const std::string& path) {
    std::vector<unsigned char> rgb;
    int width = 0;
    int height = 0;
    if (!ReadFrame(rgb, width, height)) {
        return false;
    }
    // The last argument is the length of a row in bytes, which equals width * 3 because ReadFrame
    // leaves no padding. The call returns 0 on failure.
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        _error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace ww::render
