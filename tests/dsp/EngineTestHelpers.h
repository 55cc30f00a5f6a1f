#pragma once

#include "StripEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace torvel::test
{
// A stereo signal as two vectors of doubles.
struct Stereo
{
    std::vector<double> left, right;

    explicit Stereo (size_t length = 0) : left (length, 0.0), right (length, 0.0) {}
    size_t size() const { return left.size(); }
};

inline Stereo makeNoise (size_t length, double amplitude, uint32_t seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-amplitude, amplitude);
    Stereo s (length);
    for (size_t i = 0; i < length; ++i)
    {
        s.left[i] = dist (rng);
        s.right[i] = dist (rng);
    }
    return s;
}

inline Stereo makeConstant (size_t length, double value)
{
    Stereo s (length);
    std::fill (s.left.begin(), s.left.end(), value);
    std::fill (s.right.begin(), s.right.end(), value);
    return s;
}

// Owns an engine (it is large) and runs whole signals through it in blocks.
struct EngineRunner
{
    std::unique_ptr<StripEngine> engine = std::make_unique<StripEngine>();
    int blockSize = 512;

    explicit EngineRunner (double sampleRate = 48000.0, int block = 512, const StripParams& params = {})
        : blockSize (block)
    {
        engine->prepare (sampleRate, blockSize);
        engine->setParameters (params);
    }

    int latency() const { return engine->latencySamples(); }

    // Processes the signal in place; onBlock, when given, is called with the
    // index of each block's first sample before that block runs.
    template <typename OnBlock>
    void run (Stereo& s, OnBlock&& onBlock)
    {
        for (size_t start = 0; start < s.size(); start += (size_t) blockSize)
        {
            const int n = (int) std::min ((size_t) blockSize, s.size() - start);
            onBlock (start);
            engine->process (s.left.data() + start, s.right.data() + start, n);
        }
    }

    void run (Stereo& s)
    {
        run (s, [] (size_t) {});
    }
};
} // namespace torvel::test
