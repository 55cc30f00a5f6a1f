#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace torvel
{
// One theme: a name and the eight role colours, in role order.
struct ThemeColours
{
    static constexpr int numRoles = 8;

    // The role names, in role order. Theme files use them as attribute
    // names, so they never change.
    static constexpr std::array<const char*, numRoles> roleKeys {
        "fondo", "panel", "placa", "acento", "destacado", "texto", "rotulos", "secundario"
    };

    juce::String name;
    std::array<juce::Colour, numRoles> colours;

    bool operator== (const ThemeColours&) const = default;
};
} // namespace torvel
