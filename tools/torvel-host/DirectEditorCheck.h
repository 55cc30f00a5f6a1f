#pragma once

#include "HostOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace torvel
{
// The editor check of EditorCheck.h for a host that imposes sizes: the
// editor is opened through the plug-in's VST3 view directly
// (DirectViewHost.h), on a second instance that starts from the loaded
// instance's state and hands its state back at the end, so a saved state
// carries what the editor stored.
//
// Reports what runEditorCheck reports ("editor.size", "editor.resize.N",
// "editor.reopened", "editor.closed"), and after each resize
// "editor.uiScale.N", the "uiScale" the plug-in's state holds then; with a
// picture asked for, "editor.picture=<file>" once it is written.
bool runDirectEditorCheck (juce::AudioPluginInstance& instance, const HostOptions& options, juce::String& error);
} // namespace torvel
