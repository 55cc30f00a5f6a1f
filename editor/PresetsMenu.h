#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// The presets menu of the editor and the rules of its save dialog, kept
// apart from the content so that they can be checked without windows.

enum PresetMenuId
{
    initItem = 1,
    noneItem = 2,
    saveItem = 3,
    openFolderItem = 4,
    firstPresetItem = 1000
};

// The preset files directly inside the folder: regular files (or links to
// them) whose extension is "tpreset" in any case, in menu order. Empty when
// the folder does not exist.
juce::Array<juce::File> listPresetFiles (const juce::File& folder);

// The menu and the files its preset items stand for: item
// firstPresetItem + i loads files[i]. The list is a copy taken when the menu
// is built, so a file added or removed while the menu is open does not
// shift the ids.
struct PresetsMenu
{
    juce::PopupMenu menu;
    juce::Array<juce::File> files;
};

PresetsMenu buildPresetsMenu (const juce::File& folder, bool english);

// The file the save dialog proposes for a preset name: the name made a
// plain file name (no separators or characters a file name cannot hold,
// no white space or dots at the ends; "Preset" when nothing is left) with
// the preset extension, directly inside the folder. A name can come from a
// host's state, so it must never point the dialog anywhere else. An empty
// File when there is no folder.
juce::File proposedPresetFile (const juce::File& folder, const juce::String& presetName);

// What a file chosen in the save dialog is saved as. The dialog adds no
// extension and warns only about the name as typed, so a name given the
// preset extension afterwards ("Vocals", "My.Drums" becoming "My.tpreset")
// can land on an existing file the user was never asked about.
struct PresetSaveTarget
{
    juce::File file;                 // empty: save nothing (the dialog was cancelled)
    bool askBeforeOverwriting = false;
};

PresetSaveTarget resolvePresetSaveTarget (const juce::File& chosen);

// The question asked before such a file is replaced, and its buttons.
struct OverwriteQuestion
{
    juce::String title, message, okText, cancelText;
};

OverwriteQuestion makeOverwriteQuestion (const juce::File& target, bool english);
} // namespace torvel
