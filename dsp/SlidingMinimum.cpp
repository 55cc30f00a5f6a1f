/*
 * Sizes one channel's gain smoother and starts it at unity.
 */
#include "SlidingMinimum.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
void SlidingMinimum::prepare (int windowLength)
{
    length = std::max (2, windowLength);
    half = length / 2;

    // One spare slot, because step() appends the new request before it drops the expired one.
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
    // step() updates the sums by differences, so each must start at its ring's total.
    sum1 = (double) half;
    sum2 = (double) half;
    averagePos = 0;
}

} // namespace torvel
