#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace torvel
{
// The modifier keys and mouse buttons held at this moment, as the window
// system knows them, for mouse events that reach the plug-in through a
// host's messages rather than through a window of its own (REAPER's mixer).
//
// Why: on Linux JUCE's ModifierKeys::getCurrentModifiersRealtime asks the X
// server only for the mouse buttons; it learns Shift, Ctrl and Alt from key
// events sent to JUCE's own windows, and the host's mixer is none of them.
// The X server's pointer state holds all of them. Elsewhere JUCE's answer
// already has the keys.
//
// Any thread: the connection to the X server is this object's own, and
// guarded.
class PointerModifiers
{
public:
    // Connects to the named X display (the one in DISPLAY when null). With
    // no X server there, or no X library, nothing is connected and nothing
    // fails.
    explicit PointerModifiers (const char* displayName = nullptr);
    ~PointerModifiers();

    bool isConnected() const noexcept;

    // Shift, Ctrl, Alt and the three mouse buttons held now; nothing when
    // not connected.
    juce::ModifierKeys read();

    // The process's connection, shared by whoever holds it: the first to ask
    // opens it, and it closes when the last share goes. A host may unload
    // the module once its last instance is gone and load it again; what the
    // instances opened must go with them, or every load would leave a
    // connection to the X server behind.
    static std::shared_ptr<PointerModifiers> getShared();

    // What the strip's mouse operations get with REAPER's messages: on
    // Linux the X server's answer through the shared connection, which
    // `share` takes the first time and keeps (nothing held when there is no
    // X server); elsewhere JUCE's own answer, and `share` stays empty.
    static juce::ModifierKeys current (std::shared_ptr<PointerModifiers>& share);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;

    JUCE_DECLARE_NON_COPYABLE (PointerModifiers)
};
} // namespace torvel
