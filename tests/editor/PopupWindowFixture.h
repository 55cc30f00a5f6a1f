#pragma once

// An editor on screen with a presets folder of its own, for the tests of
// its pop-ups: the presets menu, the save dialog, the question before a
// file is replaced, and the about box.

#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "ProcessorTestHelpers.h"
#include "TorvelContent.h"

#include <gtest/gtest.h>

namespace torvel::test
{
// The text buttons directly inside a box, in the order they were added.
inline std::vector<juce::TextButton*> buttonsOf (juce::Component& box)
{
    return childrenOfType<juce::TextButton> (box);
}

inline juce::TextButton* buttonNamed (juce::Component& box, const juce::String& text)
{
    for (auto* button : buttonsOf (box))
        if (button->getButtonText() == text)
            return button;

    return nullptr;
}

class EditorPopups : public ::testing::Test
{
protected:
    // Puts the editor on screen. A menu closes at once while no window of
    // this process has the focus, so the menu tests ask for it.
    ::testing::AssertionResult showEditor (bool focused = false)
    {
        editor->setTopLeftPosition (50, 50);
        return focused ? showAsFocusedWindow (*editor) : showOnDesktop (*editor);
    }

    // The modal component, when it is a T.
    template <typename T>
    static T* modal()
    {
        return dynamic_cast<T*> (juce::Component::getCurrentlyModalComponent());
    }

    // The save dialog's file browser, once the dialog shows.
    static juce::FileBrowserComponent* waitForSaveDialog()
    {
        if (! runMessageLoopUntil ([] { return modal<juce::FileChooserDialogBox>() != nullptr; }))
            return nullptr;

        return findDescendant<juce::FileBrowserComponent> (*modal<juce::FileChooserDialogBox>());
    }

    // Types `name` into the open save dialog and presses its save button
    // (0 for its cancel button).
    static void finishSaveDialog (const juce::String& name, int result = 1)
    {
        auto* dialog = modal<juce::FileChooserDialogBox>();
        ASSERT_NE (dialog, nullptr);
        findDescendant<juce::FileBrowserComponent> (*dialog)->setFileName (name);
        dialog->exitModalState (result);
    }

    // Whether the theme menu shows: the menu window the content opened
    // last for it is the modal one.
    bool themeMenuShows() const
    {
        auto* shown = juce::Component::getCurrentlyModalComponent();
        return shown != nullptr && shown->getName() == "menu" && shown == content.themeMenuWindow.getComponent();
    }

    static bool noModalLeft()
    {
        return runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    }

    ScopedTemporaryFolder sandbox;
    juce::File folder = sandbox.get().getChildFile ("Presets");
    TorvelAudioProcessor processor;
    OpenEditor editor { processor };
    TorvelContent& content = editor.content();
};
} // namespace torvel::test
