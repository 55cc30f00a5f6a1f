#pragma once

// A stand-in for REAPER: a world of projects and tracks with their effect
// chains, the API functions the plug-in fetches by name (any of them can be
// made missing), and one host context per plug-in instance that answers
// REAPER's host-application interface. Every API call is logged.

#include "ReaperApi.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace torvel::test
{
struct FakeProject
{
    std::string name;
};

struct FakeTrack
{
    double number = 1.0;       // "IP_TRACKNUMBER"
    std::string name;          // "P_NAME"; 256 bytes or more arrive unterminated
    bool nameReadSucceeds = true;
    double customColour = 0.0; // "I_CUSTOMCOLOR"
    std::vector<std::string> effects;      // identities of the effect chain
    std::vector<std::string> inputEffects; // identities of the input chain
    int effectCountOverride = 0x7fffffff;  // anything else: what TrackFX_GetCount answers
    int inputCountOverride = 0x7fffffff;
    int failingIdentityIndex = -1; // this effect index's identity cannot be read
};

class FakeReaperWorld
{
public:
    FakeReaperWorld();
    ~FakeReaperWorld();

    FakeProject& addProject (const std::string& name);
    FakeTrack& addTrack (double number, const std::string& name);

    FakeProject* currentProject = nullptr;

    // Names of API functions the host does not offer.
    std::set<std::string> missingFunctions;

    // One line per API call made, e.g. "TrackFX_Show 2 3".
    std::vector<std::string> calls;

    // The thread of every call the plug-in made into REAPER: each API call
    // and each getApiFunction and getParentObject of a host context. With
    // the count of calls logged as that line, they may be read while a
    // plug-in calls from another thread.
    void noteCallThread();
    std::vector<std::thread::id> callThreads() const;
    int countCalls (const std::string& line) const;

    // ColorFromNative's rule here: the native colour's low byte is red, then
    // green, then blue.
    static void* function (const std::string& name);
    static FakeReaperWorld* active;

    void log (std::string line);

private:
    std::deque<FakeProject> projects;
    std::deque<FakeTrack> tracks;
    mutable std::mutex callLock;
    std::vector<std::thread::id> threads;
};

// The host context one plug-in instance receives. Like every VST3
// interface, REAPER's has no virtual destructor: the plug-in only releases
// it. The tests own each context by its own type, and nothing derives from
// it, so it is final and always destroyed whole.
class FakeReaperHost final : public ReaperHostInterface
{
public:
    explicit FakeReaperHost (FakeReaperWorld& world, FakeTrack* track = nullptr, FakeProject* project = nullptr);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    void* PLUGIN_API getApiFunction (const char* name) override;
    void* PLUGIN_API getParentObject (Steinberg::uint32 kind) override;

    FakeReaperWorld& world;
    FakeTrack* track;
    FakeProject* project;

    // Answers only FUnknown's identifier, as a host without REAPER's
    // interface does.
    bool offersReaperInterface = true;

    int references = 1; // this context's own reference
    std::vector<std::string> functionRequests;
};

// A bitmap as REAPER hands it over: rows `rowSpan` pixels apart, optionally
// bottom-up, and guard words on both sides of its pixels that catch a write
// outside them.
class FakeBitmap : public reaper::EmbedBitmap
{
public:
    FakeBitmap (int width, int height, int rowSpan = 0, bool flipped = false);

    std::uint32_t* pixels() override
    {
        if (onPixels)
            onPixels();
        return nullPixels ? nullptr : storage.data() + guardWords;
    }
    int width() override { return w; }
    int height() override { return h; }
    int rowSpan() override { return span; }
    bool flipped() override { return isFlipped; }

    // The pixel at x of the row as seen top-down (row 0 at the top).
    std::uint32_t at (int x, int row) const;

    // Every pixel and every gap between rows still holds the fill value.
    bool untouched() const;
    bool guardsIntact() const;

    // The pixels between the end of each row and the start of the next.
    bool gapsUntouched() const;

    bool nullPixels = false;
    std::function<void()> onPixels; // called whenever the pixels are asked for

    static constexpr std::uint32_t fillValue = 0x5A5A5A5Au;
    static constexpr std::uint32_t guardValue = 0xDEADBEEFu;
    static constexpr int guardWords = 16;

private:
    int w, h, span;
    bool isFlipped;
    std::vector<std::uint32_t> storage;
};

// A record of REAPER's with every byte 0xAB, as a host's uninitialised
// memory might be.
template <typename Record>
Record abFilled()
{
    Record record;
    std::memset (&record, 0xAB, sizeof record);
    return record;
}
} // namespace torvel::test
