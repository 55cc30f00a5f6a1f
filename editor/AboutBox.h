#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace torvel
{
// The about box that the title plate opens: what the plug-in is, who makes
// it, where the user's presets live, and the way to the theme menu.

// What the about box's buttons return.
enum AboutResult
{
    closeResult = 0,  // "Close", the Escape key, or the window closed
    themesResult = 5  // "Themes": the theme menu opens next
};

// Name, version and maker, the one-line description, then the presets
// folder's full path.
juce::String makeAboutMessage (const juce::File& presetsFolder, bool english);

// The box, titled "Torvel", with no icon and the buttons "Themes" and
// "Close" (Escape), drawn with `lookAndFeel`, not yet shown. `associated`
// is the component it is placed over. Its native window exists already,
// at the box's full size and place.
std::unique_ptr<juce::AlertWindow> createAboutBox (const juce::File& presetsFolder, bool english,
                                                   juce::Component* associated, juce::LookAndFeel& lookAndFeel);
} // namespace torvel
