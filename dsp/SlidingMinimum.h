#pragma once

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
    // smoothed gain, at most 1.
    double step (double gain, double releaseCoef) noexcept;

    int windowLength() const noexcept { return length; }

private:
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
