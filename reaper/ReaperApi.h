#pragma once

#include "ReaperInterfaces.h"

namespace torvel
{
// The REAPER API functions the plug-in calls, typed as REAPER defines them.
// Each is fetched by name at the moment of use: REAPER may lack any of them,
// and nothing fetched is kept.
namespace ReaperApi
{
    using GetMediaTrackInfo_Value = double (*) (reaper::MediaTrack* track, const char* parameterName);
    using GetSetMediaTrackInfo_String = bool (*) (reaper::MediaTrack* track, const char* parameterName,
                                                  char* value, bool setNewValue);
    using ColorFromNative = void (*) (int colour, int* r, int* g, int* b);
    using TrackFX_GetCount = int (*) (reaper::MediaTrack* track);
    using TrackFX_GetRecCount = int (*) (reaper::MediaTrack* track);
    using TrackFX_GetNamedConfigParm = bool (*) (reaper::MediaTrack* track, int effect, const char* parameterName,
                                                 char* buffer, int bufferSize);
    using TrackFX_Show = void (*) (reaper::MediaTrack* track, int effect, int showFlag);
    using EnumProjects = reaper::ReaProject* (*) (int index, char* fileName, int fileNameSize);

    // The function of that name from the host, or null when there is no host
    // or the host has none.
    template <typename Function>
    Function fetch (ReaperHostInterface* host, const char* name)
    {
        return host != nullptr ? reinterpret_cast<Function> (host->getApiFunction (name)) : nullptr;
    }

    // Effect indices at and above this one address the track's input chain.
    constexpr int inputChainIndexBase = 0x1000000;
} // namespace ReaperApi
} // namespace torvel
