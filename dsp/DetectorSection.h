#pragma once

// One second-order Butterworth section of a state-variable filter in the
// trapezoidal form, which stays stable and well behaved when its frequency
// changes while it runs. The transient shaper's detector cascades these to
// band-limit what its envelopes hear.
class DetectorSection
{
public:
    DetectorSection() noexcept;

    // The frequency must lie below half the sample rate; the caller limits it.
    void setFrequency (double hz, double sampleRate) noexcept;

    void reset() noexcept;

    double processHighPass (double input) noexcept;
    double processLowPass (double input) noexcept;

private:
    struct Outputs
    {
        double bandPass, lowPass;
    };

    Outputs tick (double input) noexcept;

    double g = 0.0;
    double k = 0.0;
    double a1 = 1.0;
    double ic1 = 0.0;
    double ic2 = 0.0;
};
