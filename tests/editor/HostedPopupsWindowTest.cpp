// The editor embedded in a host's window, as a desktop host shows it: the
// theme menu that the about box's Themes opens answers the keyboard, and
// every pop-up of the editor goes when the host closes the window, the
// editor is hidden or taken off the screen, or the editor goes. The keys
// and clicks go through the X server, so the window manager sees them and
// moves the focus as it does for a person.

#include "CurrentTheme.h"
#include "PopupWindowFixture.h"
#include "XHostWindow.h"
#include "XTestInput.h"

#include <X11/keysym.h>

namespace torvel::test
{
namespace
{
class HostedEditor : public EditorPopups
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (host.isAvailable());
        ASSERT_TRUE (hand.isAvailable());

        // As a host's plug-in view puts the editor into its window.
        editor->addToDesktop (0, host.getHandle());
        editor->setVisible (true);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return editor->isShowing(); }));
    }

    // The editor goes before the window it lies in.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.close();
        applyFactoryTheme();
    }

    // As a user opens it: a click on the title plate, then on Themes once
    // the box shows with the keyboard focus. The first click on a window the
    // window manager has only just framed may go astray: it is repeated.
    ::testing::AssertionResult openThemeMenuFromAboutBox()
    {
        auto& plate = content.titleButton;
        if (! retryUntil ([&] { hand.clickOn (plate, plate.getLocalBounds().getCentre()); },
                          [&] { return content.aboutBox != nullptr; }, 2000))
            return ::testing::AssertionFailure() << "the title plate opened no about box";

        if (! runMessageLoopUntil ([&] {
                auto* peer = content.aboutBox->getPeer();
                return content.aboutBox->isShowing() && peer != nullptr && peer->isFocused();
            }))
            return ::testing::AssertionFailure() << "the about box never got the keyboard focus";

        auto* themes = buttonNamed (*content.aboutBox, english ? "Themes" : "Temas");
        hand.clickOn (*themes, themes->getLocalBounds().getCentre());
        if (! runMessageLoopUntil ([&] { return content.aboutBox == nullptr && themeMenuShows(); }))
            return ::testing::AssertionFailure() << "Themes opened no theme menu";

        // Not a menu that flashes up and closes again.
        runMessageLoopUntil ([] { return false; }, 300);
        if (! themeMenuShows())
            return ::testing::AssertionFailure() << "the theme menu closed by itself";

        return ::testing::AssertionSuccess();
    }

    // Off the menu and the editor, onto the host's own window: the keys
    // must reach the menu through the keyboard focus, not because the
    // window under the pointer takes them when no window has the focus.
    void movePointerOntoTheHostWindow()
    {
        hand.moveTo (*editor, { 500, 800 });
        runMessageLoopUntil ([] { return false; }, 100);
    }

    // Whether the theme menu's window is gone, waiting as long as a busy
    // machine takes: a menu dismissed is deleted a moment later.
    static bool hasGone (const juce::Component::SafePointer<juce::Component>& menu)
    {
        return runMessageLoopUntil ([&] { return menu == nullptr; });
    }

    const bool english = true;
    ScopedInterfaceLanguage language { english };
    XTestInput hand;
    // Wider and taller than the editor, which lies at its top-left.
    XHostWindow host { { 200, 60 }, { 600, 860 } };
};

using HostedThemeMenu = HostedEditor;
using HostedEditorPopups = HostedEditor;
} // namespace

TEST_F (HostedThemeMenu, EscapeClosesItWithoutAChoice)
{
    applyFamilyTheme (1);
    ASSERT_TRUE (openThemeMenuFromAboutBox());
    juce::Component::SafePointer<juce::Component> menu (content.themeMenuWindow);

    movePointerOntoTheHostWindow();
    hand.typeKey (XK_Escape);
    EXPECT_TRUE (hasGone (menu));
    runMessageLoopUntil ([] { return false; }, 100);
    EXPECT_EQ (currentThemeKey(), "familia:brisquel");
}

TEST_F (HostedThemeMenu, DownAndReturnChooseTheFirstTheme)
{
    applyFamilyTheme (1);
    ASSERT_TRUE (openThemeMenuFromAboutBox());
    juce::Component::SafePointer<juce::Component> menu (content.themeMenuWindow);

    // No item is highlighted under the pointer: Down highlights the first
    // one, the factory theme.
    movePointerOntoTheHostWindow();
    hand.typeKey (XK_Down);
    hand.typeKey (XK_Return);
    ASSERT_TRUE (hasGone (menu));
    EXPECT_TRUE (runMessageLoopUntil ([] { return currentThemeKey().isEmpty(); }));
}

//==============================================================================
// However the editor leaves the screen, the theme menu goes with it, and
// nothing is chosen. A host that closes its plug-in window may only unmap
// it and keep the editor, which JUCE hears nothing of.
enum class Closing
{
    hostUnmapsItsWindow,
    editorHidden,
    editorLeavesTheDesktop,
    editorDeleted
};

class HostedThemeMenuClosing : public HostedEditor,
                               public ::testing::WithParamInterface<Closing>
{
protected:
    void close (Closing closing)
    {
        switch (closing)
        {
            case Closing::hostUnmapsItsWindow:
                // From the host's own window, where its close button is.
                movePointerOntoTheHostWindow();
                host.hide();
                break;
            case Closing::editorHidden: editor->setVisible (false); break;
            case Closing::editorLeavesTheDesktop: editor->removeFromDesktop(); break;
            case Closing::editorDeleted: editor.close(); break;
        }
    }
};

