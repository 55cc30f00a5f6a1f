/*
 * Reads a track's name, number and colour from REAPER, tells whether its project is in front, and
 * opens the plug-in's floating window. Each query fetches the API functions it needs by name and
 * gives its fallback answer before calling any of them if one is missing. REAPER's doubles and
 * text buffers go through truncateToInt and terminatedText before use. Nothing is kept between
 * calls, so each answer is read afresh.
 */
#include "ReaperTrack.h"

#include "ReaperApi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace torvel::ReaperTrack
{
namespace
{
    reaper::MediaTrack* holdingTrack (ReaperHostInterface* host)
    {
        if (host == nullptr)
            return nullptr;
        return static_cast<reaper::MediaTrack*> (host->getParentObject (ReaperHostInterface::parentTrack));
    }

    std::uint32_t colourFromNative (ReaperApi::ColorFromNative colorFromNative, int native)
    {
        int r = 0, g = 0, b = 0;
        // The mask drops the flag bit and leaves the 24 colour bits; red 255, green 128, blue 0
        // come back as 0xFFFF8000.
        colorFromNative (native & 0xFFFFFF, &r, &g, &b);
        return 0xFF000000u | ((std::uint32_t) (r & 0xFF) << 16) | ((std::uint32_t) (g & 0xFF) << 8)
               | (std::uint32_t) (b & 0xFF);
    }

    constexpr int customColourFlag = 0x1000000;
} // namespace

int truncateToInt (double value) noexcept
{
    // The limits lie one beyond int's range because the cast truncates towards zero: 2147483647.5
    // still becomes 2147483647, while 2147483648.0 gives 0. Casting a value outside them would be
    // undefined.
    if (! std::isfinite (value) || value <= (double) std::numeric_limits<int>::min() - 1.0
        || value >= (double) std::numeric_limits<int>::max() + 1.0)
        return 0;
    return (int) value;
}

juce::String terminatedText (char* buffer, size_t size)
{
    if (size == 0)
        return {};
    buffer[size - 1] = 0;
    return juce::String::fromUTF8 (buffer, (int) std::strlen (buffer));
}

TrackInfo readTrackInfo (ReaperHostInterface* host)
{
    TrackInfo info;
    auto* track = holdingTrack (host);
    if (track == nullptr)
        return info;

    const auto getValue = ReaperApi::fetch<ReaperApi::GetMediaTrackInfo_Value> (host, "GetMediaTrackInfo_Value");
    const auto getString = ReaperApi::fetch<ReaperApi::GetSetMediaTrackInfo_String> (host, "GetSetMediaTrackInfo_String");
    const auto colorFromNative = ReaperApi::fetch<ReaperApi::ColorFromNative> (host, "ColorFromNative");
    // All or nothing: without ColorFromNative even the name and number stay at their defaults.
    if (getValue == nullptr || getString == nullptr || colorFromNative == nullptr)
        return info;

    info.trackNumber = truncateToInt (getValue (track, "IP_TRACKNUMBER"));

    std::array<char, 256> name {};
    if (getString (track, "P_NAME", name.data(), false) && name[0] != 0)
        info.name = terminatedText (name.data(), name.size());

    const int native = truncateToInt (getValue (track, "I_CUSTOMCOLOR"));
    // Without the flag the track has no colour of its own, so the default stays.
    if ((native & customColourFlag) != 0)
        info.colour = colourFromNative (colorFromNative, native);

    return info;
}

bool isInCurrentProject (ReaperHostInterface* host)
{
    const auto enumProjects = ReaperApi::fetch<ReaperApi::EnumProjects> (host, "EnumProjects");
    // A null host also ends here, since fetch then returns null, so the call below never meets
    // one.
    if (enumProjects == nullptr)
        return true;
    return host->getParentObject (ReaperHostInterface::parentProject) == enumProjects (-1, nullptr, 0);
}

bool showOnlyInstanceOnTrack (ReaperHostInterface* host)
{
    auto* track = holdingTrack (host);
    if (track == nullptr)
        return false;

    const auto getCount = ReaperApi::fetch<ReaperApi::TrackFX_GetCount> (host, "TrackFX_GetCount");
    const auto getRecCount = ReaperApi::fetch<ReaperApi::TrackFX_GetRecCount> (host, "TrackFX_GetRecCount");
    const auto getConfig = ReaperApi::fetch<ReaperApi::TrackFX_GetNamedConfigParm> (host, "TrackFX_GetNamedConfigParm");
    const auto show = ReaperApi::fetch<ReaperApi::TrackFX_Show> (host, "TrackFX_Show");
    if (getCount == nullptr || getRecCount == nullptr || getConfig == nullptr || show == nullptr)
        return false;

    // A count below zero means no effects there.
    const int chainCount = std::max (getCount (track), 0);
    const int inputCount = std::max (getRecCount (track), 0);
    // Widened before adding, so two large counts cannot overflow int.
    const auto total = (std::int64_t) chainCount + inputCount;

    int matches = 0, matchIndex = -1;
    for (std::int64_t i = 0; i < total; ++i)
    {
        // With three chain effects and two input effects, i = 3 becomes 0x1000000 and i = 4
        // becomes 0x1000001.
        const int index = i < chainCount ? (int) i : ReaperApi::inputChainIndexBase + (int) (i - chainCount);

        // An identity that cannot be read makes the count unknown: showing a
        // window then might show the wrong one.
        std::array<char, 1024> identity {};
        if (! getConfig (track, index, "fx_ident", identity.data(), (int) identity.size()) || identity[0] == 0)
            return false;

        if (terminatedText (identity.data(), identity.size()).containsIgnoreCase ("Torvel"))
        {
            ++matches;
            matchIndex = index;
        }
    }

    // With two matches nothing tells which one is this instance, so neither is opened.
    if (matches != 1)
        return false;

    show (track, matchIndex, 3);
    return true;
}
} // namespace torvel::ReaperTrack
