#pragma once

// Automatic loudness matching of the processed signal to the input. Neutral
// for now: unity gain.
class LevelMatcher
{
public:
    void prepare (double newSampleRate);
    void reset() noexcept;

    // Returns the linear gain for the processed pair.
    double process (double dryLeft, double dryRight, double processedLeft, double processedRight, bool enabled) noexcept;

private:
    double sampleRate = 48000.0;
};
