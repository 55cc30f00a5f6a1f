/*
 * Synthesises the test signal sample by sample, from a fixed random seed so that equal arguments
 * give equal samples.
 */
#include "TestSignal.h"

#include <cmath>

namespace torvel
{
juce::AudioBuffer<float> makeTestSignal (int channels, double sampleRate, double seconds)
{
    const int length = std::max (1, (int) std::lround (seconds * sampleRate));
    juce::AudioBuffer<float> buffer (channels, length);
    juce::Random random (1234);

    for (int i = 0; i < length; ++i)
    {
        const double t = (double) i / sampleRate;
        // Swings between 0.05 and 0.45 once every two seconds.
        const double swell = 0.25 + 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.5 * t);
        const double tone = std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * t);
        // About 10 ms long: at 48000 Hz and one second it covers samples 43201 to 43679.
        const bool burst = i > length * 9 / 10 && i < length * 9 / 10 + (int) (0.01 * sampleRate);

        for (int c = 0; c < channels; ++c)
        {
            const double noise = 0.05 * (random.nextDouble() * 2.0 - 1.0);
            const double level = burst ? 1.6 : swell;
            buffer.setSample (c, i, (float) (level * tone * (c == 0 ? 1.0 : 0.9) + noise));
        }
    }
    return buffer;
}
} // namespace torvel
