#include "platform/core/random.h"

#include <algorithm>

namespace ww::Random {
namespace {

// xoshiro256** with a splitmix64 seeder: small, fast and the same on every platform.
struct Generator {
    std::uint64_t seed = 1;
    std::uint64_t s[4] = {};

    static std::uint64_t SplitMix(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    void Reset(std::uint64_t value) {
        seed = value;
        std::uint64_t x = value;
        for (auto& word : s) {
            word = SplitMix(x);
        }
    }

    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }

    Generator() { Reset(1); }
};

Generator& Gen() {
    static Generator generator;
    return generator;
}

}  // namespace

void Seed(std::uint64_t seed) {
    Gen().Reset(seed);
}
std::uint64_t CurrentSeed() {
    return Gen().seed;
}

int Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw = Gen().Next();
    while (draw >= limit) {
        draw = Gen().Next();
    }
    return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

float Value() {
    // 24 random bits over 2^24 - 1 so that both ends are reachable.
    const std::uint32_t bits = static_cast<std::uint32_t>(Gen().Next() >> 40);
    return static_cast<float>(bits) / 16777215.0f;
}

float Range(float min, float max) {
    const float t = Value();
    // min + (max - min) * t can round past either end in float; the range is closed.
    return std::clamp(min + (max - min) * t, std::min(min, max), std::max(min, max));
}

}  // namespace ww::Random
