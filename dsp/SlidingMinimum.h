#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace torvel
{
// The limiter's gain smoother for one channel. Each step takes the gain the
// current peak requires and returns the gain to apply: the minimum over the
// last N requests, released exponentially when it rises, then smoothed by two
// moving averages of N / 2 steps each. The averages spread the fall over the
// window, and the applied gain still holds a request's value at the end of
// the request's N steps, when the limiter's delay line lets out the sample
// that made it.
class SlidingMinimum
{
public:
    // Allocates for a window of windowLength (even, at least 2) steps and
    // restarts to unity.
    void prepare (int windowLength);

    // Forgets every request: the next steps return exactly 1 until a gain
    // below 1 arrives.
    void restart() noexcept;

    // Takes the required gain and the release coefficient (0..1, the share
    // of the distance to the window minimum covered per step); returns the
    // smoothed gain, at most 1. Inline, so that the limiter's loop takes it
    // in whichever instruction set it runs.
    double step (double gain, double releaseCoef) noexcept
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

    int windowLength() const noexcept { return length; }

private:
    // The exponential release only approaches its target, and would stall a
    // few ulps short of unity; from this close it lands on the target, so the
    // gain returns to exactly 1 and the limiter can settle.
    static constexpr double releaseSnapDistance = 1.0e-9;

    int length = 0;
    int half = 0;

    // A monotonic deque in a ring with room for length + 1 entries: values
    // rise from front to back, so the front is the window minimum.
    std::vector<double> values;
    std::vector<int64_t> stamps;
    int head = 0;
    int count = 0;

    int64_t time = 0;
    double released = 1.0;

    std::vector<double> firstAverage;
    std::vector<double> secondAverage;
    double sum1 = 0.0;
    double sum2 = 0.0;
    int averagePos = 0;
};
} // namespace torvel
