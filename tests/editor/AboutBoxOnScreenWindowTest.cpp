// The about box as the X server shows it under a real window manager: the
// whole box with both buttons, centred over the editor, every time it
// opens, the first time after the editor opens above all. What JUCE holds
// for the box is not enough: a window manager that answers late can leave
// the window short or in the screen's corner while JUCE agrees with it.

#include "AboutBox.h"
#include "PopupWindowFixture.h"
#include "SettingsStore.h"
#include "XTestInput.h"
#include "XWindowObserver.h"

namespace torvel::test
{
namespace
{
class AboutBoxOnScreen : public ::testing::Test
{
protected:
    // Away from the screen's edges, so nothing pushes the box off the
    // editor's centre.
    static constexpr juce::Point<int> editorPlace { 700, 120 };

    // Placed, and still placed a moment later: a window manager frames a
    // window in steps (the window sits in the screen's corner until the
    // frame is moved), and a late answer, or JUCE sending back a place it
    // read at the wrong moment, comes within moments.
    ::testing::AssertionResult settled (juce::Component& window)
    {
        if (auto placed = server.waitUntilPlaced (window, hand); ! placed)
            return placed;

        runMessageLoopUntil ([] { return false; }, 60);
        return server.waitUntilPlaced (window, hand);
    }

    // The editor in a window of its own, its frame at `editorPlace` on the
    // server. JUCE sends a window's place to the server again at its first
    // paint, from what it last read of the window; read while the window
    // manager was still framing it, that is the screen's corner, and the
    // editor then goes there for good, JUCE agreeing (on a busy machine,
    // after it had been framed in its place). So the editor paints before
    // JUCE reads anything of its window, and should the window manager
    // still put it elsewhere, it is asked to move it back.
    ::testing::AssertionResult showPlaced (OpenEditor& editor)
    {
        editor->setTopLeftPosition (editorPlace);
        if (auto shown = showOnDesktop (*editor); ! shown)
            return shown;
        editor->getPeer()->performAnyPendingRepaintsNow();

        const auto framedInPlace = [&] {
            const auto frame = server.frameBoundsOf (*editor);
            return frame && frame->getPosition() == editorPlace;
        };
        const auto moveBack = [&] {
            server.askWindowManagerToMove (*editor, editor->getBounds().withPosition (editorPlace));
        };

        if (auto placed = settled (*editor); ! placed)
            return placed;
        if (framedInPlace())
            return ::testing::AssertionSuccess();

        if (! retryUntil (moveBack, framedInPlace, 1000))
            return ::testing::AssertionFailure() << "the editor's frame stays at "
                                                 << server.frameBoundsOf (*editor).value_or (juce::Rectangle<int>()).toString()
                                                 << ", not at " << editorPlace.toString();
        return settled (*editor);
    }

    // Opens the box as a hand does, which is how it went wrong: JUCE then
    // makes the box while it reads the window system's events, and goes
    // straight on reading them. The first click on a window the window
    // manager has only just placed may go astray: it is repeated.
    bool clickTitlePlate (TorvelContent& content)
    {
        auto& plate = content.titleButton;
        return retryUntil ([&] { hand.clickOn (plate, plate.getLocalBounds().getCentre()); },
                           [&] { return content.aboutBox != nullptr; }, 2000);
    }

    // The box as the server shows it: centred over the editor, with both
    // buttons inside it.
    ::testing::AssertionResult showsWholeOverEditor (juce::AlertWindow& box, juce::Component& editor)
    {
        const auto onScreen = server.windowBoundsOf (box);
        const auto editorOnScreen = server.windowBoundsOf (editor);
        if (! onScreen || ! editorOnScreen)
            return ::testing::AssertionFailure() << "the server has no window for the box or the editor";

        // Half a pixel each way for an odd size.
        const auto offCentre = onScreen->getCentre() - editorOnScreen->getCentre();
        if (std::abs (offCentre.x) > 1 || std::abs (offCentre.y) > 1)
            return ::testing::AssertionFailure() << "the box at " << onScreen->toString() << " is "
                                                 << offCentre.toString() << " off the editor's centre";

        const auto buttons = buttonsOf (box);
        if (buttons.size() != 2)
            return ::testing::AssertionFailure() << "the box has " << buttons.size() << " buttons";

        for (auto* button : buttons)
            if (! button->isShowing() || ! onScreen->withZeroOrigin().contains (button->getBounds()))
                return ::testing::AssertionFailure() << "\"" << button->getButtonText() << "\" at "
                                                     << button->getBounds().toString() << " is not on the box at "
                                                     << onScreen->toString();

        return ::testing::AssertionSuccess();
    }

    // Where and how big a box built like the content's, never shown, is
    // laid out over the content.
    static juce::Rectangle<int> layoutOfAboutBox (TorvelContent& content)
    {
        const auto box = createAboutBox (TorvelAudioProcessor::getPresetsFolder(), SettingsStore::isEnglish(),
                                         &content, content.lnf);
        return box->getBounds();
    }

    XWindowObserver server;
    XTestInput hand;
};

TEST_F (AboutBoxOnScreen, EveryOpenShowsTheWholeBoxCentredOverTheEditor)
{
    ASSERT_TRUE (server.isAvailable());
    ASSERT_TRUE (hand.isAvailable());

    // A fresh editor each round: its first box is the one a late window
    // manager caught most often.
    for (int round = 0; round < 5; ++round)
    {
        TorvelAudioProcessor processor;
        OpenEditor editor { processor };
        ASSERT_TRUE (showPlaced (editor));
        auto& content = editor.content();

        for (int open = 0; open < 6; ++open)
        {
            SCOPED_TRACE ("round " + std::to_string (round) + ", open " + std::to_string (open));
            ASSERT_TRUE (clickTitlePlate (content));
            auto& box = *content.aboutBox;
            ASSERT_TRUE (settled (box));
            EXPECT_TRUE (showsWholeOverEditor (box, *editor));
            const auto onScreen = server.windowBoundsOf (box).value_or (juce::Rectangle<int>());
            content.handleAboutBoxResult (closeResult);

            // The full size, at the place its layout gives it. Laid out
            // once the box is gone: a second box made while the first
            // opens would change how it opens.
            EXPECT_EQ (onScreen.toString(), layoutOfAboutBox (content).toString());
        }
    }
}

// However late the window manager answers, it can only ever put the box's
// window back to a size and place the box was meant to have: the window
// has no other before the window manager takes charge of it.
TEST_F (AboutBoxOnScreen, TheWindowSystemHearsOnlyOfTheWholeBox)
{
    ASSERT_TRUE (server.isAvailable());
    ASSERT_TRUE (hand.isAvailable());
    TorvelAudioProcessor processor;
    OpenEditor editor { processor };
    ASSERT_TRUE (showPlaced (editor));
    auto& content = editor.content();

    for (const bool english : { true, false })
    {
        SCOPED_TRACE (english ? "English" : "Spanish");
        ScopedInterfaceLanguage language (english);
        content.showAboutBox();
        auto& box = *content.aboutBox;
        ASSERT_TRUE (settled (box));

        const auto configurations = server.unframedConfigurationsOf (box);
        ASSERT_FALSE (configurations.empty());
        for (const auto& configuration : configurations)
            EXPECT_EQ (configuration.toString(), box.getBounds().toString());

        content.handleAboutBoxResult (closeResult);
    }
}
} // namespace
} // namespace torvel::test
