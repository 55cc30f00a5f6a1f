// The presets menu, the save dialog and the about box on screen: what they
// show, and what their buttons and keys do.

#include "AboutBox.h"
#include "PopupWindowFixture.h"
#include "PresetsMenu.h"
#include "TorvelLookAndFeel.h"
#include "XTestInput.h"

#include <limits>

namespace torvel::test
{
namespace
{
using PresetsPopups = EditorPopups;
using AboutBoxWindow = EditorPopups;

// The "output" value a preset file holds; NaN when it holds none.
double outputIn (const juce::File& preset)
{
    const auto xml = juce::parseXML (preset);
    const auto* param = xml != nullptr ? xml->getChildByAttribute ("id", "output") : nullptr;
    return param != nullptr ? param->getDoubleAttribute ("value") : std::numeric_limits<double>::quiet_NaN();
}
} // namespace

TEST_F (PresetsPopups, ButtonOpensTheMenuInTheThemeAndDismissingItChangesNothing)
{
    ASSERT_TRUE (showEditor (true));
    processor.apvts.copyState();
    processor.undoManager.clearUndoHistory();

    content.presetsButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));

    // Drawn with a look-and-feel of the plug-in's own, not the content's:
    // the content may go while the menu is still up.
    auto* menuWindow = juce::Component::getCurrentlyModalComponent();
    EXPECT_NE (dynamic_cast<TorvelLookAndFeel*> (&menuWindow->getLookAndFeel()), nullptr);
    EXPECT_NE (&menuWindow->getLookAndFeel(), &content.lnf);

    // Closed with no choice, here or by the menu itself should the window
    // manager take the focus away.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (noModalLeft());
    runMessageLoopUntil ([] { return false; }, 100);

    EXPECT_EQ (content.presetChooser, nullptr);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (PresetsPopups, SaveDialogProposesThePresetNameCleanedInsideTheFolder)
{
    ASSERT_TRUE (showEditor());
    for (const auto& [presetName, proposed] : { std::pair { "../../Escape", "....Escape.tpreset" },
                                                std::pair { "", "Preset.tpreset" },
                                                std::pair { "My.Drums", "My.Drums.tpreset" } })
    {
        SCOPED_TRACE (presetName);
        processor.apvts.state.setProperty ("presetName", presetName, nullptr);
        content.handlePresetsMenuResult (saveItem, {}, folder);

        auto* browser = waitForSaveDialog();
        ASSERT_NE (browser, nullptr);
        EXPECT_TRUE (folder.isDirectory());
        EXPECT_EQ (modal<juce::FileChooserDialogBox>()->getName(), "Save preset");
        EXPECT_EQ (browser->getSelectedFile (0), folder.getChildFile (proposed));

        finishSaveDialog ({}, 0);
        ASSERT_TRUE (noModalLeft());
    }

    // Cancelled every time: nothing was written.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (PresetsPopups, SavesUnderThePresetExtension)
{
    ASSERT_TRUE (showEditor());
    setPlain (processor, "output", 2.0f);
    content.handlePresetsMenuResult (saveItem, {}, folder);
    ASSERT_NE (waitForSaveDialog(), nullptr);
    finishSaveDialog ("Bass.xml");
    ASSERT_TRUE (noModalLeft());

    ASSERT_TRUE (runMessageLoopUntil ([&] { return folder.getChildFile ("Bass.tpreset").existsAsFile(); }));
    EXPECT_DOUBLE_EQ (outputIn (folder.getChildFile ("Bass.tpreset")), 2.0);
    EXPECT_FALSE (folder.getChildFile ("Bass.xml").exists());
    EXPECT_EQ (processor.getPresetName(), "Bass");
}

TEST_F (PresetsPopups, AsksBeforeReplacingAFileTheDialogDidNotName)
{
    ASSERT_TRUE (showEditor());
    ScopedInterfaceLanguage english (true);
    const auto vocals = folder.getChildFile ("Vocals.tpreset");
    setPlain (processor, "output", 1.0f);
    ASSERT_TRUE (processor.savePresetFile (vocals));
    setPlain (processor, "output", 5.0f);
    processor.apvts.state.setProperty ("presetName", "Other", nullptr);

    for (const auto& [answer, written] : { std::pair { "Cancel", 1.0 }, std::pair { "OK", 5.0 } })
    {
        SCOPED_TRACE (answer);
        content.handlePresetsMenuResult (saveItem, {}, folder);
        ASSERT_NE (waitForSaveDialog(), nullptr);
        finishSaveDialog ("Vocals");

        ASSERT_TRUE (runMessageLoopUntil ([&] { return modal<juce::AlertWindow>() == content.presetOverwriteBox.get()
                                                        && content.presetOverwriteBox != nullptr; }));
        auto& box = *content.presetOverwriteBox;
        EXPECT_TRUE (box.getDescription().contains ("Vocals.tpreset"));
        EXPECT_DOUBLE_EQ (outputIn (vocals), 1.0);

        auto* button = buttonNamed (box, answer);
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return content.presetOverwriteBox == nullptr; }));
        EXPECT_DOUBLE_EQ (outputIn (vocals), written);
    }

    EXPECT_EQ (processor.getPresetName(), "Vocals");
}

