#include "ThemePalette.h"

#include "BuiltInThemes.h"

#include <cmath>

namespace torvel
{
namespace
{
// Below this saturation a colour's hue is mostly rounding noise, and
// turning it gives colours unrelated to the theme.
constexpr float minimumSaturationForHue = 0.12f;

juce::Colour factoryRole (size_t role)
{
    return juce::Colour (factoryTheme::roles[role]);
}
} // namespace

juce::Colour ThemePalette::fondo { factoryRole (0) };
juce::Colour ThemePalette::panel { factoryRole (1) };
juce::Colour ThemePalette::placa { factoryRole (2) };
juce::Colour ThemePalette::acento { factoryRole (3) };
juce::Colour ThemePalette::destacado { factoryRole (4) };
juce::Colour ThemePalette::texto { factoryRole (5) };
juce::Colour ThemePalette::rotulos { factoryRole (6) };
juce::Colour ThemePalette::secundario { factoryRole (7) };

juce::Colour ThemePalette::placa2 { factoryTheme::placa2 };
juce::Colour ThemePalette::highBandColour { factoryTheme::highBandColour };
juce::Colour ThemePalette::lowMidBandColour { factoryTheme::lowMidBandColour };
juce::Colour ThemePalette::lowBandColour { factoryTheme::lowBandColour };
juce::Colour ThemePalette::gateColour { factoryTheme::gateColour };
juce::Colour ThemePalette::consoleColour { factoryTheme::consoleColour };

const juce::Colour ThemePalette::alertRed { 0xffe5534b };

std::atomic<int> ThemePalette::serial { 0 };

juce::CriticalSection& ThemePalette::getLock() noexcept
{
    static juce::CriticalSection lock;
    return lock;
}

juce::Colour ThemePalette::shiftHue (juce::Colour source, float shift, juce::Colour fallback)
{
    float hue = 0.0f, saturation = 0.0f, brightness = 0.0f;
    source.getHSB (hue, saturation, brightness);

    if (saturation < minimumSaturationForHue)
        return fallback;

    const auto turned = hue + shift;
    return juce::Colour (turned - std::floor (turned), saturation, brightness, source.getAlpha());
}

void ThemePalette::applyColours (const ThemeColours& theme)
{
    const juce::ScopedLock lock (getLock());

    fondo = theme.colours[0];
    panel = theme.colours[1];
    placa = theme.colours[2];
    acento = theme.colours[3];
    destacado = theme.colours[4];
    texto = theme.colours[5];
    rotulos = theme.colours[6];
    secundario = theme.colours[7];

    // The second plate tone sits a little towards the labels, so it reads
    // as a plate on any background.
    placa2 = placa.interpolatedWith (rotulos, 0.08f);

    // The EQ bands take their colours from the secondary colour, the gate
    // and console stages from the accent, at fixed distances round the hue
    // circle, so every theme keeps them apart.
    highBandColour = shiftHue (secundario, -0.327f, juce::Colour (factoryTheme::highBandColour));
    lowMidBandColour = shiftHue (secundario, 0.197f, juce::Colour (factoryTheme::lowMidBandColour));
    lowBandColour = shiftHue (secundario, -0.274f, juce::Colour (factoryTheme::lowBandColour));
    gateColour = shiftHue (acento, 0.604f, juce::Colour (factoryTheme::gateColour));
    consoleColour = shiftHue (acento, -0.04f, juce::Colour (factoryTheme::consoleColour));
}

void ThemePalette::setFactoryColours()
{
    const juce::ScopedLock lock (getLock());

    ThemeColours factory;

    for (size_t role = 0; role < factory.colours.size(); ++role)
        factory.colours[role] = factoryRole (role);

    applyColours (factory);

    // The factory theme's own derived colours, not the computed ones.
    placa2 = juce::Colour (factoryTheme::placa2);
    highBandColour = juce::Colour (factoryTheme::highBandColour);
    lowMidBandColour = juce::Colour (factoryTheme::lowMidBandColour);
    lowBandColour = juce::Colour (factoryTheme::lowBandColour);
    gateColour = juce::Colour (factoryTheme::gateColour);
    consoleColour = juce::Colour (factoryTheme::consoleColour);
}

std::vector<juce::uint32> ThemePalette::snapshot()
{
    return { fondo.getARGB(), panel.getARGB(), placa.getARGB(), placa2.getARGB(), texto.getARGB(),
             destacado.getARGB(), rotulos.getARGB(), highBandColour.getARGB(), secundario.getARGB(),
             lowMidBandColour.getARGB(), lowBandColour.getARGB(), acento.getARGB(), gateColour.getARGB(),
             consoleColour.getARGB() };
}

std::array<juce::Colour, ThemeColours::numRoles> ThemePalette::getRoleColours()
{
    return { fondo, panel, placa, acento, destacado, texto, rotulos, secundario };
}
} // namespace torvel
