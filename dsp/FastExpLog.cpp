#include "FastExpLog.h"

#include <cmath>

namespace torvel::fastExpLog
{
namespace
{
// Worked out in long double and rounded once, so every entry is the double
// nearest its exact value (or next to it, in a rare double rounding).
template <size_t size, typename Entry>
std::array<double, size> tabulate (Entry entry)
{
    std::array<double, size> table {};
    for (int j = 0; j < (int) size; ++j)
        table[(size_t) j] = entry (j);
    return table;
}
} // namespace

const std::array<double, tableSize> exp2Fractions = tabulate<tableSize> ([] (int j)
    { return (double) std::exp2 ((long double) j / tableSize); });

const std::array<double, centreCount> centreReciprocals = tabulate<centreCount> ([] (int j)
    { return (double) (1.0L / (1.0L + (long double) j / tableSize)); });

const std::array<double, centreCount> centreLogarithms = tabulate<centreCount> ([] (int j)
    { return (double) -std::log ((long double) centreReciprocals[(size_t) j]); });
} // namespace torvel::fastExpLog
