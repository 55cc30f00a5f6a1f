#pragma once

#include "ParameterTable.h"

#include <array>
#include <string_view>

namespace torvel
{
// The 51 parameter IDs in layout order, taken from the parameter table.
namespace ParameterIds
{
inline constexpr size_t count = parameterTable.size();

inline constexpr std::array<std::string_view, count> inOrder = []
{
    std::array<std::string_view, count> ids {};
    for (size_t i = 0; i < count; ++i)
        ids[i] = parameterTable[i].id;
    return ids;
}();
} // namespace ParameterIds
} // namespace torvel
