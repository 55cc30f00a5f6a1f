/*
 * Plays REAPER's side of the conversation for the tests. A FakeReaperHost answers queryInterface,
 * hands out its track and project as plain pointers, and looks up API functions by name in the
 * table of FakeReaperWorld. Those functions carry no context argument, so they log through the
 * static active world, which has to be alive for a call to be recorded; the track pointer they
 * receive is turned back into a FakeTrack. FakeBitmap is separate from all this and surrounds its
 * pixels with guard words to show where a painter wrote.
 */
#include "FakeReaperHost.h"

#include <algorithm>
#include <map>

namespace torvel::test
{
FakeReaperWorld* FakeReaperWorld::active = nullptr;

namespace
{
    // The pointer must be one that getParentObject gave out or another FakeTrack in disguise, and
    // not null, because it is dereferenced unchecked.
    FakeTrack& trackOf (reaper::MediaTrack* track) { return *reinterpret_cast<FakeTrack*> (track); }

    void log (std::string line)
    {
        if (FakeReaperWorld::active != nullptr)
            FakeReaperWorld::active->log (std::move (line));
    }

    // Copies text the way REAPER fills a caller's buffer: terminated when it
    // fits, cut off unterminated at the buffer's end when it does not.
    void copyText (const std::string& text, char* buffer, int size)
    {
        // The count includes the terminator if there is room. "abc" with size 8 gives 4, so three
        // characters and a zero are written; with size 3 it gives 3 and no zero follows. A
        // negative size would turn into a huge one in the cast.
        const auto count = std::min ((size_t) size, text.size() + 1);
        std::memcpy (buffer, text.c_str(), std::min (count, text.size()));
        if (count > text.size())
            buffer[text.size()] = 0;
    }

    double getMediaTrackInfoValue (reaper::MediaTrack* track, const char* parameter)
    {
        log (std::string ("GetMediaTrackInfo_Value ") + parameter);
        const auto& t = trackOf (track);
        if (std::string (parameter) == "IP_TRACKNUMBER")
            return t.number;
        if (std::string (parameter) == "I_CUSTOMCOLOR")
            return t.customColour;
        return 0.0;
    }

    bool getSetMediaTrackInfoString (reaper::MediaTrack* track, const char* parameter, char* value, bool set)
    {
        log (std::string ("GetSetMediaTrackInfo_String ") + parameter + (set ? " set" : " get"));
        const auto& t = trackOf (track);
        // Only reading the name is supported. A refused call leaves the caller's buffer as it was.
        if (set || std::string (parameter) != "P_NAME" || ! t.nameReadSucceeds)
            return false;
        // The signature passes no buffer size, so 256 is assumed here, and a caller must provide
        // that much for long names.
        copyText (t.name, value, 256);
        return true;
    }

    void colorFromNative (int colour, int* r, int* g, int* b)
    {
        // For example, 0x332211 splits into red 0x11, green 0x22 and blue 0x33.
        log ("ColorFromNative " + std::to_string (colour));
        *r = colour & 0xFF;
        *g = (colour >> 8) & 0xFF;
        *b = (colour >> 16) & 0xFF;
    }

    int trackFxGetCount (reaper::MediaTrack* track)
    {
        log ("TrackFX_GetCount");
        const auto& t = trackOf (track);
        // 0x7fffffff marks "no override". Any other value is returned as it is, so a test can
        // report a negative count or one that disagrees with the chain.
        return t.effectCountOverride != 0x7fffffff ? t.effectCountOverride : (int) t.effects.size();
    }

    int trackFxGetRecCount (reaper::MediaTrack* track)
    {
        log ("TrackFX_GetRecCount");
        const auto& t = trackOf (track);
        return t.inputCountOverride != 0x7fffffff ? t.inputCountOverride : (int) t.inputEffects.size();
    }

    const std::string* effectAt (const FakeTrack& t, int index)
    {
        // Both chains share one index range: the base plus 1 means the second input effect. This
        // test comes first, so the subtraction below cannot go negative.
        if (index >= ReaperApi::inputChainIndexBase)
        {
            const auto k = (size_t) (index - ReaperApi::inputChainIndexBase);
            return k < t.inputEffects.size() ? &t.inputEffects[k] : nullptr;
        }
        // Negative indices are ruled out before the cast, which would otherwise make them large
        // positive ones.
        return index >= 0 && (size_t) index < t.effects.size() ? &t.effects[(size_t) index] : nullptr;
    }

