#pragma once

#include "HostOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace torvel
{
// Opens the plug-in's own editor (its VST3 view) in a real top-level window
// as a host does, reports its size, resizes it from the host side, closes
// and reopens it when asked, and closes it. Needs an X display.
//
// Reports "editor.size=WxH", "editor.resize.N=WxH" for each resize asked for
// (the size the view accepted), "editor.picture=<file>" when a picture of the
// window was asked for, "editor.reopened=WxH" and "editor.closed=yes".
// Returns false, with error filled, when the plug-in offers no editor or
// the window cannot be shown.
bool runEditorCheck (juce::AudioPluginInstance& instance, const HostOptions& options, juce::String& error);
} // namespace torvel
