#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace torvel
{
// What the command line asks the host to do.
struct HostOptions
{
    juce::File plugin;
    double sampleRate = 48000.0;
    int blockSize = 512;
    int channels = 2;
    std::vector<std::pair<juce::String, juce::String>> parameterValues; // string ID, value as typed text
    std::vector<juce::String> parametersToPrint;
    juce::File inputFile, outputFile;
    double seconds = 1.0;
    juce::File saveStateFile, loadStateFile;
    bool listParameters = false;

    // The editor check (EditorCheck.h): open the editor in a window, resize
    // it from the host side to each size in turn, close and reopen it.
    bool openEditor = false;
    std::vector<juce::Point<int>> editorResizes;
    bool reopenEditor = false;

    // The resizes (indices into editorResizes) that the host imposes: it
    // hands the view the size without asking the view's constraint, as some
    // hosts do. With any of them the editor is opened through its VST3 view
    // directly (DirectEditorCheck.h).
    std::set<size_t> imposedResizes;

    // A picture of the editor's window after the resizes.
    juce::File editorPicture;
};

// Reads the arguments; returns nothing and fills error for a bad command line.
std::optional<HostOptions> parseHostOptions (const juce::StringArray& args, juce::String& error);

juce::String hostUsage();
} // namespace torvel
