// The theme editor in its window beside the plug-in's editor: placement,
// title, the background that follows the panel, replacing and closing the
// window, the live picker (also worked by hand: it stays open while in use,
// after a pause too, closes on a press outside it or Escape, and goes with
// the theme editor) and the message shown when a theme cannot be saved.

#include "BuiltInThemes.h"
#include "EditorFixture.h"
#include "ThemeMenu.h"
#include "ThemePalette.h"
#include "ThemeTestFixture.h"
#include "XTestInput.h"
#include "XWindowObserver.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace torvel::test
{
namespace
{
using Rect = juce::Rectangle<int>;

TEST (ThemeWindowPlacement, BesideTheEditorOnItsScreen)
{
    const Rect screen (0, 0, 1920, 1040);
    const struct { const char* name; Rect editor, screen; int width, height; Rect expected; } cases[] {
        { "room on the right", { 100, 100, 520, 600 }, screen, 460, 320, { 628, 380, 460, 320 } },
        { "room on the left only", { 1400, 100, 520, 600 }, screen, 460, 320, { 932, 380, 460, 320 } },
        { "no room on either side", { 200, 100, 1520, 800 }, screen, 460, 320, { 1250, 570, 460, 320 } },
        { "corner, pushed inside", { 0, 0, 300, 200 }, { 0, 0, 700, 500 }, 460, 320, { 0, 0, 460, 320 } },
        { "screen smaller than the window", { 10, 10, 200, 150 }, { 0, 0, 400, 300 }, 460, 320, { 0, 0, 400, 300 } },
        { "screen with an offset", { 1950, 300, 520, 600 }, { 1920, 0, 1280, 1000 }, 460, 320, { 2478, 580, 460, 320 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fam::VentanaTema::placementFor (c.editor, c.screen, c.width, c.height), c.expected) << c.name;
}

//==============================================================================
class ThemeWindow : public ThemeTestWithEditor
{
protected:
    void SetUp() override
    {
        editor->setTopLeftPosition (60, 60);
        ASSERT_TRUE (showOnDesktop (*editor));
    }

    // Opens the theme editor as the theme menu's item does.
    void openFromMenu()
    {
        content.handleThemeMenuResult (ThemeMenuId::newThemeItem, {});
        ASSERT_NE (content.themeDialog, nullptr);
        ASSERT_NE (content.themeEditor, nullptr);
    }

};

TEST_F (ThemeWindow, OpensBesideTheEditorNamedAfterThePlugIn)
{
    openFromMenu();
    auto& window = *content.themeDialog;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.isShowing(); }));

    EXPECT_EQ (window.getName(), "Torvel");
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_FALSE (window.isResizable());
    EXPECT_EQ (window.getContentComponent(), content.themeEditor.get());
    EXPECT_EQ (content.themeEditor->getBounds(), Rect (0, 0, 460, 320));
    EXPECT_FALSE (content.themeEditor->isNarrow());

    const auto editorBounds = editor->getScreenBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editorBounds);
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (window.getBounds(), fam::VentanaTema::placementFor (editorBounds, display->userArea, 460, 320));

    juce::Component loose;
    EXPECT_EQ (fam::VentanaTema::titleFor (loose), "Pelvandrisco");
}

TEST_F (ThemeWindow, TheBackgroundFollowsThePanelAtTheNextSampling)
{
    openFromMenu();
    auto& window = *content.themeDialog;
    const auto background = [&] { return window.findColour (juce::ResizableWindow::backgroundColourId); };

    // Sampled once before the window showed.
    EXPECT_EQ (background(), ThemePalette::panel);
    EXPECT_TRUE (window.isOpaque());

    content.themeEditor->setRoleColour (1, juce::Colour (0xff304050));
    EXPECT_NE (background(), juce::Colour (0xff304050));

    window.timerCallback();
    EXPECT_EQ (background(), juce::Colour (0xff304050));
}

TEST (ThemeWindowBackground, ATransparentContentLeavesItBlack)
{
    juce::Component anchor, transparent;
    fam::VentanaTema window (transparent, anchor, {}, 200, 100);
    window.timerCallback();
    EXPECT_EQ (window.findColour (juce::ResizableWindow::backgroundColourId), juce::Colours::black);
}

