#include "CompressorParams.h"

#include <algorithm>

namespace torvel
{
namespace
{
constexpr double kneeWidthDb = 20.0;
constexpr double fastAttackMs = 85.0;
constexpr double slowAttackMs = 255.0;
constexpr double autoFastReleaseMs = 150.0;
constexpr double autoSlowReleaseMs = 1500.0;
constexpr double detectorWindowMs = 5.0;
constexpr double maximumRatio = 100.0;

// Automatic makeup gives back 60 % of what a -8 dBFS signal loses: loud
// material comes out near its old level without the quiet parts jumping up.
constexpr double makeupReferenceDb = -8.0;
constexpr double makeupShare = 0.6;
} // namespace

CompressorParams makeCompressorParams (const CompressorSettings& settings) noexcept
{
    CompressorParams p;
    p.thresholdDb = settings.thresholdDb;
    // Below 1:1 the curve would turn into an upward expander that boosts
    // without bound; above 100:1 it is a limiter already.
    p.ratio = std::clamp (settings.ratio, 1.0, maximumRatio);
    p.kneeDb = kneeWidthDb;
    p.attackMs = settings.slowAttack != 0 ? slowAttackMs : fastAttackMs;
    p.releaseMs = settings.autoRelease != 0 ? autoFastReleaseMs : settings.releaseMs;
    p.slowReleaseMs = settings.autoRelease != 0 ? autoSlowReleaseMs : 0.0;
    p.mix = settings.mix;
    p.link = settings.link;
    p.externalKey = settings.externalKey != 0;
    p.rmsMs = detectorWindowMs;
    p.feedback = settings.channel == 0;
    p.makeupDb = settings.autoMakeup != 0 ? -makeupShare * p.staticGainDb (makeupReferenceDb) : 0.0;
    return p;
}
} // namespace torvel
