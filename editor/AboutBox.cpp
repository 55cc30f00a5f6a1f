#include "AboutBox.h"

#include "LangText.h"

namespace torvel
{
juce::String makeAboutMessage (const juce::File& presetsFolder, bool english)
{
    return "Torvel " + juce::String (JucePlugin_VersionString) + juce::String::fromUTF8 ("  \xc2\xb7  Pelvandrisco")
         + "\n\n"
         + inLanguage (english, "Channel strip: filtros, EQ de consola, gate, transitorios y compresor.",
                 "Channel strip: filters, console EQ, gate, transients and compressor.")
         + "\n\n"
         + inLanguage (english, "Presets de usuario en:", "User presets in:")
         + "\n"
         + presetsFolder.getFullPathName();
}

std::unique_ptr<juce::AlertWindow> createAboutBox (const juce::File& presetsFolder, bool english,
                                                   juce::Component* associated, juce::LookAndFeel& lookAndFeel)
{
    auto box = std::make_unique<juce::AlertWindow> ("Torvel", makeAboutMessage (presetsFolder, english),
                                                    juce::MessageBoxIconType::NoIcon, associated);

    // The alert window makes its native window in its constructor, sized for
    // the message alone. The window manager applies that first size after a
    // delay; should JUCE read it back once the buttons have grown the box,
    // and the box then paint for the first time (JUCE sends the bounds it
    // holds at its first paint), the box stays short with its buttons below
    // its edge. So the box is built off the desktop and gets its native
    // window only once its layout is final: the window system never hears
    // of another size.
    box->removeFromDesktop();

    // Before the buttons: they are sized with the look-and-feel's font.
    box->setLookAndFeel (&lookAndFeel);
    box->addButton (inLanguage (english, "Temas", "Themes"), themesResult);
    box->addButton (inLanguage (english, "Cerrar", "Close"), closeResult, juce::KeyPress (juce::KeyPress::escapeKey));

    // With the flags the alert window chooses for itself, laid out and
    // centred over `associated` already.
    box->addToDesktop();
    return box;
}
} // namespace torvel