TEST_F (ThemeWindow, OpeningTwiceLeavesOneWindowWithTheLiveColours)
{
    openFromMenu();
    content.themeEditor->setRoleColour (3, juce::Colour (0xff119955));

    openFromMenu();

    EXPECT_EQ (findDesktopWindows<fam::VentanaTema>().size(), 1u);
    EXPECT_EQ (content.themeDialog->getContentComponent(), content.themeEditor.get());
    EXPECT_EQ (content.themeEditor->colours.colours[3], juce::Colour (0xff119955));
    EXPECT_EQ (content.themeEditor->swatches[3].colour, 0xff119955u);
}

TEST_F (ThemeWindow, TheCloseButtonCancels)
{
    applyFamilyTheme (2);
    content.refreshTheme();
    const auto persisted = ThemePalette::snapshot();
    const auto settings = settingsText();
    openFromMenu();
    content.themeEditor->setRoleColour (0, juce::Colours::white);
    ASSERT_TRUE (contentFollowsTheTheme());
    ASSERT_NE (ThemePalette::snapshot(), persisted);

    content.themeDialog->closeButtonPressed();

    EXPECT_EQ (content.themeDialog, nullptr);
    EXPECT_EQ (content.themeEditor, nullptr);
    EXPECT_EQ (ThemePalette::snapshot(), persisted);
    EXPECT_EQ (settingsText(), settings);
    EXPECT_TRUE (contentFollowsTheTheme());
    EXPECT_TRUE (findDesktopWindows<fam::VentanaTema>().empty());
}

TEST_F (ThemeWindow, SavingClosesTheWindow)
{
    openFromMenu();
    content.themeEditor->nameEditor.setText ("Harbour", false);

    EXPECT_TRUE (content.themeEditor->save());

    EXPECT_EQ (content.themeDialog, nullptr);
    EXPECT_EQ (content.themeEditor, nullptr);
    EXPECT_EQ (currentThemeKey(), "Harbour.pvtema");
    EXPECT_TRUE (contentFollowsTheTheme());
}

TEST_F (ThemeWindow, AFailedSaveShowsWhyInTheInterfaceLanguageAndChangesNothing)
{
    const ScopedInterfaceLanguage spanish (false);
    openFromMenu();
    content.themeEditor->setRoleColour (3, juce::Colour (0xff119955));
    // The themes folder's place is taken by a regular file.
    themesFolder().getParentDirectory().createDirectory();
    ASSERT_TRUE (themesFolder().replaceWithText ("not a folder"));
    const auto serial = ThemePalette::getSerial();
    const auto settings = settingsText();

    EXPECT_FALSE (content.themeEditor->save());

    ASSERT_TRUE (runMessageLoopUntil ([] {
        return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()) != nullptr;
    }));
    auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    EXPECT_EQ (box->getName(), "Tema");
    auto* message = findDescendant<juce::Label> (*box);
    ASSERT_NE (message, nullptr);
    EXPECT_TRUE (message->getText().contains ("No se pudo guardar el tema.")) << message->getText();
    EXPECT_EQ (box->getNumButtons(), 1);

    EXPECT_NE (content.themeDialog, nullptr);
    EXPECT_NE (content.themeEditor, nullptr);
    EXPECT_EQ (ThemePalette::acento, juce::Colour (0xff119955));
    EXPECT_EQ (currentThemeKey(), "");
    EXPECT_EQ (ThemePalette::getSerial(), serial);
    EXPECT_EQ (settingsText(), settings);
    EXPECT_TRUE (themesFolder().existsAsFile());

    box->exitModalState (0);
    EXPECT_TRUE (runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}

