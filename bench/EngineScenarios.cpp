/*
 * Builds engine workloads by name and runs them block by block. makeScenario pairs settings with a
 * signal and runs a second of blocks before handing the result over. Each runBlock copies in the
 * next stretch of the looping source where needed, sets the parameters, processes in place and
 * gathers the meters into the deepest reductions, which checkAllStagesWorked judges. A source has
 * to be a non-empty whole number of blocks, because the offset advances by a block and wraps at
 * the source's length.
 */
#include "EngineScenarios.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace torvel
{
namespace bench
{
StereoSignal makeToneInNoise (double amplitude, double sampleRate)
{
    StereoSignal s { std::vector<double> (blockSize * 64), std::vector<double> (blockSize * 64) };
    std::mt19937 rng (42);
    std::normal_distribution<double> noise (0.0, 0.1);
    for (size_t i = 0; i < s.left.size(); ++i)
    {
        const double tone = std::sin (2.0 * std::numbers::pi * 220.0 * (double) i / sampleRate);
        s.left[i] = amplitude * (0.7 * tone + noise (rng));
        s.right[i] = amplitude * (0.6 * tone + noise (rng));
    }
    return s;
}

StereoSignal makePhrases (double sampleRate)
{
    // Rounded up to whole blocks, as runBlock needs: 94 blocks or 48128 samples at 48 kHz, 375
    // blocks or 192000 at 192 kHz.
    const auto length = (size_t) std::ceil (sampleRate / blockSize) * blockSize;
    const auto phrase = (size_t) (0.125 * sampleRate);
    StereoSignal s { std::vector<double> (length), std::vector<double> (length) };

    std::mt19937 rng (7);
    std::normal_distribution<double> noise (0.0, 0.1);
    for (size_t i = 0; i < length; ++i)
    {
        const double t = (double) i / sampleRate;
        const double tone = std::sin (2.0 * std::numbers::pi * 110.0 * t) + 0.5 * std::sin (2.0 * std::numbers::pi * 1750.0 * t);
        // Even phrases are loud, odd ones about 61 dB lower. The loud left tone comes close to 1.1
        // * 0.8 * 1.5 = 1.32, over full scale.
        const double level = (i / phrase) % 2 == 0 ? 1.1 : 0.001;
        s.left[i] = level * (0.8 * tone + noise (rng));
        s.right[i] = level * (0.7 * tone + noise (rng));
    }
    return s;
}

void Reductions::take (EngineMeters& meters) noexcept
{
    // Reductions count downwards from 0, so the minimum is the deepest. exchange also sets the
    // meter back to 0, so each reading is taken once.
    gateDb = std::min (gateDb, meters.gateReductionDb.exchange (0.0f));
    compDb = std::min (compDb, meters.compReductionDb.exchange (0.0f));
    limiterDb = std::min (limiterDb, meters.limiterReductionDb.exchange (0.0f));
}

EngineScenario::EngineScenario (const StripParams& p, StereoSignal signal, double sampleRate)
    : params (p),
      source (std::move (signal)),
      rate (sampleRate),
      strip (std::make_unique<StripEngine>()),
      left (blockSize),
      right (blockSize)
{
    strip->prepare (rate, blockSize);
    strip->setParameters (params);

    const auto isZero = [] (double x) { return x == 0.0; };
    // False only for a source of exactly one block of zeros: left and right start zeroed and
    // already hold it. The body reads source because signal has been moved from.
    refill = source.left.size() != (size_t) blockSize
          || ! std::all_of (source.left.begin(), source.left.end(), isZero)
          || ! std::all_of (source.right.begin(), source.right.end(), isZero);
}

void EngineScenario::runBlock() noexcept
{
    if (refill)
    {
        std::copy_n (source.left.begin() + (long) offset, blockSize, left.begin());
        std::copy_n (source.right.begin() + (long) offset, blockSize, right.begin());
    }
    strip->setParameters (params);
    strip->process (left.data(), right.data(), blockSize);
    seen.take (strip->meters);
    offset = (offset + blockSize) % source.left.size();
}

void EngineScenario::warmUp() noexcept
{
    // The same count that makePhrases uses for its length, so the phrases run through exactly once
    // and the offset is back at 0.
    for (int i = 0; i < (int) std::ceil (rate / blockSize); ++i)
        runBlock();
}

namespace
{
std::unique_ptr<EngineScenario> makeColdScenario (std::string_view name)
{
    if (name == "default")
        return std::make_unique<EngineScenario> (StripParams {}, makeToneInNoise (0.3, defaultRate), defaultRate);

    if (name == "limiter")
    {
        StripParams p;
        // 12 dB is a gain of about four: the left tone's peak of 0.56 would become about 2.2.
        p.inputDb = 12.0;
        return std::make_unique<EngineScenario> (p, makeToneInNoise (0.8, defaultRate), defaultRate);
    }

    struct RatedScenario
    {
        std::string_view name;
        double rate;
    };
    for (const auto& all : { RatedScenario { "all", 48000.0 }, RatedScenario { "all96", 96000.0 }, RatedScenario { "all192", 192000.0 } })
        if (name == all.name)
            return std::make_unique<EngineScenario> (test::allStagesOn(), makePhrases (all.rate), all.rate);

    if (name == "asleep")
    {
        // One block of exact silence, repeated: after a second of it the
        // engine sleeps.
        StereoSignal silence { std::vector<double> (blockSize), std::vector<double> (blockSize) };
        return std::make_unique<EngineScenario> (StripParams {}, std::move (silence), defaultRate);
    }

    return nullptr;
}
} // namespace

std::unique_ptr<EngineScenario> makeScenario (std::string_view name)
{
    auto scenario = makeColdScenario (name);
    if (scenario != nullptr)
        scenario->warmUp(); // a second of silence puts the asleep one to sleep
    return scenario;
}

const char* checkAllStagesWorked (const Reductions& r) noexcept
{
    // The first failure in this order is returned. Gate and compressor must reach a set depth,
    // while for the limiter any reduction will do; untouched readings of 0 fail here at the gate.
    if (r.gateDb > -10.0f)
        return "the gate never closed";
    if (r.compDb > -3.0f)
        return "the compressor never compressed";
    if (r.limiterDb >= 0.0f)
        return "the safety limiter never reduced";
    return nullptr;
}
} // namespace bench
} // namespace torvel
