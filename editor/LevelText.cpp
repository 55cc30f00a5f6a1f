#include "LevelText.h"

#include "ValueTexts.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
constexpr float floorDb = -100.0f;
}

float linearToDb (float linearGain) noexcept
{
    // Written so that NaN also lands on the floor.
    if (! (linearGain > 0.0f))
        return floorDb;
    return std::max (floorDb, 20.0f * std::log10 (linearGain));
}

juce::String gainToDbText (float linearGain)
{
    if (! (linearGain > 0.0f))
        return "-inf";
    return formatFixed (linearToDb (linearGain), 1);
}
} // namespace torvel