TEST_F (ThemeWindow, ThePickerEditsLiveFromACallOutBox)
{
    openFromMenu();
    const auto serial = ThemePalette::getSerial();
    content.themeEditor->openPicker (1);

    ASSERT_TRUE (runMessageLoopUntil ([] { return ! findDesktopWindows<juce::CallOutBox>().empty(); }));
    auto* box = findDesktopWindows<juce::CallOutBox>().front();
    auto* picker = findDescendant<LivePicker> (*box);
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getCurrentColour(), ThemePalette::panel);
    EXPECT_EQ (picker->getBounds().getWidth(), LivePicker::width);

    picker->setCurrentColour (juce::Colour (0x40abcdef), juce::sendNotification);

    EXPECT_TRUE (runMessageLoopUntil ([] { return ThemePalette::panel == juce::Colour (0xffabcdef); }));
    EXPECT_EQ (content.themeEditor->swatches[1].colour, 0xffabcdefu);
    EXPECT_EQ (ThemePalette::getSerial(), serial);
    EXPECT_TRUE (contentFollowsTheTheme());

    box->dismiss();
    EXPECT_TRUE (runMessageLoopUntil ([] { return findDesktopWindows<juce::CallOutBox>().empty(); }));
}

TEST_F (ThemeWindow, ThePickerIgnoresAnInputAttemptWithNoPress)
{
    // What JUCE does on Linux when the window manager answers a window that
    // has set its bounds afresh: it hands the open box an input attempt.
    openFromMenu();
    content.themeEditor->openPicker (1);
    ASSERT_TRUE (runMessageLoopUntil ([] { return ! findDesktopWindows<juce::CallOutBox>().empty(); }));
    juce::Component::SafePointer<juce::CallOutBox> box (findDesktopWindows<juce::CallOutBox>().front());
    ASSERT_FALSE (juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown());

    box->inputAttemptWhenModal();
    runMessageLoopUntil ([] { return false; }, 300);

    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isShowing());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), box.getComponent());
}

//==============================================================================
// The picker worked by hand: presses, drags and keys come from the X server,
// so the window manager sees them and the focus moves as it does for a
// person.
class ThemePickerByHand : public ThemeWindow
{
protected:
    void SetUp() override
    {
        ThemeWindow::SetUp();
        ASSERT_TRUE (hand.isAvailable());
        openFromMenu();
        for (juce::Component* window : { (juce::Component*) content.themeDialog.get(), (juce::Component*) &*editor })
            ASSERT_TRUE (runMessageLoopUntil ([&] { return window->isShowing() && hand.isFramed (*window); }));
    }

    // The picker's call-out box while it is on screen, else null.
    static juce::CallOutBox* shownBox()
    {
        for (auto* box : findDesktopWindows<juce::CallOutBox>())
            if (box->isShowing())
                return box;
        return nullptr;
    }

    // Clicks a role's swatch and waits for its picker to show and take the
    // keyboard focus, as it does when it opens. On a loaded machine the
    // window manager may still be moving the window: the click is repeated,
    // aimed afresh.
    juce::CallOutBox* clickSwatch (int role)
    {
        auto& swatch = content.themeEditor->swatches[(size_t) role];
        retryUntil ([&] { hand.clickOn (swatch, swatch.getLocalBounds().getCentre()); },
                    [] { return shownBox() != nullptr; }, 2000);

        auto* box = shownBox();
        if (box != nullptr)
        {
            EXPECT_TRUE (runMessageLoopUntil ([&] { return box->getPeer() != nullptr && box->getPeer()->isFocused(); }));
        }
        return box;
    }

    // The selector's saturation and brightness area: the part with the
    // crosshair.
    static juce::Component* colourArea (juce::CallOutBox& box)
    {
        if (auto* picker = findDescendant<LivePicker> (box))
            for (auto* child : picker->getChildren())
                if (child->getMouseCursor() == juce::MouseCursor::CrosshairCursor)
                    return child;
        return nullptr;
    }

    // The hexadecimal value at the top, not a slider's value box.
    static juce::Label* hexBox (juce::CallOutBox& box)
    {
        if (auto* picker = findDescendant<LivePicker> (box))
            for (auto* child : picker->getChildren())
                if (dynamic_cast<juce::Slider*> (child) == nullptr)
                    if (auto* label = findDescendant<juce::Label> (*child))
                        return label;
        return nullptr;
    }

