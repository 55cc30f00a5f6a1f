/*
 * Checks that a theme change carries colours already set on components over to the new theme by
 * position: a colour found at entry n of the old palette snapshot becomes entry n of the new one.
 * The fixture's tests set colours from the palette in force, switch theme through changeTheme and
 * read the colours back. ThemePalette is shared static state, so the fixture restores the factory
 * colours around each test. Colours that match no entry must stay as they were, and a matched
 * colour keeps its alpha. The last test calls remapThemeColour directly with short hand-made lists
 * and needs no palette.
 */
#include "ThemeRecolour.h"

#include "BuiltInThemes.h"
#include "EqCurveView.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

#include <functional>

namespace torvel
{
namespace
{
// Alpha comes first in this text, so 4066726D is an alpha of 0x40 over 66726D.
std::string hex (juce::Colour colour)
{
    return colour.toString().toUpperCase().toStdString();
}

// Reads the family's own table, not ThemePalette, so an expected value does not depend on which
// theme is in force.
juce::Colour familyRole (int family, int role)
{
    return getFamilyTheme (family, true).colours[(size_t) role];
}

enum Family { jade = 0, brisquel = 1, hielo = 2, claro = 5 };
enum Role { fondo = 0, placa = 2, acento = 3, destacado = 4, texto = 5, rotulos = 6 };

class ThemeRecolourTest : public ::testing::Test
{
protected:
    void SetUp() override { ThemePalette::setFactoryColours(); }
    // Runs after a failed assertion too, so a later test does not inherit this one's theme.
    void TearDown() override { ThemePalette::setFactoryColours(); }

    // What a theme change does to a view: the snapshot before, the theme,
    // the snapshot after, and the visit.
    static void changeTheme (juce::Component& root, const std::function<void()>& applyTheme)
    {
        // Has to come before applyTheme: afterwards the palette no longer holds the old colours to
        // match against.
        const auto before = ThemePalette::snapshot();
        applyTheme();
        recolourComponentTree (root, before, ThemePalette::snapshot());
    }

    static void changeToFamily (juce::Component& root, int family)
    {
        changeTheme (root, [family] { ThemePalette::applyColours (getFamilyTheme (family, true)); });
    }
};
} // namespace

TEST_F (ThemeRecolourTest, FactoryToJadeCarriesEveryRecolouredIdByItsPlaceInTheSnapshot)
{
    // One component per case, all children of one parent, some a level
    // further down, so the visit's reach is tested too.
    const struct
    {
        const char* what;
        int id;
        // Copied from the palette while the factory theme is in force, so the table keeps the old
        // colours after the change.
        juce::Colour set;
        juce::Colour expected;
    } cases[] {
        { "button on from acento", juce::TextButton::buttonOnColourId, ThemePalette::acento, familyRole (jade, acento) },
        { "button on from the alert red stays", juce::TextButton::buttonOnColourId, ThemePalette::alertRed,
          ThemePalette::alertRed },
        { "text on from fondo", juce::TextButton::textColourOnId, ThemePalette::fondo, familyRole (jade, fondo) },
        { "text off from rotulos", juce::TextButton::textColourOffId, ThemePalette::rotulos, familyRole (jade, rotulos) },
        // The factory's destacado equals its texto, which comes first.
        { "knob fill from destacado goes to texto", juce::Slider::rotarySliderFillColourId, ThemePalette::destacado,
          familyRole (jade, texto) },
        { "label text with alpha kept", juce::Label::textColourId, ThemePalette::texto.withAlpha ((juce::uint8) 0x80),
          familyRole (jade, texto).withAlpha ((juce::uint8) 0x80) },
        { "label background from a derived colour", juce::Label::backgroundColourId, ThemePalette::placa2,
          familyRole (jade, placa).interpolatedWith (familyRole (jade, rotulos), 0.08f) },
        { "editing outline from a blend stays", juce::Label::outlineWhenEditingColourId,
          ThemePalette::texto.interpolatedWith (ThemePalette::fondo, 0.5f),
          ThemePalette::texto.interpolatedWith (ThemePalette::fondo, 0.5f) },
        { "an id outside the list stays", juce::TextButton::buttonColourId, ThemePalette::acento, ThemePalette::acento },
    };

    // Plain components will do, since JUCE lets any component hold a colour under any ID. Odd
    // cases go into group, one level below root.
    juce::Component root, group;
    root.addChildComponent (group);
    std::vector<std::unique_ptr<juce::Component>> components;

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        auto& component = *components.emplace_back (std::make_unique<juce::Component>());
        component.setColour (cases[i].id, cases[i].set);
        (i % 2 == 0 ? root : group).addChildComponent (component);
    }

    changeToFamily (root, jade);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        EXPECT_EQ (hex (components[i]->findColour (cases[i].id)), hex (cases[i].expected));
    }

    // Pins one value as a literal, since the expectations above come from the same table the theme
    // is applied from.
    EXPECT_EQ (hex (familyRole (jade, acento)), "FF2FC08A");
}

