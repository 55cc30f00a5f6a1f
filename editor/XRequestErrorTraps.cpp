// JUCE's X declarations (its window system and the table of Xlib functions
// it calls through) are visible only to a file that asks for them before
// the module's header is first read.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "XRequestErrorTraps.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace torvel
{
namespace
{
using ErrorHandler = int (*) (::Display*, XErrorEvent*);

std::atomic<int> trappedErrors { 0 };

// The process's handler as it was when the first trap of the moment began:
// errors that are not the plug-in's go there.
std::atomic<ErrorHandler> handlerBeforeTraps { nullptr };
std::mutex trapBookkeeping;
int openTraps = 0;

// The connection the current thread's innermost trap guards, and whether
// JUCE itself has a handler of its own in place on this thread (the
// handlers it replaced, innermost last).
thread_local ::Display* trappedConnection = nullptr;
thread_local std::vector<ErrorHandler> handlersJuceReplaced;

// The real XSetErrorHandler, as JUCE's table held it before the traps.
ErrorHandler (*realSetErrorHandler) (ErrorHandler) = nullptr;

int answerError (::Display* display, XErrorEvent* error)
{
    if (display != nullptr && display == trappedConnection)
    {
        // The call that made the request reports its failure to JUCE, which
        // takes it as "not found"; the host never hears of it.
        trappedErrors.fetch_add (1, std::memory_order_relaxed);
        return 0;
    }

    // The host's own connection, or another thread's: the host decides, as
    // it would without the plug-in.
    if (auto* previous = handlerBeforeTraps.load())
        return previous (display, error);

    return 0;
}

// The process's error handler is one that swallows errors on `connection`
// for the life of this object; nested traps share one installation.
class ScopedTrap
{
public:
    explicit ScopedTrap (::Display* connection)
    {
        // JUCE is trapping errors itself: its own handler answers, as it
        // expects to.
        if (! handlersJuceReplaced.empty() || realSetErrorHandler == nullptr)
            return;

        outerConnection = trappedConnection;
        trappedConnection = connection;
        active = true;

        const std::lock_guard<std::mutex> lock (trapBookkeeping);

        if (openTraps++ == 0)
        {
            // Still ours when another thread's own swap of handlers, made
            // while a trap was open, put ours back: the handler before stays.
            const auto previous = realSetErrorHandler (answerError);

            if (previous != answerError)
                handlerBeforeTraps = previous;
        }
    }

    ~ScopedTrap()
    {
        if (! active)
            return;

        trappedConnection = outerConnection;

        const std::lock_guard<std::mutex> lock (trapBookkeeping);

        if (--openTraps == 0)
        {
            // A handler that someone else put in place meanwhile stays.
            const auto current = realSetErrorHandler (handlerBeforeTraps);

            if (current != answerError)
                realSetErrorHandler (current);
        }
    }

private:
    ::Display* outerConnection = nullptr;
    bool active = false;

    ScopedTrap (const ScopedTrap&) = delete;
    ScopedTrap& operator= (const ScopedTrap&) = delete;
};

// JUCE installs a handler of its own around its shared-memory probe and puts
// back the one it replaced afterwards; while it is in place, the traps step
// aside so that JUCE's handler hears of the probe's errors.
ErrorHandler setErrorHandlerForJuce (ErrorHandler handler)
{
    const auto replaced = realSetErrorHandler (handler);

    if (! handlersJuceReplaced.empty() && handlersJuceReplaced.back() == handler)
        handlersJuceReplaced.pop_back();
    else
        handlersJuceReplaced.push_back (replaced);

    return replaced;
}

template <typename Function, Function juce::X11Symbols::*entry>
struct TrappedCall;

template <typename Result, typename... Args, Result (*juce::X11Symbols::*entry) (::Display*, Args...)>
struct TrappedCall<Result (*) (::Display*, Args...), entry>
{
    static inline Result (*real) (::Display*, Args...) = nullptr;

    static Result call (::Display* display, Args... args)
    {
        const ScopedTrap trap (display);
        return real (display, args...);
    }

    static void installIn (juce::X11Symbols& symbols)
    {
        if (symbols.*entry == &call)
            return;

        real = symbols.*entry;
        symbols.*entry = &call;
    }
};

#define TORVEL_TRAP_X_CALL(name) \
    TrappedCall<decltype (juce::X11Symbols::name), &juce::X11Symbols::name>::installIn (symbols)

// Every entry of JUCE's table that sends a request to the server or reads
// from the connection: a one-way request's error arrives only at a later
// read (the next event read, a flush, a round trip), so the calls that read
// are trapped as well as those that ask. Entries that only touch Xlib's
// client-side state (contexts, images, atoms cached, locks) are left alone.
void trapEveryCallThatTalksToTheServer (juce::X11Symbols& symbols)
{
    TORVEL_TRAP_X_CALL (xChangeActivePointerGrab);
    TORVEL_TRAP_X_CALL (xChangeProperty);
    TORVEL_TRAP_X_CALL (xCheckTypedWindowEvent);
    TORVEL_TRAP_X_CALL (xCheckWindowEvent);
    TORVEL_TRAP_X_CALL (xClearArea);
    TORVEL_TRAP_X_CALL (xCloseDisplay);
    TORVEL_TRAP_X_CALL (xConvertSelection);
    TORVEL_TRAP_X_CALL (xCreateColormap);
    TORVEL_TRAP_X_CALL (xCreateFontCursor);
    TORVEL_TRAP_X_CALL (xCreateGC);
    TORVEL_TRAP_X_CALL (xCreatePixmap);
    TORVEL_TRAP_X_CALL (xCreatePixmapCursor);
    TORVEL_TRAP_X_CALL (xCreatePixmapFromBitmapData);
    TORVEL_TRAP_X_CALL (xCreateWindow);
    TORVEL_TRAP_X_CALL (xDefineCursor);
    TORVEL_TRAP_X_CALL (xDeleteProperty);
    TORVEL_TRAP_X_CALL (xDestroyWindow);
    TORVEL_TRAP_X_CALL (xEventsQueued);
    TORVEL_TRAP_X_CALL (xFlush);
    TORVEL_TRAP_X_CALL (xFreeCursor);
    TORVEL_TRAP_X_CALL (xFreeColormap);
    TORVEL_TRAP_X_CALL (xFreeGC);
    TORVEL_TRAP_X_CALL (xFreePixmap);
    TORVEL_TRAP_X_CALL (xGetAtomName);
    TORVEL_TRAP_X_CALL (xGetGeometry);
    TORVEL_TRAP_X_CALL (xGetImage);
    TORVEL_TRAP_X_CALL (xGetInputFocus);
    TORVEL_TRAP_X_CALL (xGetModifierMapping);
    TORVEL_TRAP_X_CALL (xGetPointerMapping);
    TORVEL_TRAP_X_CALL (xGetSelectionOwner);
    TORVEL_TRAP_X_CALL (xGetWMHints);
    TORVEL_TRAP_X_CALL (xGetWindowAttributes);
    TORVEL_TRAP_X_CALL (xGetWindowProperty);
    TORVEL_TRAP_X_CALL (xGrabPointer);
    TORVEL_TRAP_X_CALL (xGrabServer);
    TORVEL_TRAP_X_CALL (xInstallColormap);
    TORVEL_TRAP_X_CALL (xInternAtom);
    TORVEL_TRAP_X_CALL (xkbKeycodeToKeysym);
    TORVEL_TRAP_X_CALL (xListProperties);
    TORVEL_TRAP_X_CALL (xMapRaised);
    TORVEL_TRAP_X_CALL (xMapWindow);
    TORVEL_TRAP_X_CALL (xMoveResizeWindow);
    TORVEL_TRAP_X_CALL (xNextEvent);
    TORVEL_TRAP_X_CALL (xPeekEvent);
    TORVEL_TRAP_X_CALL (xPending);
    TORVEL_TRAP_X_CALL (xPutImage);
    TORVEL_TRAP_X_CALL (xQueryBestCursor);
    TORVEL_TRAP_X_CALL (xQueryExtension);
    TORVEL_TRAP_X_CALL (xQueryPointer);
    TORVEL_TRAP_X_CALL (xQueryTree);
    TORVEL_TRAP_X_CALL (xReparentWindow);
    TORVEL_TRAP_X_CALL (xResizeWindow);
    TORVEL_TRAP_X_CALL (xRestackWindows);
    TORVEL_TRAP_X_CALL (xSelectInput);
    TORVEL_TRAP_X_CALL (xSendEvent);
    TORVEL_TRAP_X_CALL (xSetClassHint);
    TORVEL_TRAP_X_CALL (xSetInputFocus);
    TORVEL_TRAP_X_CALL (xSetSelectionOwner);
    TORVEL_TRAP_X_CALL (xSetWMHints);
    TORVEL_TRAP_X_CALL (xSetWMIconName);
    TORVEL_TRAP_X_CALL (xSetWMName);
    TORVEL_TRAP_X_CALL (xSetWMNormalHints);
    TORVEL_TRAP_X_CALL (xSync);
    TORVEL_TRAP_X_CALL (xTranslateCoordinates);
    TORVEL_TRAP_X_CALL (xUngrabPointer);
    TORVEL_TRAP_X_CALL (xUngrabServer);
    TORVEL_TRAP_X_CALL (xUnmapWindow);
    TORVEL_TRAP_X_CALL (xWarpPointer);
   #if JUCE_USE_XCURSOR
    TORVEL_TRAP_X_CALL (xcursorImageLoadCursor);
   #endif
   #if JUCE_USE_XINERAMA
    TORVEL_TRAP_X_CALL (xineramaQueryScreens);
   #endif
   #if JUCE_USE_XRENDER
    TORVEL_TRAP_X_CALL (xRenderQueryVersion);
    TORVEL_TRAP_X_CALL (xRenderFindStandardFormat);
    TORVEL_TRAP_X_CALL (xRenderFindFormat);
    TORVEL_TRAP_X_CALL (xRenderFindVisualFormat);
   #endif
   #if JUCE_USE_XRANDR
    TORVEL_TRAP_X_CALL (xRRGetScreenResources);
    TORVEL_TRAP_X_CALL (xRRGetOutputInfo);
    TORVEL_TRAP_X_CALL (xRRGetCrtcInfo);
    TORVEL_TRAP_X_CALL (xRRGetOutputPrimary);
   #endif
   #if JUCE_USE_XSHM
    TORVEL_TRAP_X_CALL (xShmAttach);
    TORVEL_TRAP_X_CALL (xShmCreateImage);
    TORVEL_TRAP_X_CALL (xShmDetach);
    TORVEL_TRAP_X_CALL (xShmPutImage);
    TORVEL_TRAP_X_CALL (xShmQueryVersion);
   #endif
}

#undef TORVEL_TRAP_X_CALL

// Another thread that swaps the process's handler for a moment (replaces it,
// later puts back the one it found) while a trap is open puts the trap's
// handler back for good. It still hands on every error that is not the
// plug-in's, but it must not outlive the module: when the module goes, the
// handler from before the traps is put back in its place.
struct PutBackWhenTheModuleGoes
{
    ~PutBackWhenTheModuleGoes()
    {
        // Only through an Xlib that is still loaded: JUCE's own handle on it
        // may have been the last.
        auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);

        if (library == nullptr)
            return;

        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

        if (auto setHandler = reinterpret_cast<SetErrorHandler> (dlsym (library, "XSetErrorHandler"));
            setHandler != nullptr && handlerBeforeTraps.load() != nullptr)
        {
            const auto current = setHandler (handlerBeforeTraps);

            if (current != answerError)
                setHandler (current);
        }

        dlclose (library);
    }
} putBackWhenTheModuleGoes;
} // namespace

void installXRequestErrorTraps()
{
    // JUCE's window system loads its table of Xlib functions when it is
    // made; the traps go into that table afterwards.
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return;

    auto* symbols = juce::X11Symbols::getInstance();

    if (symbols->xSetErrorHandler != setErrorHandlerForJuce)
    {
        realSetErrorHandler = symbols->xSetErrorHandler;
        symbols->xSetErrorHandler = setErrorHandlerForJuce;
    }

    trapEveryCallThatTalksToTheServer (*symbols);
}

int getNumTrappedXErrors() noexcept
{
    return trappedErrors.load (std::memory_order_relaxed);
}
} // namespace torvel
