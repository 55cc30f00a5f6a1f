#pragma once

// What REAPER and the plug-in exchange for the mixer-strip embedding: the two
// COM-style interfaces, the records REAPER hands over with its messages, and
// the message numbers. REAPER lays these out; only the members the plug-in
// uses are named, the rest are kept as padding so every offset stays where
// REAPER puts it.

#include <pluginterfaces/base/funknown.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace torvel
{
namespace reaper
{
// REAPER's track and project objects: only ever passed back to REAPER.
struct MediaTrack;
struct ReaProject;

// Pointer-sized message arguments and results.
using EmbedValue = std::intptr_t;

// The interface the plug-in implements and REAPER asks the edit controller
// for. Its only method beyond FUnknown carries every embedded-UI message.
class IReaperUIEmbedInterface : public Steinberg::FUnknown
{
public:
    virtual EmbedValue PLUGIN_API dispatch (Steinberg::int32 message, EmbedValue parm2, EmbedValue parm3) = 0;

    // Declared from its four words, so its bytes are in the order every host
    // on this platform compares them in.
    alignas (8) static constexpr Steinberg::TUID iid = INLINE_UID (0x049BF9E7, 0xBC74EAD0, 0xC4101E86, 0x7F725981);
};

// Messages REAPER sends through IReaperUIEmbedInterface::dispatch.
enum EmbedMessage : Steinberg::int32
{
    embedSupported = 0,
    embedPaint = 0x0F,
    embedSizeHints = 0x24,
    embedMouseMove = 0x200,
    embedLeftButtonDown = 0x201,
    embedLeftButtonUp = 0x202,
    embedLeftDoubleClick = 0x203,
    embedMouseWheel = 0x20A
};

// A mouse message's answer when it changed the picture: handled, and REAPER
// should ask for a new paint.
constexpr EmbedValue embedHandledRedraw = 0x1000001;

// Paint and mouse messages: where and how to draw, and where the mouse is.
struct EmbedDrawInfo
{
    Steinberg::int32 context;     // 1: the track panel; anything else: the mixer panel
    Steinberg::int32 dpi;         // display scale in 1/256; 0 or less: unknown
    Steinberg::int32 wheelAmount; // 120 per notch
    Steinberg::int32 unused[3];
    Steinberg::int32 width;
    Steinberg::int32 height;
    Steinberg::int32 mouseX;
    Steinberg::int32 mouseY;
    Steinberg::int32 flags; // bit 0: the paint is optional

    static constexpr Steinberg::int32 trackPanelContext = 1;
    static constexpr Steinberg::int32 optionalPaintFlag = 1;
};

static_assert (offsetof (EmbedDrawInfo, context) == 0);
static_assert (offsetof (EmbedDrawInfo, dpi) == 4);
static_assert (offsetof (EmbedDrawInfo, wheelAmount) == 8);
static_assert (offsetof (EmbedDrawInfo, width) == 24);
static_assert (offsetof (EmbedDrawInfo, height) == 28);
static_assert (offsetof (EmbedDrawInfo, mouseX) == 32);
static_assert (offsetof (EmbedDrawInfo, mouseY) == 36);
static_assert (offsetof (EmbedDrawInfo, flags) == 40);

// The size-hints message's record. Aspects are width / height in 16.16
// fixed point. Bytes 8 to 23 belong to REAPER and are never written.
struct EmbedSizeHints
{
    Steinberg::int32 preferredAspect;
    Steinberg::int32 minimumAspect;
    Steinberg::int32 unused[4];
    Steinberg::int32 minWidth;
    Steinberg::int32 minHeight;
    Steinberg::int32 maxWidth;
    Steinberg::int32 maxHeight;
};

static_assert (offsetof (EmbedSizeHints, preferredAspect) == 0);
static_assert (offsetof (EmbedSizeHints, minimumAspect) == 4);
static_assert (offsetof (EmbedSizeHints, minWidth) == 24);
static_assert (offsetof (EmbedSizeHints, minHeight) == 28);
static_assert (offsetof (EmbedSizeHints, maxWidth) == 32);
static_assert (offsetof (EmbedSizeHints, maxHeight) == 36);

// The bitmap of a paint message, owned by REAPER. Its pixels take the bytes
// of a JUCE ARGB image unchanged.
class EmbedBitmap
{
public:
    virtual ~EmbedBitmap() = default;
    virtual std::uint32_t* pixels() = 0;
    virtual int width() = 0;
    virtual int height() = 0;
    virtual int rowSpan() = 0; // distance between rows, in pixels
    virtual bool flipped() = 0; // row 0 is the bottom row
};
} // namespace reaper

// REAPER's host-application interface, asked from the VST3 host context.
class ReaperHostInterface : public Steinberg::FUnknown
{
public:
    // The REAPER API function of that name, or null.
    virtual void* PLUGIN_API getApiFunction (const char* name) = 0;

    // An object that holds this plug-in, or null.
    virtual void* PLUGIN_API getParentObject (Steinberg::uint32 kind) = 0;

    static constexpr Steinberg::uint32 parentTrack = 1;
    static constexpr Steinberg::uint32 parentProject = 3;

    alignas (8) static constexpr Steinberg::TUID iid = INLINE_UID (0x79655E36, 0x77EE4267, 0xA573FEF7, 0x4912C27C);
};

// Identifiers are compared byte for byte: the constants need not be aligned
// for the SDK's word-wise comparison.
inline bool iidEquals (const Steinberg::TUID a, const Steinberg::TUID b) noexcept
{
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}
} // namespace torvel