    // Presses at the first point of the target, moves through the others
    // one at a time, each time until the live colour moves, rests for half
    // a second as a hand does before it lets go, and releases. Returns every
    // value the live colour took. When the box closes under the hand, the
    // hand stops there and lets go.
    std::set<juce::uint32> dragThrough (juce::Component& target, const std::vector<juce::Point<int>>& points,
                                        const std::function<void()>& afterThePress = {})
    {
        const auto live = [] { return ThemePalette::panel.getARGB(); };
        std::set<juce::uint32> seen;
        const juce::Component::SafePointer<juce::Component> stillThere (&target);

        hand.moveTo (target, points.front());
        hand.press();
        runMessageLoopUntil ([&] { return stillThere == nullptr || target.isMouseButtonDown(); });
        if (afterThePress)
            afterThePress();
        seen.insert (live());

        for (size_t i = 1; i < points.size() && stillThere != nullptr; ++i)
        {
            const auto before = live();
            hand.moveTo (target, points[i]);
            runMessageLoopUntil ([&] { return stillThere == nullptr || live() != before; });
            seen.insert (live());
        }

        waitHalfASecond();
        hand.release();
        return seen;
    }

    static bool noBoxLeft()
    {
        return runMessageLoopUntil ([] { return findDesktopWindows<juce::CallOutBox>().empty(); });
    }

    static void waitHalfASecond()
    {
        runMessageLoopUntil ([] { return false; }, 500);
    }

    // A user's pause, long enough for every window of this process to
    // drop its backing image (JUCE does after 3 s without painting): the
    // next paint of each then sets its bounds afresh and the window manager
    // answers with a configure event, which JUCE hands to the open box as
    // an input attempt. `meanwhile` runs once, 3.5 s in.
    static void pauseAsAUserDoes (const std::function<void()>& meanwhile = {})
    {
        runMessageLoopUntil ([] { return false; }, 3500);
        if (meanwhile)
            meanwhile();
        runMessageLoopUntil ([] { return false; }, 700);
    }

    // Opens the panel colour's picker, pauses, then presses in the colour
    // area, rests, drags down its diagonal in three steps and lets go: the
    // box must still be there after the release, and the live colour must
    // have followed every step.
    void pressAfterAPause (const std::function<void()>& duringThePause = {})
    {
        auto* box = clickSwatch (1);
        ASSERT_NE (box, nullptr);
        juce::Component::SafePointer<juce::CallOutBox> watched (box);
        auto* area = colourArea (*box);
        ASSERT_NE (area, nullptr);

        pauseAsAUserDoes (duringThePause);
        ASSERT_TRUE (watched != nullptr && shownBox() == watched.getComponent()) << "the picker closed during the pause";

        std::vector<juce::Point<int>> diagonal;
        for (int step = 0; step <= 3; ++step)
            diagonal.push_back (area->getLocalBounds().getRelativePoint (0.25f + 0.2f * (float) step, 0.25f + 0.2f * (float) step));
        const auto colours = dragThrough (*area, diagonal, [] { waitHalfASecond(); });
        EXPECT_EQ (colours.size(), diagonal.size()) << "the live colour did not follow every step of the drag";

        waitHalfASecond();
        ASSERT_TRUE (watched != nullptr && shownBox() == watched.getComponent()) << "the picker closed after the press";
        EXPECT_EQ (content.themeEditor->swatches[1].colour, ThemePalette::panel.getARGB());
    }

    XTestInput hand;
};

