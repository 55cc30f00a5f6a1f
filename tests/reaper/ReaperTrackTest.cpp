/*
 * Runs the functions of ReaperTrack against a fake REAPER whose track, project and set of
 * available functions each test changes. A test arranges the fake, makes one call through the host
 * pointer, then compares the result and often the fake's log of API calls. The tables build a new
 * world for each case, so a change made for one cannot reach the next. Between them the tests
 * cover reading a track's number, name and colour, telling whether the project is current, and
 * showing an effect only when it is the single match on the track.
 */
#include "ReaperTrack.h"

#include "FakeReaperHost.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
using test::FakeReaperHost;
using test::FakeReaperWorld;

// What a read must return when it cannot be made at all.
const TrackInfo defaults;

// One instance on track 3 of the current project.
struct TrackWorld
{
    // The order of these members matters: the track and project come from the world, and the host
    // takes the addresses of all three, so it must be built last.
    FakeReaperWorld world;
    test::FakeProject& project = world.addProject ("first");
    test::FakeTrack& track = world.addTrack (3.0, "Drums");
    FakeReaperHost host { world, &track, &project };
};

// The world is a base of its own, so that the table tests can also create one per case without a
// fixture.
struct ReaperTrackTest : ::testing::Test, TrackWorld
{
};

TEST_F (ReaperTrackTest, TrackInfoReadsNumberNameAndCustomColour)
{
    // Bit 0x1000000 marks the colour as set by the user; the lower 24 bits hold it with red in the
    // lowest byte. The expected result is opaque, with red moved to the top: 0xFF112233.
    track.customColour = 0x1000000 | 0x332211; // native: red 0x11, green 0x22, blue 0x33
    const auto info = ReaperTrack::readTrackInfo (&host);
    EXPECT_EQ (info.trackNumber, 3);
    EXPECT_EQ (info.name, "Drums");
    EXPECT_EQ (info.colour, 0xFF112233u);
    // The marker bit must be gone before the conversion: REAPER is asked about 0x332211, not
    // 0x1332211.
    EXPECT_EQ (world.calls.back(), "ColorFromNative " + std::to_string (0x332211));
}

TEST_F (ReaperTrackTest, TrackInfoFallsBackToItsDefaults)
{
    struct Case
    {
        const char* what;
        std::function<void (TrackWorld&)> arrange;
        TrackInfo expected;
    };
    // A missing track or function gives up the whole read, even the parts that could still be had.
    // A bad value costs only its own field: the empty name becomes "Torvel" while number 3 stays.
    // Numbers are cut toward zero, 7.9 to 7, and 1e300, which no int can hold, gives 0.
    const std::vector<Case> cases {
        { "no track", [] (auto& t) { t.host.track = nullptr; }, defaults },
        { "no number function", [] (auto& t) { t.world.missingFunctions.insert ("GetMediaTrackInfo_Value"); }, defaults },
        { "no name function", [] (auto& t) { t.world.missingFunctions.insert ("GetSetMediaTrackInfo_String"); }, defaults },
        { "no colour function", [] (auto& t) { t.world.missingFunctions.insert ("ColorFromNative"); }, defaults },
        { "fractional number", [] (auto& t) { t.track.number = 7.9; }, { "Drums", 7, defaults.colour } },
        { "negative number", [] (auto& t) { t.track.number = -1.0; }, { "Drums", -1, defaults.colour } },
        { "number out of range", [] (auto& t) { t.track.number = 1e300; }, { "Drums", 0, defaults.colour } },
        { "empty name", [] (auto& t) { t.track.name.clear(); }, { "Torvel", 3, defaults.colour } },
        { "failing name read", [] (auto& t) { t.track.nameReadSucceeds = false; }, { "Torvel", 3, defaults.colour } },
        { "colour without its custom bit", [] (auto& t) { t.track.customColour = 0x332211; }, { "Drums", 3, defaults.colour } },
    };

    for (const auto& c : cases)
    {
        TrackWorld fresh;
        c.arrange (fresh);
        EXPECT_EQ (ReaperTrack::readTrackInfo (&fresh.host), c.expected) << c.what;
    }

    EXPECT_EQ (ReaperTrack::readTrackInfo (nullptr), defaults);
}

TEST_F (ReaperTrackTest, TrackNameIsUtf8)
{
    // The literal is split because a hex escape takes in every hex digit after it, and the final
    // "a" is one.
    track.name = "Bater\xc3\xad" "a";
    EXPECT_EQ (ReaperTrack::readTrackInfo (&host).name, juce::String (juce::CharPointer_UTF8 ("Bater\xc3\xad" "a")));
}

// A name that fills the whole buffer arrives without a terminator: it is cut
// at the buffer's last byte, and nothing after the buffer is read.
TEST_F (ReaperTrackTest, UnterminatedTrackNameIsCutAtTheBuffersEnd)
{
    track.name = std::string (400, 'n');
    // 255 characters are left of the 400, the 256th byte being needed for the terminator.
    EXPECT_EQ (ReaperTrack::readTrackInfo (&host).name, juce::String::repeatedString ("n", 255));
}

