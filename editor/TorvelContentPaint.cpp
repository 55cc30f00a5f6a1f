/*
 * Draws the content's own background: the fill, the emblem, the name and, in the compact view, the
 * section panels behind the child components. It draws from stored rectangles and the stored
 * compressor figures, so painting does not query the processor. The compressor summary is built
 * here too, by a free function that works on plain numbers.
 */
#include "TorvelContent.h"

#include "EditorFonts.h"
#include "ParameterValues.h"
#include "SettingsStore.h"
#include "ThemePalette.h"

namespace torvel
{
void drawSectionPanel (juce::Graphics& g, juce::Rectangle<int> panel, const juce::String& title,
                       const juce::String& rightText)
{
    g.setColour (ThemePalette::panel);
    g.fillRoundedRectangle (panel.toFloat(), 4.0f);

    g.setFont (boldFont (9.0f));
    // The text row sits 8 px in from the sides and 6 px down, at most 12 px high. A panel 20 px
    // high gives a row of 8 px; the limits keep the size from going negative in a tiny panel.
    const juce::Rectangle<int> textArea (panel.getX() + 8, panel.getY() + 6, juce::jmax (0, panel.getWidth() - 16),
                                         juce::jlimit (0, 12, panel.getHeight() - 12));

    g.setColour (ThemePalette::rotulos);
    g.drawText (title, textArea, juce::Justification::centredLeft, false);

    if (rightText.isNotEmpty())
    {
        g.setColour (ThemePalette::acento);
        g.drawText (rightText, textArea, juce::Justification::centredRight, false);
    }
}

// The switch value counts as on from 0.5. Ratios from 99.5 up show as infinity; a ratio of 4 with
// a threshold of -20.4 gives "4.0:1", the dot and "-20 dB".
juce::String formatCompSummary (float compOn, float ratio, float thresholdDb)
{
    if (compOn < 0.5f)
        return "OFF";

    const auto ratioText = ratio >= 99.5f ? juce::String::fromUTF8 ("\xe2\x88\x9e") : juce::String (ratio, 1);
    return ratioText + ":1  " + juce::String::fromUTF8 ("\xc2\xb7") + "  " + juce::String (juce::roundToInt (thresholdDb)) + " dB";
}

juce::String TorvelContent::getCompSummaryText() const
{
    // The parameter is dereferenced unchecked, so the three ids must exist in the processor's
    // tree.
    auto value = [this] (const char* id) { return plainValueOf (*processor.apvts.getParameter (id)); };
    return formatCompSummary (value ("comp_on"), value ("comp_ratio"), value ("comp_thresh"));
}

void TorvelContent::paint (juce::Graphics& g)
{
    g.fillAll (ThemePalette::fondo);

    if (emblemDrawable != nullptr)
        emblemDrawable->drawWithin (g, juce::Rectangle<float> ((float) titleArea.getX(), (float) titleArea.getY(), 26.0f, (float) titleArea.getHeight()),
                                    juce::RectanglePlacement::centred, 1.0f);

    g.setColour (ThemePalette::texto);
    g.setFont (boldFont (15.0f, 0.18f));
    // The text starts 32 px in, 6 px past the 26 px emblem box, whether or not there is an emblem.
    g.drawText ("TORVEL", titleArea.getX() + 32, titleArea.getY(), juce::jmax (0, titleArea.getWidth() - 32), titleArea.getHeight(),
                juce::Justification::centredLeft, true);

    // The section rectangles still hold compact positions in the expanded view, so nothing below
    // may be drawn there.
    if (expanded)
        return;

    const bool english = SettingsStore::isEnglish();
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");

    drawSectionPanel (g, eqArea, "HPF" + dot + "EQ", {});
    drawSectionPanel (g, transientArea, english ? "TRANSIENTS" : "TRANSITORIOS", {});
    // The figure appears only below -0.05, so a reading of -0.03 leaves the corner empty and -2.34
    // shows as "-2.3".
    drawSectionPanel (g, compArea, english ? "COMP" : "COMPRESOR",
                      lastCompGr < -0.05f ? juce::String (lastCompGr, 1) : juce::String());

    g.setFont (plainFont (9.5f));
    g.setColour (ThemePalette::rotulos);
    g.drawText (lastCompSummary, compSummaryArea, juce::Justification::centred, false);

    g.setColour (ThemePalette::panel);
    g.fillRoundedRectangle (consoleArea.toFloat(), 4.0f);

    drawSectionPanel (g, metersArea, "IN" + dot + "GR" + dot + "OUT", {});
}
} // namespace torvel
