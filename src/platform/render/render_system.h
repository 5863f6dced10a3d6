#pragma once
// The world's register of what is drawn: mesh renderers, lights, cameras and
// particle effects add themselves while enabled. It needs no GL, so headless
// runs keep the same bookkeeping; the windowed renderer reads it each frame.

#include <algorithm>
#include <vector>

#include "platform/core/world.h"

namespace ww {

class MeshRenderer;
class Light;
class Camera;
class ParticleEffect;

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(World& world) : _world(world) {}

    World& GetWorld() const { return _world; }

    void Add(MeshRenderer* renderer) { AddOnce(_renderers, renderer); }
    void Remove(MeshRenderer* renderer) { Erase(_renderers, renderer); }
    void Add(Light* light) { AddOnce(_lights, light); }
    void Remove(Light* light) { Erase(_lights, light); }
    void Add(Camera* camera) { AddOnce(_cameras, camera); }
    void Remove(Camera* camera) { Erase(_cameras, camera); }
    void Add(ParticleEffect* effect) { AddOnce(_effects, effect); }
    void Remove(ParticleEffect* effect) { Erase(_effects, effect); }

    const std::vector<MeshRenderer*>& Renderers() const { return _renderers; }
    const std::vector<Light*>& Lights() const { return _lights; }
    const std::vector<Camera*>& Cameras() const { return _cameras; }
    const std::vector<ParticleEffect*>& Effects() const { return _effects; }

private:
    template <class T>
    static void AddOnce(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) {
            list.push_back(item);
        }
    }
    template <class T>
    static void Erase(std::vector<T*>& list, T* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }

    World& _world;
    std::vector<MeshRenderer*> _renderers;
    std::vector<Light*> _lights;
    std::vector<Camera*> _cameras;
    std::vector<ParticleEffect*> _effects;
};

}  // namespace ww