//==============================================================================
TEST (AboutBoxText, NamesTheProductItsMakerAndThePresetsFolder)
{
    const juce::File folder ("/home/someone/Documents/Pelvandrisco/Torvel/Presets");

    EXPECT_EQ (makeAboutMessage (folder, true),
               juce::String::fromUTF8 ("Torvel 1.5.1  \xc2\xb7  Pelvandrisco\n\n"
                                       "Channel strip: filters, console EQ, gate, transients and compressor.\n\n"
                                       "User presets in:\n"
                                       "/home/someone/Documents/Pelvandrisco/Torvel/Presets"));
    EXPECT_EQ (makeAboutMessage (folder, false),
               juce::String::fromUTF8 ("Torvel 1.5.1  \xc2\xb7  Pelvandrisco\n\n"
                                       "Channel strip: filtros, EQ de consola, gate, transitorios y compresor.\n\n"
                                       "Presets de usuario en:\n"
                                       "/home/someone/Documents/Pelvandrisco/Torvel/Presets"));
}

TEST_F (AboutBoxWindow, TitlePlateOpensItWithTheMessageAndTwoButtons)
{
    ASSERT_TRUE (showEditor());
    for (const bool english : { true, false })
    {
        SCOPED_TRACE (english ? "English" : "Spanish");
        ScopedInterfaceLanguage language (english);

        content.titleButton.triggerClick();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return content.aboutBox != nullptr && content.aboutBox->isShowing(); }));
        auto& box = *content.aboutBox;

        EXPECT_EQ (box.getName(), "Torvel");
        EXPECT_EQ (box.getDescription(), "Torvel. " + makeAboutMessage (TorvelAudioProcessor::getPresetsFolder(), english));
        EXPECT_EQ (box.getAlertType(), juce::MessageBoxIconType::NoIcon);
        EXPECT_EQ (&box.getLookAndFeel(), &content.lnf);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &box);

        const auto buttons = buttonsOf (box);
        ASSERT_EQ (buttons.size(), 2u);
        EXPECT_EQ (buttons[0]->getButtonText(), english ? "Themes" : "Temas");
        EXPECT_EQ (buttons[0]->getCommandID(), themesResult);
        EXPECT_EQ (buttons[1]->getButtonText(), english ? "Close" : "Cerrar");
        EXPECT_EQ (buttons[1]->getCommandID(), closeResult);
        EXPECT_TRUE (buttons[1]->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));

        buttons[1]->triggerClick();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return content.aboutBox == nullptr; }));
    }

    EXPECT_FALSE (themeMenuShows());
}

