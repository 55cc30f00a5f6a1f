// The "editor-compact" and "editor-expanded" views: the plug-in's editor as
// a host shows it, in either view, at the editor's own scale S (0.75 to 2),
// with the parameters at their defaults and after one tick of its timers.

#include "SnapshotView.h"

#include "CurrentTheme.h"
#include "SettingsStore.h"
#include "TorvelAudioProcessor.h"
#include "TorvelAudioProcessorEditor.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace torvel::snapshot
{
namespace
{
// The editor reads the saved theme and the tooltip flag from the user's
// settings when it opens. While it is built, HOME points at an empty
// folder whose settings name the theme the tool was asked for, so the
// user's own are neither read nor written.
class ScopedSettingsHome
{
public:
    ScopedSettingsHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("torvel-snapshot-" + juce::Uuid().toString()))
    {
        if (const char* home = std::getenv ("HOME"))
            previousHome = home;
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        SettingsStore::storeThemeKey (currentThemeKey());
    }

    ~ScopedSettingsHome()
    {
        if (previousHome.has_value())
            ::setenv ("HOME", previousHome->c_str(), 1);
        else
            ::unsetenv ("HOME");
        folder.deleteRecursively (false);
    }

private:
    juce::File folder;
    std::optional<std::string> previousHome;
};

juce::Image renderEditor (float scale, bool expanded)
{
    const ScopedSettingsHome home;

    TorvelAudioProcessor processor;
    processor.apvts.state.setProperty ("uiScale", (double) scale, nullptr);
    processor.apvts.state.setProperty ("expanded", expanded, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

    // One tick of every timer that paints the editor, as a moment after it
    // opens: the content's, and the wide strip's while it shows (it lights
    // the hit-shape and focus rows).
    if (auto* torvelEditor = dynamic_cast<TorvelAudioProcessorEditor*> (editor.get()))
    {
        auto& content = torvelEditor->getContent();
        content.timerCallback();
        if (content.wideStrip.isVisible())
            content.wideStrip.timerCallback();
    }

    auto image = renderComponent (*editor, 1.0f);
    processor.editorBeingDeleted (editor.get());
    return image;
}

const SnapshotView::Registration compactRegistration {
    "editor-compact", "the editor's compact view at the editor's own scale S (0.75 to 2)",
    [] (float scale) { return renderEditor (scale, false); }
};

const SnapshotView::Registration expandedRegistration {
    "editor-expanded", "the editor's expanded view with the wide strip at the editor's own scale S (0.75 to 2)",
    [] (float scale) { return renderEditor (scale, true); }
};
} // namespace
} // namespace torvel::snapshot
