#include "SlidingMinimum.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
    // The exponential release only approaches its target, and would stall a
    // few ulps short of unity; from this close it lands on the target, so the
    // gain returns to exactly 1 and the limiter can settle.
    constexpr double releaseSnapDistance = 1.0e-9;
}

void SlidingMinimum::prepare (int windowLength)
{
    length = std::max (2, windowLength);
    half = length / 2;

    values.assign ((size_t) length + 1, 1.0);
    stamps.assign ((size_t) length + 1, 0);
    firstAverage.assign ((size_t) half, 1.0);
    secondAverage.assign ((size_t) half, 1.0);

    restart();
}

void SlidingMinimum::restart() noexcept
{
    head = 0;
    count = 0;
    time = 0;
    released = 1.0;

    std::fill (firstAverage.begin(), firstAverage.end(), 1.0);
    std::fill (secondAverage.begin(), secondAverage.end(), 1.0);
    sum1 = (double) half;
    sum2 = (double) half;
    averagePos = 0;
}

double SlidingMinimum::step (double gain, double releaseCoef) noexcept
{
    const int capacity = length + 1;

    // Ring positions past the end wrap once: head and count stay below the
    // capacity, so no position is ever more than one lap ahead. (A division
    // for the modulo would cost more than the rest of the step.)
    const auto wrap = [capacity] (int position) { return position >= capacity ? position - capacity : position; };

    // Entries at or above the new gain can never be the minimum again.
    while (count > 0)
    {
        const int back = wrap (head + count - 1);

        if (values[(size_t) back] < gain)
            break;

        --count;
    }

    const int slot = wrap (head + count);
    values[(size_t) slot] = gain;
    stamps[(size_t) slot] = time;
    ++count;

    // Stamps are consecutive, so at most one entry leaves per step.
    if (stamps[(size_t) head] <= time - length)
    {
        head = wrap (head + 1);
        --count;
    }

    ++time;

    const double minimum = values[(size_t) head];

    if (released > minimum)
        released = minimum;
    else
        released += (minimum - released) * releaseCoef;

    if (std::abs (minimum - released) < releaseSnapDistance)
        released = minimum;

    sum1 += released - firstAverage[(size_t) averagePos];
    firstAverage[(size_t) averagePos] = released;
    const double a = sum1 / half;

    sum2 += a - secondAverage[(size_t) averagePos];
    secondAverage[(size_t) averagePos] = a;
    const double b = sum2 / half;

    if (++averagePos == half)
    {
        averagePos = 0;

        // The running sums pick up rounding errors that never cancel, and a
        // sum left a few ulps short of N / 2 would keep the gain just below
        // unity for good. Summing each ring afresh once per lap keeps them
        // exact, so rings full of ones give exactly 1 again.
        sum1 = 0.0;
        sum2 = 0.0;

        for (int i = 0; i < half; ++i)
        {
            sum1 += firstAverage[(size_t) i];
            sum2 += secondAverage[(size_t) i];
        }
    }

    return std::min (b, 1.0);
}
} // namespace torvel
