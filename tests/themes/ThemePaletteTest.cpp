// The palette's derived colours. The expected values were worked out apart
// from this code, following JUCE's HSB conversion (hue from the largest and
// smallest 8-bit channels, saturation (largest - smallest) / largest,
// brightness largest / 255) and its integer blend, so a change in the rule
// or its constants shows up here.

#include "BuiltInThemes.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

#include <functional>

namespace torvel
{
namespace
{
struct Derived
{
    juce::uint32 placa2, highBand, lowMidBand, lowBand, gate, console;
};

Derived derivedColoursNow()
{
    return { ThemePalette::placa2.getARGB(), ThemePalette::highBandColour.getARGB(),
             ThemePalette::lowMidBandColour.getARGB(), ThemePalette::lowBandColour.getARGB(),
             ThemePalette::gateColour.getARGB(), ThemePalette::consoleColour.getARGB() };
}

ThemeColours factoryRolesAsATheme()
{
    ThemeColours theme;

    for (size_t role = 0; role < theme.colours.size(); ++role)
        theme.colours[role] = juce::Colour (factoryTheme::roles[role]);

    return theme;
}

std::string hex (juce::uint32 argb)
{
    return juce::String::toHexString ((int) argb).paddedLeft ('0', 8).toUpperCase().toStdString();
}

class PaletteTest : public ::testing::Test
{
protected:
    void TearDown() override { ThemePalette::setFactoryColours(); }
};
} // namespace

TEST_F (PaletteTest, DerivedColoursOfTheBuiltInThemes)
{
    // Fallbacks (the factory's own band, gate and console colours) where
    // the source is greyer than 0.12: the secondary colour of jade, fucsia,
    // ambar and claro, the accent of hielo.
    const struct { const char* what; std::function<void()> apply; Derived expected; } cases[] = {
        { "factory", [] { ThemePalette::setFactoryColours(); },
          { 0xff2b332f, 0xffc98a72, 0xff8fb0c8, 0xffcbb79a, 0xffb7a6d9, 0xffc9905e } },
        // What editing the factory theme into a file gives: computed, not
        // the factory's fixed values.
        { "factory roles applied as a theme", [] { ThemePalette::applyColours (factoryRolesAsATheme()); },
          { 0xff2b322e, 0xffc9a293, 0xff93b2c9, 0xffc9b393, 0xff845ad9, 0xffd9965a } },
        { "jade", [] { ThemePalette::applyColours (getFamilyTheme (0, true)); },
          { 0xff23312d, 0xffc98a72, 0xff8fb0c8, 0xffcbb79a, 0xffc0532f, 0xff2fc067 } },
        { "brisquel", [] { ThemePalette::applyColours (getFamilyTheme (1, true)); },
          { 0xff424f4e, 0xffc3c28f, 0xff958fc3, 0xffb3c38f, 0xff97dbf7, 0xfff797ce } },
        { "hielo", [] { ThemePalette::applyColours (getFamilyTheme (2, true)); },
          { 0xff282d31, 0xff79846f, 0xff7d6f84, 0xff73846f, 0xffb7a6d9, 0xffc9905e } },
        { "fucsia", [] { ThemePalette::applyColours (getFamilyTheme (3, true)); },
          { 0xff312331, 0xffc98a72, 0xff8fb0c8, 0xffcbb79a, 0xff4ae0b2, 0xffc64ae0 } },
        { "ambar", [] { ThemePalette::applyColours (getFamilyTheme (4, true)); },
          { 0xff2c2722, 0xffc98a72, 0xff8fb0c8, 0xffcbb79a, 0xff613ae8, 0xffe8783a } },
        { "claro", [] { ThemePalette::applyColours (getFamilyTheme (5, true)); },
          { 0xffcad0cb, 0xffc98a72, 0xff8fb0c8, 0xffcbb79a, 0xff993916, 0xff16994b } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Nothing passes by being left over from the case before.
        for (auto* colour : { &ThemePalette::placa2, &ThemePalette::highBandColour, &ThemePalette::lowMidBandColour,
                              &ThemePalette::lowBandColour, &ThemePalette::gateColour, &ThemePalette::consoleColour })
            *colour = juce::Colour();

        c.apply();

        const auto got = derivedColoursNow();
        EXPECT_EQ (hex (got.placa2), hex (c.expected.placa2));
        EXPECT_EQ (hex (got.highBand), hex (c.expected.highBand));
        EXPECT_EQ (hex (got.lowMidBand), hex (c.expected.lowMidBand));
        EXPECT_EQ (hex (got.lowBand), hex (c.expected.lowBand));
        EXPECT_EQ (hex (got.gate), hex (c.expected.gate));
        EXPECT_EQ (hex (got.console), hex (c.expected.console));
        EXPECT_EQ (hex (ThemePalette::alertRed.getARGB()), "FFE5534B");
    }
}

TEST_F (PaletteTest, ApplyingAThemeSetsTheRolesInOrderAndLeavesTheCounterAlone)
{
    const auto before = ThemePalette::getSerial();
    const auto hielo = getFamilyTheme (2, true);
    ThemePalette::applyColours (hielo);

    EXPECT_EQ (ThemePalette::getRoleColours(), hielo.colours);
    EXPECT_EQ (ThemePalette::fondo, juce::Colour (0xff0e1012));
    EXPECT_EQ (ThemePalette::secundario, juce::Colour (0xff6f7a84));

    ThemePalette::setFactoryColours();
    EXPECT_EQ (ThemePalette::getRoleColours(), factoryRolesAsATheme().colours);
    EXPECT_EQ (ThemePalette::getSerial(), before);
}

TEST_F (PaletteTest, SnapshotListsTheFourteenThemedColoursInItsOwnOrder)
{
    // The factory theme: texto and destacado share one colour, and texto
    // comes first.
    ThemePalette::setFactoryColours();
    EXPECT_EQ (ThemePalette::snapshot(), (std::vector<juce::uint32> {
                   0xff121614, 0xff1a201d, 0xff232a26, 0xff2b332f, 0xffece6da, 0xffece6da, 0xff8a948e,
                   0xffc98a72, 0xff93c9a0, 0xff8fb0c8, 0xffcbb79a, 0xffd9b45a, 0xffb7a6d9, 0xffc9905e }));

    // In a theme where the two differ, texto is entry 4 and destacado 5.
    ThemePalette::applyColours (getFamilyTheme (1, true));
    const auto snapshot = ThemePalette::snapshot();
    ASSERT_EQ (snapshot.size(), ThemePalette::snapshotSize);
    EXPECT_EQ (hex (snapshot[4]), "FFE9ECEB"); // texto
    EXPECT_EQ (hex (snapshot[5]), "FFFAF4D2"); // destacado
}

TEST (HueShift, Table)
{
    const auto fallback = juce::Colour (0x12345678);

    const struct { const char* what; juce::uint32 source; float shift; juce::uint32 expected; } cases[] = {
        // 30 / 250 is exactly 0.12: not below it, so computed.
        { "saturation exactly 0.12", 0xfffadcdc, -0.04f, 0xfffadce3 },
        { "saturation 29 / 250", 0xfffadddd, -0.04f, 0x12345678 },
        { "black", 0xff000000, 0.197f, 0x12345678 },
        { "white", 0xffffffff, 0.197f, 0x12345678 },
        // Hue 0.0196 - 0.04 wraps round to 0.98, a red leaning to magenta.
        { "hue wraps below 0", 0xffff1e00, -0.04f, 0xffff001f },
        { "alpha kept", 0x80ff1e00, -0.04f, 0x80ff001f },
        { "hue wraps above 1", 0xff2fc08a, 0.604f, 0xffc0532f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (hex (ThemePalette::shiftHue (juce::Colour (c.source), c.shift, fallback).getARGB()), hex (c.expected));
    }
}
} // namespace torvel
