#include "AboutBox.h"

namespace torvel
{
namespace
{
juce::String pick (bool english, const char* spanishUtf8, const char* englishUtf8)
{
    return juce::String::fromUTF8 (english ? englishUtf8 : spanishUtf8);
}
} // namespace

juce::String makeAboutMessage (const juce::File& presetsFolder, bool english)
{
    return "Torvel " + juce::String (JucePlugin_VersionString) + juce::String::fromUTF8 ("  \xc2\xb7  Pelvandrisco")
         + "\n\n"
         + pick (english, "Channel strip: filtros, EQ de consola, gate, transitorios y compresor.",
                 "Channel strip: filters, console EQ, gate, transients and compressor.")
         + "\n\n"
         + pick (english, "Presets de usuario en:", "User presets in:")
         + "\n"
         + presetsFolder.getFullPathName();
}

std::unique_ptr<juce::AlertWindow> createAboutBox (const juce::File& presetsFolder, bool english,
                                                   juce::Component* associated, juce::LookAndFeel& lookAndFeel)
{
    auto box = std::make_unique<juce::AlertWindow> ("Torvel", makeAboutMessage (presetsFolder, english),
                                                    juce::MessageBoxIconType::NoIcon, associated);
    // Before the buttons: they are sized with the look-and-feel's font.
    box->setLookAndFeel (&lookAndFeel);
    box->addButton (pick (english, "Temas", "Themes"), themesResult);
    box->addButton (pick (english, "Cerrar", "Close"), closeResult, juce::KeyPress (juce::KeyPress::escapeKey));
    return box;
}
} // namespace torvel
