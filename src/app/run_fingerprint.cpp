/*
 * Walks a world's objects depth first, feeding names, flags, poses and components into one running
 * hash, then hashes the save record's JSON separately. Both results, the frame and physics step
 * counts, the game time and one random draw are folded into the final hash. The partial hashes and
 * the counters are kept beside it for Describe to print. Each hash depends on the order of its
 * input, so reordering the calls changes the fingerprint.
 */
#include "app/run_fingerprint.h"

#include <bit>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "state/save_manager.h"

namespace app {
namespace {

// FNV-1a, 64 bits: small, and the same on every machine.
class Hasher {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            _hash = (_hash ^ bytes[i]) * 1099511628211ull;
        }
    }
    // The length marks where a text ends: without it "ab" then "c" would hash the same as "a" then
    // "bc".
    void Text(std::string_view text) {
        Bytes(text.data(), text.size());
        Number(text.size());
    }
    void Number(std::uint64_t value) { Bytes(&value, sizeof value); }
    // Hashes the bits, not the value, so 0.0 and -0.0 differ.
    void Float(float value) { Number(std::bit_cast<std::uint32_t>(value)); }
    std::uint64_t Value() const { return _hash; }

private:
    std::uint64_t _hash = 14695981039346656037ull;
};

struct ObjectWalk {
    Hasher hasher;
    std::size_t objects = 0;
    std::size_t active = 0;
    std::size_t components = 0;

    void Visit(const ww::Object& object) {
        ++objects;
        // An object switched on under an inactive parent is not counted here, though its own flag
        // is hashed as 1.
        active += object.ActiveInHierarchy() ? 1 : 0;
        components += object.Components().size();
        hasher.Text(object.Name());
        hasher.Number(object.ActiveSelf() ? 1 : 0);
        const ww::Vec3& p = object.LocalPosition();
        const ww::Quat& r = object.LocalRotation();
        const ww::Vec3& s = object.LocalScale();
        for (const float value : {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z}) {
            hasher.Float(value);
        }
        for (const auto& component : object.Components()) {
            hasher.Text(component->Type().name);
            hasher.Number(component->Enabled() ? 1 : 0);
        }
        // The child count records the tree's shape: a root A with child B gives counts 1 and 0,
        // two roots A and B give 0 and 0.
        hasher.Number(object.Children().size());
        for (const ww::Object* child : object.Children()) {
            Visit(*child);
        }
    }
};

}  // namespace

RunFingerprint TakeFingerprint(const ww::World& world) {
    RunFingerprint print;
    ObjectWalk walk;
    for (const ww::Object* root : world.Roots()) {
        walk.Visit(*root);
    }
    print.objectsHash = walk.hasher.Value();
    print.objects = walk.objects;
    print.activeObjects = walk.active;
    print.components = walk.components;

    Hasher save;
    save.Text(SaveManager::Data().ToJson());
    print.saveHash = save.Value();
    print.money = SaveManager::Data().Money;
    print.frames = world.GetTime().frameCount;
    print.physicsSteps = world.GetTime().physicsStepCount;
    // The draw advances the shared generator, so a second fingerprint of the same world would
    // normally differ.
    print.nextRandom = ww::Random::Value();

    Hasher all;
    all.Number(print.objectsHash);
    all.Number(print.saveHash);
    all.Number(print.frames);
    all.Number(print.physicsSteps);
    all.Float(static_cast<float>(world.GetTime().time));
    all.Float(print.nextRandom);
    print.hash = all.Value();
    return print;
}

std::string RunFingerprint::Describe() const {
    // snprintf cuts the text at the buffer's end instead of overrunning it; nine significant
    // digits tell any two floats apart.
    char text[400];
    std::snprintf(text, sizeof text,
                  "fingerprint %016llx: objects %zu (active %zu, components %zu) hash %016llx, save %016llx "
                  "(money %d), frames %llu, physics steps %llu, next random %.9g",
                  static_cast<unsigned long long>(hash), objects, activeObjects, components,
                  static_cast<unsigned long long>(objectsHash), static_cast<unsigned long long>(saveHash),
                  money, static_cast<unsigned long long>(frames),
                  static_cast<unsigned long long>(physicsSteps), static_cast<double>(nextRandom));
    return text;
}

}  // namespace app