TEST_F (AboutBoxWindow, EscapeClosesItWithoutTheThemeMenu)
{
    ASSERT_TRUE (showEditor (true));
    content.showAboutBox();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.aboutBox->isShowing(); }));

    // As the window system delivers it.
    auto* peer = content.aboutBox->getPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.aboutBox == nullptr; }));
    EXPECT_TRUE (noModalLeft());
    EXPECT_FALSE (themeMenuShows());
}

TEST_F (AboutBoxWindow, ThemesClosesItAndOpensTheThemeMenu)
{
    ASSERT_TRUE (showEditor (true));

    // Painted, as an editor is long before its title plate is clicked:
    // JUCE's first paint of a window sends its bounds and size hints to the
    // window system again, and the window manager's answer, a configure
    // event, closes a menu of a title-barred window that is open by then.
    editor->repaint();
    editor->getPeer()->performAnyPendingRepaintsNow();
    ScopedInterfaceLanguage english (true);
    content.showAboutBox();

    // Pressed once the box is on screen with the keyboard focus, as a hand
    // finds it: the box takes the focus from the editor, and a menu closes
    // at once while no window of this process has it.
    ASSERT_TRUE (runMessageLoopUntil ([&] {
        auto* peer = content.aboutBox->getPeer();
        return content.aboutBox->isShowing() && peer != nullptr && peer->isFocused();
    }));

    // Clicked by hand: JUCE handles all it has heard from the window system
    // before the click.
    XTestInput hand;
    auto* themes = buttonNamed (*content.aboutBox, "Themes");
    hand.clickOn (*themes, themes->getLocalBounds().getCentre());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.aboutBox == nullptr; }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return themeMenuShows(); }));

    // And stays: not a menu that flashes up and closes again.
    runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_TRUE (themeMenuShows());

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (noModalLeft());
}

// A menu closes at once while JUCE holds that no window of this process has
// the keyboard focus. The box took it from the editor and goes when Themes
// is pressed; JUCE may have heard of the editor's loss and not of the box's
// gain, and the window system hands the focus back to the editor when it
// likes. Here JUCE has heard that the focus went to another program's
// window as Themes closes the box: the menu opens once the focus is back on
// the editor, and stays.
TEST_F (AboutBoxWindow, ThemesOpensTheMenuOnceTheFocusIsBack)
{
    ASSERT_TRUE (showEditor (true));
    XTestInput hand;
    ASSERT_TRUE (retryUntil (
        [&] {
            hand.giveFocusTo (*editor);
            runMessageLoopUntil ([] { return false; }, 100); // JUCE hears it has the focus
            hand.giveFocusAway();
        },
        [] { return ! juce::Process::isForegroundProcess(); }, 500));

    content.handleAboutBoxResult (themesResult);

    // Handed back a moment later: a menu that opened at once has looked for
    // the focus by then (every 50 ms) and closed.
    runMessageLoopUntil ([] { return false; }, 200);
    ASSERT_TRUE (hand.giveFocusTo (*editor));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return themeMenuShows(); }));

    runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_TRUE (themeMenuShows());

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (noModalLeft());
}

TEST_F (AboutBoxWindow, OpeningItAgainReplacesTheOpenBox)
{
    ASSERT_TRUE (showEditor());
    content.showAboutBox();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.aboutBox->isShowing(); }));
    content.showAboutBox();

    // The replaced box reports its way out; that must not close the new one.
    runMessageLoopUntil ([] { return false; }, 300);
    ASSERT_NE (content.aboutBox, nullptr);
    EXPECT_TRUE (content.aboutBox->isShowing());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), content.aboutBox.get());

    content.handleAboutBoxResult (closeResult);
    EXPECT_EQ (content.aboutBox, nullptr);
    EXPECT_FALSE (themeMenuShows());
}
} // namespace torvel::test