TEST_F (ThemeRecolourTest, ColoursNeverSetStayUnset)
{
    juce::Label label;
    juce::TextButton button;
    label.setColour (juce::Label::textColourId, ThemePalette::texto);

    changeToFamily (label, claro);
    changeToFamily (button, claro);

    EXPECT_TRUE (label.isColourSpecified (juce::Label::textColourId));
    // A missing colour must not be filled in: once set on the component, it would override the
    // look-and-feel's.
    EXPECT_FALSE (label.isColourSpecified (juce::Label::backgroundColourId));
    EXPECT_FALSE (label.isColourSpecified (juce::Label::outlineWhenEditingColourId));
    for (const auto id : themeRecolourIds)
        EXPECT_FALSE (button.isColourSpecified (id)) << id;
}

TEST_F (ThemeRecolourTest, EachColourFollowsItsPlaceThroughTwoChanges)
{
    // Factory, then hielo, then claro: the second change starts from the
    // snapshot the first one left, so each colour ends at claro's entry.
    juce::TextButton button;
    juce::Slider knob;
    juce::Label caption;
    juce::Component root;
    for (auto* c : std::initializer_list<juce::Component*> { &button, &knob, &caption })
        root.addChildComponent (c);

    button.setColour (juce::TextButton::buttonOnColourId, ThemePalette::acento);
    button.setColour (juce::TextButton::textColourOffId, ThemePalette::alertRed);
    knob.setColour (juce::Slider::rotarySliderFillColourId, ThemePalette::destacado);
    caption.setColour (juce::Label::textColourId, ThemePalette::rotulos.withAlpha ((juce::uint8) 0x40));

    changeToFamily (root, hielo);
    // In hielo destacado (white) and texto differ: the knob fill went to
    // texto at the first change and stays texto from here on.
    EXPECT_EQ (hex (knob.findColour (juce::Slider::rotarySliderFillColourId)), hex (familyRole (hielo, texto)));

    changeToFamily (root, claro);
    // In order: claro's acento, the untouched alert red, claro's texto and claro's rotulos. The
    // last keeps its alpha of 0x40 through both changes.
    EXPECT_EQ (hex (button.findColour (juce::TextButton::buttonOnColourId)), "FF16996A");
    EXPECT_EQ (hex (button.findColour (juce::TextButton::textColourOffId)), "FFE5534B");
    EXPECT_EQ (hex (knob.findColour (juce::Slider::rotarySliderFillColourId)), "FF2B3534");
    EXPECT_EQ (hex (caption.findColour (juce::Label::textColourId)), "4066726D");
}

TEST_F (ThemeRecolourTest, FromAThemeWhereTheyDifferDestacadoStaysDestacado)
{
    // In Brisquel destacado differs from texto, so the match lands on its own place; from the
    // factory theme texto would take it.
    ThemePalette::applyColours (getFamilyTheme (brisquel, true));
    juce::Slider knob;
    knob.setColour (juce::Slider::rotarySliderFillColourId, ThemePalette::destacado);

    changeToFamily (knob, jade);

    EXPECT_EQ (hex (knob.findColour (juce::Slider::rotarySliderFillColourId)), hex (familyRole (jade, destacado)));
}

TEST_F (ThemeRecolourTest, EqCurveBandColoursFollowTheirBands)
{
    // Brisquel's secondary colour is saturated enough to give computed band
    // colours, unlike the factory's fixed ones.
    EqCurveView curve;
    // These colours sit in the view's own fields, not under component colour IDs, so the visit has
    // to reach them separately.
    curve.bands[0].colour = ThemePalette::lowBandColour;
    curve.bands[1].colour = ThemePalette::highBandColour.withAlpha ((juce::uint8) 0x80);
    curve.bands[2].colour = ThemePalette::alertRed;
    curve.bands[3].colour = ThemePalette::secundario;
    juce::Component root;
    root.addChildComponent (curve);

    changeToFamily (root, brisquel);

    // Makes sure the change gave a new band colour; with the factory's value kept, the checks
    // below would prove little.
    EXPECT_NE (ThemePalette::lowBandColour.getARGB(), factoryTheme::lowBandColour);
    EXPECT_EQ (hex (curve.bands[0].colour), hex (ThemePalette::lowBandColour));
    EXPECT_EQ (hex (curve.bands[1].colour), hex (ThemePalette::highBandColour.withAlpha ((juce::uint8) 0x80)));
    EXPECT_EQ (hex (curve.bands[2].colour), "FFE5534B");
    EXPECT_EQ (hex (curve.bands[3].colour), hex (ThemePalette::secundario));
}

TEST (RemapThemeColour, ComparesRedGreenAndBlueOnly)
{
    // The last two entries share 405060 and differ in alpha, which shows that the first match
    // wins: bbbbbb and not cccccc.
    const std::vector<juce::uint32> before { 0xff102030, 0x00405060, 0xff405060 };
    const std::vector<juce::uint32> after { 0xffaaaaaa, 0xffbbbbbb, 0xffcccccc };

    // The old entry's own alpha does not matter either: 0x00405060 matches
    // first, and the result carries the colour's alpha, not the new entry's.
    EXPECT_EQ (remapThemeColour (juce::Colour (0x80405060), before, after).getARGB(), 0x80bbbbbbu);
    EXPECT_EQ (remapThemeColour (juce::Colour (0x00102030), before, after).getARGB(), 0x00aaaaaau);
    // Blue is 0x31 against 0x30: one step off is no match, and the colour comes back unchanged.
    EXPECT_EQ (remapThemeColour (juce::Colour (0xff102031), before, after).getARGB(), 0xff102031u);
}
} // namespace torvel