TEST_F (ThemePickerByHand, StaysOpenWhileTheUserWorksInItAndAClickOutsideClosesIt)
{
    auto* box = clickSwatch (1);
    ASSERT_NE (box, nullptr);
    juce::Component::SafePointer<juce::CallOutBox> watched (box);
    auto* area = colourArea (*box);
    ASSERT_NE (area, nullptr);
    waitHalfASecond();
    ASSERT_NE (watched, nullptr) << "the picker closed on its own";

    // Down the diagonal of the colour area in four steps; just after the
    // press the keyboard focus goes to another client's window, as a host
    // or a window manager may move it.
    std::vector<juce::Point<int>> diagonal;
    for (int step = 0; step <= 4; ++step)
        diagonal.push_back (area->getLocalBounds().getRelativePoint (0.2f + 0.15f * (float) step, 0.2f + 0.15f * (float) step));
    bool focusMoved = false;
    const auto colours = dragThrough (*area, diagonal, [&] { focusMoved = hand.giveFocusAway(); });
    EXPECT_TRUE (focusMoved);
    EXPECT_EQ (colours.size(), diagonal.size()) << "the live colour did not follow every step of the drag";
    ASSERT_NE (watched, nullptr) << "the picker closed during the drag";

    // Red from low to high on its slider, in three steps.
    auto* red = findDescendant<juce::Slider> (*box);
    ASSERT_NE (red, nullptr);
    std::vector<juce::Point<int>> along;
    for (const double value : { 20.0, 100.0, 180.0, 240.0 })
        along.push_back ({ (int) red->getPositionOfValue (value), red->getHeight() / 2 });
    EXPECT_EQ (dragThrough (*red, along).size(), along.size()) << "the live colour did not follow the slider";
    ASSERT_NE (watched, nullptr) << "the picker closed during the slider drag";

    // A value typed into the hexadecimal box.
    auto* hex = hexBox (*box);
    ASSERT_NE (hex, nullptr);
    hand.clickOn (*hex, hex->getLocalBounds().getCentre());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return hex->isBeingEdited(); }));
    for (const unsigned long key : { 0x31ul, 0x32ul, 0x33ul, 0x34ul, 0x35ul, 0x36ul, 0xff0dul }) // "123456", Return
        hand.typeKey (key);
    EXPECT_TRUE (runMessageLoopUntil ([] { return ThemePalette::panel == juce::Colour (0xff123456); }));

    waitHalfASecond();
    EXPECT_NE (shownBox(), nullptr) << "the picker closed while in use";
    EXPECT_EQ (content.themeEditor->swatches[1].colour, 0xff123456u);

    // A click on the plug-in's editor, well away from the box.
    const juce::Point<int> outside (30, 30);
    ASSERT_FALSE (box->getScreenBounds().contains (editor->localPointToGlobal (outside)));
    hand.clickOn (*editor, outside);
    EXPECT_TRUE (noBoxLeft());
    EXPECT_NE (content.themeDialog, nullptr);
}

TEST_F (ThemePickerByHand, EscapeClosesItAndTheNextSwatchClickOpensItAgain)
{
    ASSERT_NE (clickSwatch (3), nullptr);
    // In its first 200 ms the box ignores Escape while the pointer is still
    // on the swatch that opened it.
    waitHalfASecond();

    hand.typeKey (0xff1b); // Escape
    EXPECT_TRUE (noBoxLeft());

    ASSERT_NE (clickSwatch (3), nullptr);
    waitHalfASecond();
    EXPECT_NE (shownBox(), nullptr);
}

TEST_F (ThemePickerByHand, StaysOpenAtAPressAfterAPauseAndAClickOutsideStillClosesIt)
{
    pressAfterAPause();
    if (HasFatalFailure())
        return;

    const juce::Point<int> outside (30, 30);
    ASSERT_FALSE (shownBox()->getScreenBounds().contains (editor->localPointToGlobal (outside)));
    hand.clickOn (*editor, outside);
    EXPECT_TRUE (noBoxLeft());
}

TEST_F (ThemePickerByHand, StaysOpenWhenTheThemeWindowRepaintsDuringThePause)
{
    // The theme window's repaint after 3.5 s idle makes the window manager
    // answer while no button is down.
    pressAfterAPause ([this] { content.themeDialog->repaint(); });
}

TEST_F (ThemePickerByHand, DraggingTheThemeWindowByItsTitleBarClosesIt)
{
    // A swatch of the right-hand column: its box leaves the left of the
    // title bar free.
    auto* box = clickSwatch (4);
    ASSERT_NE (box, nullptr);
    waitHalfASecond();

    // A press on the title bar reaches the window manager only: the title
    // bar is its own. Well clear of the box: the window manager's frame may
    // have moved the window a little since JUCE last heard where it is.
    auto& window = *content.themeDialog;
    const auto frame = window.getPeer()->getFrameSizeIfPresent();
    ASSERT_TRUE (frame && frame->getTop() > 0);
    const juce::Point<int> onTitleBar (window.getWidth() / 4, -frame->getTop() / 2);
    ASSERT_FALSE (box->getScreenBounds().expanded (30).contains (window.localPointToGlobal (onTitleBar)));

    const auto start = window.getScreenPosition();
    hand.moveTo (window, onTitleBar);
    hand.press();
    for (int step = 1; step <= 4; ++step)
    {
        hand.moveTo (window, onTitleBar + juce::Point<int> (10 * step, 10 * step));
        runMessageLoopUntil ([] { return false; }, 100);
    }
    hand.release();

    EXPECT_TRUE (noBoxLeft());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return window.getScreenPosition() != start; }))
        << "the window did not move: the press missed its title bar";
}

