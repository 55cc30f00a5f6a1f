#pragma once

#include <array>
#include <cstddef>

namespace torvel
{
// The gain-reduction LEDs that the editor and the mixer strip show: five to
// a row, lit from the left as the reduction grows.

// The reductions, in dB, at which the LEDs of a row light, left to right.
inline constexpr std::array<float, 5> ledThresholdsDb { 3.0f, 6.0f, 10.0f, 14.0f, 20.0f };

// Whether LED `led` (0..4) of a row lights for a reduction in dB (0 or below).
constexpr bool isReductionLedLit (float reductionDb, int led) noexcept
{
    return -reductionDb >= ledThresholdsDb[(std::size_t) led];
}
} // namespace torvel
