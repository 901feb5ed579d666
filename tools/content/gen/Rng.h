#pragma once
// Deterministic pseudo-random numbers for the content generator.
//
// Every value derives from a 64-bit state by splitmix64, and every conversion (to a range, to a
// float) is written out here rather than taken from <random>, whose distributions differ between
// standard libraries: the same seed gives the same content on every build.

#include <cstdint>
#include <span>
#include <string_view>

namespace contentgen {

/// FNV-1a over the bytes of `text`: stable seeds from names ("song:Chapter1/Dawn").
constexpr std::uint64_t HashName(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    explicit Rng(std::string_view name) : state_(HashName(name)) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    /// Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    /// Uniform integer in [lo, hi], both included.
    int Int(int lo, int hi) {
        const auto span = static_cast<std::uint64_t>(hi - lo + 1);
        return lo + static_cast<int>(Next() % span);
    }
    bool Chance(double p) { return Uniform() < p; }
    /// Uniform in [-1, 1): white noise.
    float Noise() { return static_cast<float>(Uniform() * 2.0 - 1.0); }
    template <class T>
    const T& Pick(std::span<const T> items) {
        return items[static_cast<std::size_t>(Next() % items.size())];
    }
    /// Index chosen with probability proportional to its weight (weights >= 0, sum > 0).
    std::size_t Weighted(std::span<const double> weights) {
        double total = 0;
        for (double w : weights) total += w;
        double r = Uniform() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) return i;
            r -= weights[i];
        }
        return weights.size() - 1;
    }
    /// An independent generator for a named sub-task, so adding draws to one task never shifts
    /// the numbers of another.
    Rng Fork(std::string_view name) const { return Rng(state_ ^ HashName(name)); }

private:
    std::uint64_t state_;
};

/// Fast white noise for audio loops (xorshift32), seeded per voice.
struct NoiseSource {
    std::uint32_t s;
    explicit NoiseSource(std::uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(static_cast<std::int32_t>(s)) * (1.0f / 2147483648.0f);
    }
};

}  // namespace contentgen
