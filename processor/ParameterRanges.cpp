/*
 * Builds the JUCE ranges that turn plain parameter values into 0..1 and back. Each range carries
 * three functions: from 0..1, to 0..1, and a snap to a legal value. The snap is what replaces NaN;
 * the conversions to 0..1 let it through.
 */
#include "ParameterRanges.h"

#include <cmath>

namespace torvel
{
namespace
{
// The two add up to 1, so a control at its full end lands on b.
constexpr float offThreshold = 0.05f;
constexpr float onSpan = 0.95f;

// JUCE holds every proportion to 0..1 itself, but asserts whenever it has to:
// plain values from hosts and files may lie outside the range, so they are
// held here first, exactly as JUCE would (NaN passes through unchanged).
float heldToUnit (float proportion)
{
    return juce::jlimit (0.0f, 1.0f, proportion);
}
} // namespace

juce::NormalisableRange<float> makeLinearRange (float start, float end)
{
    return { start,
             end,
             [] (float rangeStart, float rangeEnd, float x) { return rangeStart + (rangeEnd - rangeStart) * x; },
             [] (float rangeStart, float rangeEnd, float v) { return heldToUnit ((v - rangeStart) / (rangeEnd - rangeStart)); },
             [] (float rangeStart, float rangeEnd, float v) {
                 // jlimit's comparisons are false for NaN and would return it, so it is caught
                 // first.
                 if (std::isnan (v))
                     return rangeStart;
                 return juce::jlimit (rangeStart, rangeEnd, v);
             } };
}

juce::NormalisableRange<float> makeLogRange (float start, float end)
{
    // Both bounds must be positive. Halfway along 20..20000 lies 20 * sqrt(1000), about 632.
    return { start,
             end,
             [] (float rangeStart, float rangeEnd, float x) { return rangeStart * std::pow (rangeEnd / rangeStart, x); },
             [] (float rangeStart, float rangeEnd, float v) { return heldToUnit (std::log (v / rangeStart) / std::log (rangeEnd / rangeStart)); },
             [] (float rangeStart, float rangeEnd, float v) {
                 if (std::isnan (v) || v < rangeStart)
                     return rangeStart;
                 return std::min (rangeEnd, v);
             } };
}

juce::NormalisableRange<float> makeOffableLogRange (float a, float b)
{
    const float lo = std::min (a, b);
    const float hi = std::max (a, b);

    // The range starts at 0 rather than lo, so clamping a value to its ends keeps off.
    return { 0.0f,
             hi,
             [a, b] (float, float, float x) {
                 if (x < offThreshold)
                     return 0.0f;
                 // With a = 12000 and b = 3000, x = 0.525 gives 12000 * 0.25^0.5 = 6000.
                 return a * std::pow (b / a, (x - offThreshold) / onSpan);
             },
             [a, b] (float, float, float v) {
                 if (v <= 0.0f)
                     return 0.0f;
                 return heldToUnit (offThreshold + onSpan * std::log (v / a) / std::log (b / a));
             },
             [lo, hi] (float, float, float v) {
                 // With lo = 20, a value of 9 turns off while 12 rises to 20.
                 if (std::isnan (v) || v < lo * 0.5f)
                     return 0.0f;
                 if (v < lo)
                     return lo;
                 return std::min (hi, v);
             } };
}
} // namespace torvel
