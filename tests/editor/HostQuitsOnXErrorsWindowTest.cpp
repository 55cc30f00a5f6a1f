// The editor embedded in a window of a host that ends the process on any X
// error it did not trap itself, as a GTK 2 host does. The host opens the
// editor in its window, sends it the focus traffic an embedding host sends,
// and then closes the editor, hides its window or destroys it while JUCE
// still has that traffic queued; meanwhile another program's windows take
// the focus and vanish, so that JUCE finds the focus window or one of its
// parents gone between two of its requests. Cycle after cycle, the process
// must live: no error of the plug-in's may reach the host's handler.

#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "HostQuitsOnXErrors.h"
#include "JuceXConnection.h"
#include "XRequestErrorTraps.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace torvel::test
{
namespace
{
enum class Ending
{
    editorClosed,   // the host closes the view, then its window goes
    windowHidden,   // the host hides its window first, then closes the view
    windowDestroyed // the host destroys its window, and the editor's with it, first
};

// Runs JUCE's message loop until its connection has nothing left to read.
void letJuceReadEverything (const HostConnection& host)
{
    host.sync();
    auto* juceConnection = juceXConnection();
    runMessageLoopUntil ([&] { return ! hasUnreadXInput (juceConnection); });
}

class HostQuitsOnXErrors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quitOnXErrors();
        ASSERT_TRUE (host.isOpen());
    }

    // One opening of the editor in a window of the host's, with focus
    // traffic, ended as `ending` says with more traffic still queued.
    void runCycle (Ending ending)
    {
        const auto hostWindow = host.makeShownWindow (60, 60, 300, 800);
        ASSERT_TRUE (host.isViewable (hostWindow));

        OpenEditor editor (processor);
        // As the framework's VST3 wrapper embeds an editor in a host's window.
        editor->addToDesktop (0, reinterpret_cast<void*> (hostWindow));
        editor->setVisible (true);
        ASSERT_NE (editor->getPeer(), nullptr);
        const auto editorWindow = (unsigned long) editor->getPeer()->getNativeHandle();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isViewable (editorWindow); }));

        sendFocusTraffic (host.get(), editorWindow, 40);
        letJuceReadEverything (host);

        sendFocusTraffic (host.get(), editorWindow, 40);
        host.sync();

        switch (ending)
        {
            case Ending::editorClosed:
                editor.close();
                host.destroy (hostWindow);
                break;
            case Ending::windowHidden:
                host.hide (hostWindow);
                letJuceReadEverything (host);
                sendFocusTraffic (host.get(), editorWindow, 10);
                editor.close();
                host.destroy (hostWindow);
                break;
            case Ending::windowDestroyed:
                host.destroy (hostWindow);
                letJuceReadEverything (host);
                editor.close();
                break;
        }

        letJuceReadEverything (host);

        // Between the plug-in's own calls, the host's handler is in charge.
        EXPECT_TRUE (quitsOnXErrors());
    }

    TorvelAudioProcessor processor;
    HostConnection host;
};

TEST_F (HostQuitsOnXErrors, TheProcessOutlivesEveryEditorClosedHiddenOrDestroyedWithEventsQueued)
{
    constexpr int cyclesPerEnding = 8;
    const VanishingFocusWindows otherProgram;

    for (int cycle = 0; cycle < cyclesPerEnding; ++cycle)
        for (auto ending : { Ending::editorClosed, Ending::windowHidden, Ending::windowDestroyed })
        {
            runCycle (ending);
            if (HasFatalFailure())
                return;
        }

    // Reaching this line is the test: the host's handler ended the process
    // at the first error that got through.
    std::printf ("%d cycles beside %d vanished focus windows; %d X errors of the plug-in's kept from the host\n",
                 cyclesPerEnding * 3, otherProgram.rounds(), getNumTrappedXErrors());
    SUCCEED();
}
} // namespace
} // namespace torvel::test