TEST_F (ReaperTrackTest, CurrentProjectIsAskedOfEnumProjects)
{
    EXPECT_TRUE (ReaperTrack::isInCurrentProject (&host));
    EXPECT_EQ (world.calls.back(), "EnumProjects -1 null 0");

    // The instance stays in "first" while REAPER moves on to "second".
    world.currentProject = &world.addProject ("second");
    EXPECT_FALSE (ReaperTrack::isInCurrentProject (&host));

    host.project = nullptr;
    EXPECT_FALSE (ReaperTrack::isInCurrentProject (&host));

    // The host's project is still null here, which gave false a moment ago: without the function
    // the project cannot be compared, and the answer is yes.
    world.missingFunctions.insert ("EnumProjects");
    EXPECT_TRUE (ReaperTrack::isInCurrentProject (&host));
    EXPECT_TRUE (ReaperTrack::isInCurrentProject (nullptr));
}

//==============================================================================
struct TrackPanelClick
{
    const char* what;
    std::vector<std::string> effects, inputEffects;
    std::function<void (TrackWorld&)> arrange;
    // Effects on the input chain count from 0x1000000, so the second one there is 0x1000001.
    int expectedShownIndex; // -1: nothing shown
};

TEST_F (ReaperTrackTest, TrackPanelClickShowsTheOnlyInstanceOnTheTrack)
{
    const std::string torvel = "VST3: Torvel (Pelvandrisco)";
    // Anything that leaves the number of matches uncertain shows nothing: in "a failing read" the
    // match at 0 is already found, but the unread effect at 1 could be another. A negative count
    // is taken as an empty chain, and the other chain is still searched.
    const std::vector<TrackPanelClick> cases {
        { "one instance", { "VST: Other", torvel }, {}, {}, 1 },
        { "name in other case", { "TORVEL.vst3" }, {}, {}, 0 },
        { "two instances", { torvel, torvel }, {}, {}, -1 },
        { "one on the input chain", { "VST: Other" }, { "VST: Other", torvel }, {}, 0x1000001 },
        { "one on each chain", { torvel }, { torvel }, {}, -1 },
        { "none", { "VST: Other" }, {}, {}, -1 },
        { "empty track", {}, {}, {}, -1 },
        { "a failing read", { torvel, "VST: Other" }, {}, [] (auto& t) { t.track.failingIdentityIndex = 1; }, -1 },
        { "an empty identity", { "", torvel }, {}, {}, -1 },
        { "negative effect count", { torvel }, { torvel }, [] (auto& t) { t.track.effectCountOverride = -4; }, 0x1000000 },
        { "negative input count", { torvel }, { torvel }, [] (auto& t) { t.track.inputCountOverride = -1; }, 0 },
        { "no track", { torvel }, {}, [] (auto& t) { t.host.track = nullptr; }, -1 },
        { "no count function", { torvel }, {}, [] (auto& t) { t.world.missingFunctions.insert ("TrackFX_GetCount"); }, -1 },
        { "no input count function", { torvel }, {}, [] (auto& t) { t.world.missingFunctions.insert ("TrackFX_GetRecCount"); }, -1 },
        { "no identity function", { torvel }, {}, [] (auto& t) { t.world.missingFunctions.insert ("TrackFX_GetNamedConfigParm"); }, -1 },
        { "no show function", { torvel }, {}, [] (auto& t) { t.world.missingFunctions.insert ("TrackFX_Show"); }, -1 },
    };

    for (const auto& c : cases)
    {
        TrackWorld fresh;
        fresh.track.effects = c.effects;
        fresh.track.inputEffects = c.inputEffects;
        if (c.arrange)
            c.arrange (fresh);

        const bool shown = ReaperTrack::showOnlyInstanceOnTrack (&fresh.host);
        EXPECT_EQ (shown, c.expectedShownIndex >= 0) << c.what;

        // Only the show calls are compared; the reads before them differ from case to case.
        std::vector<std::string> shows;
        for (const auto& call : fresh.world.calls)
            if (call.rfind ("TrackFX_Show", 0) == 0)
                shows.push_back (call);
        if (c.expectedShownIndex >= 0)
            EXPECT_EQ (shows, std::vector<std::string> { "TrackFX_Show " + std::to_string (c.expectedShownIndex) + " 3" }) << c.what;
        else
            EXPECT_TRUE (shows.empty()) << c.what;
    }

    EXPECT_FALSE (ReaperTrack::showOnlyInstanceOnTrack (nullptr));
}

TEST_F (ReaperTrackTest, TrackPanelClickStopsAtTheFirstFailingRead)
{
    // Both counts are read before any identity. The failure at index 1 ends the search, so the
    // match at index 2 is never asked for and nothing is shown.
    track.effects = { "VST: Other", "VST: Other", "VST3: Torvel" };
    track.failingIdentityIndex = 1;
    ReaperTrack::showOnlyInstanceOnTrack (&host);

    EXPECT_EQ (world.calls, (std::vector<std::string> { "TrackFX_GetCount", "TrackFX_GetRecCount",
                                                        "TrackFX_GetNamedConfigParm 0 fx_ident 1024",
                                                        "TrackFX_GetNamedConfigParm 1 fx_ident 1024" }));
}

// An identity filling the whole buffer arrives unterminated; it is read only
// up to the buffer's last byte.
TEST_F (ReaperTrackTest, UnterminatedEffectIdentityIsReadWithinItsBuffer)
{
    // With a 1024-byte buffer, the first identity is cut after its 1023 x's and loses "Torvel";
    // the second, 1017 + 6 = 1023 characters, just fits. Reading past the buffer could find a
    // second match, and then nothing would be shown.
    track.effects = { std::string (1023, 'x') + "Torvel", std::string (1017, 'y') + "Torvel" };
    EXPECT_TRUE (ReaperTrack::showOnlyInstanceOnTrack (&host));
    EXPECT_EQ (world.calls.back(), "TrackFX_Show 1 3");
}
} // namespace
} // namespace torvel
