// Closing the editor while one of its pop-ups is open: the pop-up goes
// with it or on its own, and whatever it reports afterwards reaches nothing
// of the editor. The sanitizer pass runs these.

#include "PopupWindowFixture.h"
#include "PresetsMenu.h"

namespace torvel::test
{
namespace
{
using ClosingEditor = EditorPopups;
} // namespace

TEST_F (ClosingEditor, WithTheAboutBoxOpen)
{
    ASSERT_TRUE (showEditor());
    content.titleButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.aboutBox != nullptr && content.aboutBox->isShowing(); }));

    editor.close();
    EXPECT_TRUE (noModalLeft());
    // No late "Themes" either: nothing modal appears afterwards.
    runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (ClosingEditor, WithThePresetsMenuOpen)
{
    ASSERT_TRUE (showEditor (true));
    setPlain (processor, "output", -3.0f);
    content.presetsButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));

    // The menu closes with the editor and reports 0 to a content that is gone.
    editor.close();
    EXPECT_TRUE (noModalLeft());
    runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_FLOAT_EQ (plainValue (processor, "output"), -3.0f);
}

TEST_F (ClosingEditor, WithTheSaveDialogOpen)
{
    ASSERT_TRUE (showEditor());
    content.handlePresetsMenuResult (saveItem, {}, folder);
    ASSERT_NE (waitForSaveDialog(), nullptr);

    editor.close();
    EXPECT_TRUE (noModalLeft());
    runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (ClosingEditor, WithTheReplaceQuestionOpen)
{
    ASSERT_TRUE (showEditor());
    const auto vocals = folder.getChildFile ("Vocals.tpreset");
    ASSERT_TRUE (processor.savePresetFile (vocals));
    const auto before = vocals.loadFileAsString();
    setPlain (processor, "output", 5.0f);

    content.handlePresetsMenuResult (saveItem, {}, folder);
    ASSERT_NE (waitForSaveDialog(), nullptr);
    finishSaveDialog ("Vocals");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.presetOverwriteBox != nullptr; }));

    editor.close();
    EXPECT_TRUE (noModalLeft());
    runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_EQ (vocals.loadFileAsString(), before);
}
} // namespace torvel::test
