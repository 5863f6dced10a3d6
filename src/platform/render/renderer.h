#pragma once
// Draws a world into the window each frame: a shadow pass for the sun, the
// meshes (instanced, one draw per mesh shape), the sky where they leave it
// open, the particles, then the HUD draw list. Needs an open Window; nothing here is used by headless runs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/quality.h"
#include "platform/ui/draw_list.h"

namespace ww {
class World;
}

namespace ww::render {

class Window;

struct RenderFigures {
    std::uint64_t drawCalls = 0;  // every draw the frame issued, the HUD's included
    std::uint64_t instances = 0;  // meshes drawn
    std::uint64_t culled = 0;     // meshes left out: off screen and casting no shadow into view
    std::uint64_t particles = 0;
};

// The frame benchmark's reference frames: the same instances drawn with a
// trivial shader and nothing else (no sky, particles, HUD nor lighting), bare,
// with 4x multisampling, or with multisampling and the 2048² shadow pass.
enum class ReferenceFrame { off, bare, multisampled, multisampledShadowed };

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Makes the GL resources for the window's context. False with Error() on failure.
    bool Init(Window& window);
    void Shutdown();
    const std::string& Error() const { return _error; }

    // Draws the world from its main camera with the given HUD on top.
    void Render(World& world, const ui::DrawList& hud);
    // The same with the HUD toolkit's draw list for this frame, at the window's size.
    void Render(World& world);

    // The level drawn from the next frame on (high until set).
    void SetQuality(Quality quality);
    Quality GetQuality() const;

    // Draws the reference frame instead of the game's (off: the game's).
    void SetReference(ReferenceFrame reference);
    // Waits until the GPU has drawn everything asked (for timing a frame).
    void Finish();

    // Drawing between game ticks. KeepPoses, called before the last tick of a
    // frame, keeps where each mesh and the camera are; SetBlend then draws each
    // that far from the kept pose towards the latest (1, the default, draws the
    // latest as it is; so does a frame whose tick changed the scene).
    void KeepPoses(World& world);
    void SetBlend(float blend);

    // Writes the last drawn frame as a PNG. False with Error() on failure.
    bool SaveScreenshot(const std::string& path);
    // The last drawn frame as RGB rows from the top; false when none was drawn.
    bool ReadFrame(std::vector<unsigned char>& rgb, int& width, int& height);

    const RenderFigures& LastFrame() const { return _last; }

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _error;
    RenderFigures _last;
};

}  // namespace ww::render
