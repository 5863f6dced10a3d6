#pragma once
// The world's register of what is drawn: mesh renderers, lights, cameras and
// particle effects add themselves while enabled. It needs no GL, so headless
// runs keep the same bookkeeping; the windowed renderer reads it each frame.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/core/world.h"

namespace ww {

class MeshRenderer;
class Light;
class Camera;
class ParticleEffect;

// What is registered, in the order it came, with adding and removing in constant
// time: a scene of a hundred thousand models comes and goes in time proportional
// to its size. A removal leaves a hole; the holes are closed in one pass the
// next time the list is read, or once they are half the list (a headless run
// never reads it, and notes and bundles come and go all the time).
template <class T>
class DrawRegister {
public:
    void Add(T* item) {
        if (_index.emplace(item, _items.size()).second) {
            _items.push_back(item);
        }
    }
    void Remove(T* item) {
        const auto it = _index.find(item);
        if (it == _index.end()) {
            return;
        }
        _items[it->second] = nullptr;
        _index.erase(it);
        ++_holes;
        if (_holes > kFewHoles && _holes * 2 > _items.size()) {
            CloseHoles();
        }
    }
    const std::vector<T*>& Items() const {
        if (_holes > 0) {
            CloseHoles();
        }
        return _items;
    }

private:
    static constexpr std::size_t kFewHoles = 64;

    void CloseHoles() const {
        std::erase(_items, nullptr);
        for (std::size_t i = 0; i < _items.size(); ++i) {
            _index[_items[i]] = i;
        }
        _holes = 0;
    }

    // Closing the holes changes no item and no order, so reading may do it.
    mutable std::vector<T*> _items;
    mutable std::unordered_map<T*, std::size_t> _index;
    mutable std::size_t _holes = 0;
};

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(World& world) : _world(world) {}

    World& GetWorld() const { return _world; }

    void Add(MeshRenderer* renderer) { _renderers.Add(renderer); }
    void Remove(MeshRenderer* renderer) { _renderers.Remove(renderer); }
    void Add(Light* light) { _lights.Add(light); }
    void Remove(Light* light) { _lights.Remove(light); }
    void Add(Camera* camera) { _cameras.Add(camera); }
    void Remove(Camera* camera) { _cameras.Remove(camera); }
    void Add(ParticleEffect* effect) { _effects.Add(effect); }
    void Remove(ParticleEffect* effect) { _effects.Remove(effect); }

    const std::vector<MeshRenderer*>& Renderers() const { return _renderers.Items(); }
    const std::vector<Light*>& Lights() const { return _lights.Items(); }
    const std::vector<Camera*>& Cameras() const { return _cameras.Items(); }
    const std::vector<ParticleEffect*>& Effects() const { return _effects.Items(); }

private:
    World& _world;
    DrawRegister<MeshRenderer> _renderers;
    DrawRegister<Light> _lights;
    DrawRegister<Camera> _cameras;
    DrawRegister<ParticleEffect> _effects;
};

}  // namespace ww