TEST_P (HostedThemeMenuClosing, TheMenuGoesAndNothingIsChosen)
{
    applyFamilyTheme (1);
    ASSERT_TRUE (openThemeMenuFromAboutBox());
    juce::Component::SafePointer<juce::Component> menu (content.themeMenuWindow);

    close (GetParam());
    ASSERT_TRUE (hasGone (menu));
    EXPECT_TRUE (noModalLeft());
    runMessageLoopUntil ([] { return false; }, 100);
    EXPECT_EQ (currentThemeKey(), "familia:brisquel");
}

std::string nameOfClosing (const ::testing::TestParamInfo<Closing>& info)
{
    const char* names[] = { "HostUnmapsItsWindow", "EditorHidden", "EditorLeavesTheDesktop", "EditorDeleted" };
    return names[(int) info.param];
}

INSTANTIATE_TEST_SUITE_P (Closings, HostedThemeMenuClosing,
                          ::testing::Values (Closing::hostUnmapsItsWindow, Closing::editorHidden,
                                             Closing::editorLeavesTheDesktop, Closing::editorDeleted),
                          nameOfClosing);

//==============================================================================
// Each of the editor's pop-ups goes when JUCE takes the editor off the
// screen, whichever way.
enum class Popup
{
    aboutBox,
    presetsMenu,
    themeMenu,
    colourPicker,
    tooltip
};

class HostedEditorPopupClosing : public HostedEditor,
                                 public ::testing::WithParamInterface<std::tuple<Popup, bool>>
{
protected:
    // Shown directly: how each opens is other tests' business.
    ::testing::AssertionResult open (Popup popup)
    {
        switch (popup)
        {
            case Popup::aboutBox:
                content.showAboutBox();
                break;
            case Popup::presetsMenu:
            case Popup::themeMenu:
                // A menu closes at once while no window of this process has
                // the keyboard focus.
                if (! hand.giveFocusTo (*editor) || ! runMessageLoopUntil ([] { return juce::Process::isForegroundProcess(); }))
                    return ::testing::AssertionFailure() << "the editor never got the keyboard focus";
                if (popup == Popup::presetsMenu)
                    content.showPresetsMenu();
                else
                    content.showThemeMenu();
                break;
            case Popup::colourPicker:
                content.openThemeEditor();
                content.themeEditor->openPicker (0);
                break;
            case Popup::tooltip:
            {
                content.setTooltipsEnabled (true);
                auto& knob = content.hpfKnob.slider;
                content.tooltipWindow->displayTip (knob.getScreenBounds().getCentre(), knob.getTooltip());
                break;
            }
        }

        if (runMessageLoopUntil ([&] { return shows (popup); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the pop-up never showed";
    }

    bool shows (Popup popup) const
    {
        switch (popup)
        {
            case Popup::aboutBox: return content.aboutBox != nullptr && content.aboutBox->isShowing();
            case Popup::presetsMenu: return content.presetsMenuWindow != nullptr && content.presetsMenuWindow->isShowing();
            case Popup::themeMenu: return themeMenuShows();
            case Popup::colourPicker: return ! findDesktopWindows<juce::CallOutBox>().empty();
            case Popup::tooltip: return content.tooltipWindow != nullptr && content.tooltipWindow->isShowing();
        }
        return false;
    }
};

TEST_P (HostedEditorPopupClosing, ThePopupGoes)
{
    const auto [popup, leavesTheDesktop] = GetParam();
    ASSERT_TRUE (open (popup));

    if (leavesTheDesktop)
        editor->removeFromDesktop();
    else
        editor->setVisible (false);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! shows (popup); }));
    EXPECT_TRUE (noModalLeft());
}

std::string nameOfPopupClosing (const ::testing::TestParamInfo<std::tuple<Popup, bool>>& info)
{
    const char* names[] = { "AboutBox", "PresetsMenu", "ThemeMenu", "ColourPicker", "Tooltip" };
    return std::string (names[(int) std::get<0> (info.param)])
           + (std::get<1> (info.param) ? "WhenTheEditorLeavesTheDesktop" : "WhenTheEditorIsHidden");
}

INSTANTIATE_TEST_SUITE_P (Popups, HostedEditorPopupClosing,
                          ::testing::Combine (::testing::Values (Popup::aboutBox, Popup::presetsMenu, Popup::themeMenu,
                                                                 Popup::colourPicker, Popup::tooltip),
                                              ::testing::Bool()),
                          nameOfPopupClosing);

//==============================================================================
// A menu belongs to the editor that opened it: another instance's editor
// closing leaves it open.
TEST_F (HostedEditorPopups, AnotherEditorClosingLeavesTheMenuOpen)
{
    TorvelAudioProcessor otherProcessor;
    XHostWindow otherHost { { 900, 60 }, { 300, 800 } };
    ASSERT_TRUE (otherHost.isAvailable());
    auto other = std::make_unique<OpenEditor> (otherProcessor);
    (*other)->addToDesktop (0, otherHost.getHandle());
    (*other)->setVisible (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (*other)->isShowing(); }));

    applyFamilyTheme (1);
    ASSERT_TRUE (openThemeMenuFromAboutBox());

    (*other)->setVisible (false);
    (*other)->removeFromDesktop();
    other.reset();
    runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_TRUE (themeMenuShows());
}
} // namespace torvel::test