TEST_F (ThemeWindow, ThePickerGoesWithTheThemeEditor)
{
    openFromMenu();
    content.themeEditor->openPicker (0);
    ASSERT_TRUE (runMessageLoopUntil ([] { return ! findDesktopWindows<juce::CallOutBox>().empty(); }));

    content.themeDialog->closeButtonPressed();

    EXPECT_EQ (content.themeEditor, nullptr);
    EXPECT_TRUE (findDesktopWindows<juce::CallOutBox>().empty());
    runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_TRUE (findDesktopWindows<juce::CallOutBox>().empty());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (ThemeWindow, TheMenuShowsInTheThemesColoursAndItsChoiceArrives)
{
    content.showThemeMenu();
    ASSERT_TRUE (runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    auto* menu = juce::Component::getCurrentlyModalComponent();
    EXPECT_EQ (content.themeMenuWindow.getComponent(), menu);
    // The theme's look-and-feel, but not the editor's own: the menu can
    // outlive the editor by a moment.
    EXPECT_NE (dynamic_cast<TorvelLookAndFeel*> (&menu->getLookAndFeel()), nullptr);
    EXPECT_NE (&menu->getLookAndFeel(), &content.lnf);
    EXPECT_EQ (menu->findColour (juce::PopupMenu::backgroundColourId), ThemePalette::panel);

    // As if the user chose the Ice theme.
    menu->exitModalState (252);

    EXPECT_TRUE (runMessageLoopUntil ([] { return currentThemeKey() == "familia:hielo"; }));
    EXPECT_TRUE (contentFollowsTheTheme());
}

TEST_F (ThemeWindow, TheAboutBoxThemesButtonOpensTheMenuAtTheTitlePlate)
{
    // As a hand finds them: the editor with the keyboard focus, where the
    // window manager put it (the menu is placed from where JUCE has the
    // editor, and JUCE closes a menu when a window with a title bar moves),
    // then the box on screen with the focus. A menu closes at once while no
    // window of this process has the focus: the box takes it from the
    // editor, and the window manager gives it back when the box goes.
    ASSERT_TRUE (showAsFocusedWindow (*editor));
    XWindowObserver server;
    XTestInput hand;
    ASSERT_TRUE (server.waitUntilPlaced (*editor, hand));
    content.showAboutBox();
    ASSERT_NE (content.aboutBox, nullptr);
    ASSERT_TRUE (runMessageLoopUntil ([&] {
        auto* peer = content.aboutBox->getPeer();
        return peer != nullptr && peer->isFocused();
    }));

    content.aboutBox->exitModalState (5);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return content.themeMenuWindow != nullptr; }));
    EXPECT_EQ (content.aboutBox, nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), content.themeMenuWindow.getComponent());
    // Under the title plate.
    const auto title = content.titleButton.getScreenBounds();
    const auto menu = content.themeMenuWindow->getScreenBounds();
    EXPECT_GE (menu.getY(), title.getBottom() - 1);
    EXPECT_LT (std::abs (menu.getX() - title.getX()), title.getWidth());
}

TEST_F (ThemeWindow, TheLanguageButtonRetitlesAnOpenThemeEditor)
{
    openFromMenu();
    ASSERT_EQ (content.themeEditor->saveButton.getButtonText(), "SAVE");
    const ScopedInterfaceLanguage restoredAfterwards (true);
    const auto settingsFile = SettingsStore::getSettingsFile ("Torvel");
    const auto settings = settingsText();

    content.langButton.onClick();

    EXPECT_EQ (content.themeEditor->saveButton.getButtonText(), "GUARDAR");

    // The click stored the language: later tests start from the default again.
    settingsFile.replaceWithText (settings);
}
} // namespace
} // namespace torvel::test