    bool trackFxGetNamedConfigParm (reaper::MediaTrack* track, int index, const char* parameter, char* buffer, int size)
    {
        // The size is part of the logged line, so a test that counts this call must name the exact
        // buffer size too.
        log ("TrackFX_GetNamedConfigParm " + std::to_string (index) + " " + parameter + " " + std::to_string (size));
        const auto& t = trackOf (track);
        const auto* identity = effectAt (t, index);
        // The failing index is compared before any chain is chosen, so an input effect is meant by
        // the base plus its position. The default of -1 matches no effect.
        if (identity == nullptr || index == t.failingIdentityIndex || std::string (parameter) != "fx_ident")
            return false;
        copyText (*identity, buffer, size);
        return true;
    }

    void trackFxShow (reaper::MediaTrack*, int index, int flag)
    {
        // The log line is the only result; no window state is kept.
        log ("TrackFX_Show " + std::to_string (index) + " " + std::to_string (flag));
    }

    reaper::ReaProject* enumProjects (int index, char* fileName, int size)
    {
        log ("EnumProjects " + std::to_string (index) + (fileName == nullptr ? " null " : " buffer ") + std::to_string (size));
        auto* world = FakeReaperWorld::active;
        // Only index -1, the current project, gets an answer. The file name buffer is never
        // written, and the log notes just whether it was null.
        return world != nullptr && index == -1 ? reinterpret_cast<reaper::ReaProject*> (world->currentProject) : nullptr;
    }
} // namespace

// The newest world takes over, even while an older one is still alive.
FakeReaperWorld::FakeReaperWorld() { active = this; }

FakeReaperWorld::~FakeReaperWorld()
{
    // An older world that goes after a newer one took over must not switch the newer one off.
    if (active == this)
        active = nullptr;
}

void FakeReaperWorld::log (std::string line)
{
    // One lock covers both lists, so a line and its thread are added together.
    const std::lock_guard<std::mutex> lock (callLock);
    calls.push_back (std::move (line));
    threads.push_back (std::this_thread::get_id());
}

void FakeReaperWorld::noteCallThread()
{
    const std::lock_guard<std::mutex> lock (callLock);
    // Adds a thread without a line, so positions in the two lists need not correspond.
    threads.push_back (std::this_thread::get_id());
}

std::vector<std::thread::id> FakeReaperWorld::callThreads() const
{
    const std::lock_guard<std::mutex> lock (callLock);
    // The caller gets a copy made under the lock, which later calls cannot change.
    return threads;
}

int FakeReaperWorld::countCalls (const std::string& line) const
{
    const std::lock_guard<std::mutex> lock (callLock);
    // Whole lines are compared, arguments included: "TrackFX_Show" does not count "TrackFX_Show 2
    // 3".
    return (int) std::count (calls.begin(), calls.end(), line);
}

FakeProject& FakeReaperWorld::addProject (const std::string& name)
{
    // Growing a deque at its end keeps references to its elements valid, so earlier projects and
    // currentProject survive later additions.
    auto& project = projects.emplace_back();
    project.name = name;
    // The first project becomes the current one; later ones leave that choice alone.
    if (currentProject == nullptr)
        currentProject = &project;
    return project;
}

FakeTrack& FakeReaperWorld::addTrack (double number, const std::string& name)
{
    auto& track = tracks.emplace_back();
    track.number = number;
    track.name = name;
    return track;
}

void* FakeReaperWorld::function (const std::string& name)
{
    // The casts drop the signatures, so each function must match the type its caller casts it back
    // to.
    static const std::map<std::string, void*> functions {
        { "GetMediaTrackInfo_Value", reinterpret_cast<void*> (&getMediaTrackInfoValue) },
        { "GetSetMediaTrackInfo_String", reinterpret_cast<void*> (&getSetMediaTrackInfoString) },
        { "ColorFromNative", reinterpret_cast<void*> (&colorFromNative) },
        { "TrackFX_GetCount", reinterpret_cast<void*> (&trackFxGetCount) },
        { "TrackFX_GetRecCount", reinterpret_cast<void*> (&trackFxGetRecCount) },
        { "TrackFX_GetNamedConfigParm", reinterpret_cast<void*> (&trackFxGetNamedConfigParm) },
        { "TrackFX_Show", reinterpret_cast<void*> (&trackFxShow) },
        { "EnumProjects", reinterpret_cast<void*> (&enumProjects) },
    };
    const auto found = functions.find (name);
    return found != functions.end() ? found->second : nullptr;
}

//==============================================================================
FakeReaperHost::FakeReaperHost (FakeReaperWorld& w, FakeTrack* t, FakeProject* p) : world (w), track (t), project (p) {}

Steinberg::tresult PLUGIN_API FakeReaperHost::queryInterface (const Steinberg::TUID iid, void** obj)
{
    if (iidEquals (iid, Steinberg::FUnknown_iid) || (offersReaperInterface && iidEquals (iid, ReaperHostInterface::iid)))
    {
        // A successful query hands out a reference that the caller has to release.
        addRef();
        *obj = this;
        return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::uint32 PLUGIN_API FakeReaperHost::addRef() { return (Steinberg::uint32) ++references; }
// Reaching zero deletes nothing, since the tests own the object. A count back at 1 means that each
// added reference was released.
Steinberg::uint32 PLUGIN_API FakeReaperHost::release() { return (Steinberg::uint32) --references; }

void* PLUGIN_API FakeReaperHost::getApiFunction (const char* name)
{
    world.noteCallThread();
    // Recorded before the lookup, so requests for missing functions are listed as well.
    functionRequests.emplace_back (name);
    return world.missingFunctions.count (name) != 0 ? nullptr : FakeReaperWorld::function (name);
}

void* PLUGIN_API FakeReaperHost::getParentObject (Steinberg::uint32 kind)
{
    world.noteCallThread();
    if (kind == ReaperHostInterface::parentTrack)
        return track;
    if (kind == ReaperHostInterface::parentProject)
        return project;
    return nullptr;
}

//==============================================================================
FakeBitmap::FakeBitmap (int width, int height, int rowSpanPixels, bool bottomUp)
    : w (width), h (height), span (rowSpanPixels != 0 ? rowSpanPixels : width), isFlipped (bottomUp)
{
    // A negative span or height counts as zero, which leaves only the two guards.
    const auto body = (size_t) std::max (span, 0) * (size_t) std::max (h, 0);
    // Guard, rows and guard lie in one block: 6 rows at a span of 4 take 16 + 24 + 16 = 56 words.
    // All of it gets the fill value first, then both ends are overwritten.
    storage.assign (body + 2 * guardWords, fillValue);
    std::fill (storage.begin(), storage.begin() + guardWords, guardValue);
    std::fill (storage.end() - guardWords, storage.end(), guardValue);
}

std::uint32_t FakeBitmap::at (int x, int row) const
{
    // In a flipped bitmap of height 3, row 0 is stored row 2. The coordinates are not
    // range-checked.
    const int stored = isFlipped ? h - 1 - row : row;
    return storage[(size_t) guardWords + (size_t) stored * (size_t) span + (size_t) x];
}

bool FakeBitmap::untouched() const
{
    return std::all_of (storage.begin() + guardWords, storage.end() - guardWords,
                        [] (auto v) { return v == fillValue; });
}

bool FakeBitmap::gapsUntouched() const
{
    // Goes through rows in stored order, as flipping does not move the gaps. Without gaps the
    // inner loop never runs and the answer is true.
    for (int row = 0; row < h; ++row)
        for (int x = w; x < span; ++x)
            if (storage[(size_t) guardWords + (size_t) row * (size_t) span + (size_t) x] != fillValue)
                return false;
    return true;
}

bool FakeBitmap::guardsIntact() const
{
    auto isGuard = [] (auto v) { return v == guardValue; };
    // Both ends are checked, so a write before the first row is caught as well as one past the
    // last, as long as it lands within 16 words.
    return std::all_of (storage.begin(), storage.begin() + guardWords, isGuard)
           && std::all_of (storage.end() - guardWords, storage.end(), isGuard);
}
} // namespace torvel::test
