#pragma once

#include "ThemeColours.h"

#include <atomic>
#include <vector>

namespace torvel
{
// The interface colours of the whole process. Every paint of every editor
// and every strip picture reads them at the moment it draws, so one change
// here reaches all instances.
//
// A theme sets the eight role colours; six more are derived from them and
// the alert colour never changes. The colours start as the factory theme.
//
// The colours change only on JUCE's message thread, and always holding
// getLock(). Code on the message thread reads them freely. The mixer strips
// are drawn on the host's thread, which is not the message thread while no
// plug-in view is open: they hold the lock for as long as they draw, so
// they never see half a theme.
class ThemePalette
{
public:
    // The roles, in role order.
    static juce::Colour fondo, panel, placa, acento, destacado, texto, rotulos, secundario;

    // Derived from the roles.
    static juce::Colour placa2, highBandColour, lowMidBandColour, lowBandColour, gateColour, consoleColour;

    static const juce::Colour alertRed;

    // Raised by one whenever a theme is loaded or chosen; 0 until the first
    // theme of the process. Views compare it with the value they last saw to
    // know when to re-colour. Live edits in the theme editor leave it alone.
    static std::atomic<int> serial;

    // Sets the roles and derives the other six colours; leaves the counter
    // alone.
    static void applyColours (const ThemeColours& theme);

    // The factory theme with its own derived colours; leaves the counter
    // alone.
    static void setFactoryColours();

    static int getSerial() noexcept { return serial.load(); }

    // Held by every change of the colours (applyColours and
    // setFactoryColours take it themselves; a theme change holds it across
    // the colours and the counter, so the two move as one), and by every
    // strip picture while it is drawn. Recursive.
    static juce::CriticalSection& getLock() noexcept;

    // The fourteen themed colours as 32-bit ARGB values, in a fixed order:
    // fondo, panel, placa, placa2, texto, destacado, rotulos, highBandColour,
    // secundario, lowMidBandColour, lowBandColour, acento, gateColour,
    // consoleColour. Views keep one to recognise, at the next theme change,
    // which theme colour each of their own colours was taken from. The order
    // decides which entry wins where two colours are equal: texto comes
    // before destacado. The alert colour is left out: it never changes.
    static std::vector<juce::uint32> snapshot();
    static constexpr size_t snapshotSize = 14;

    // The eight role colours as they are now, in role order.
    static std::array<juce::Colour, ThemeColours::numRoles> getRoleColours();

    // The derived-colour rule: the source's hue turned by `shift` (wrapping
    // round), with its saturation, brightness and alpha kept; the fallback
    // when the source is too grey for its hue to mean anything.
    static juce::Colour shiftHue (juce::Colour source, float shift, juce::Colour fallback);
};
} // namespace torvel
