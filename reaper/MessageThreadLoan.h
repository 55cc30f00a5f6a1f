#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace torvel
{
// Makes the calling thread JUCE's message thread for as long as the object
// lives, and gives the role back to the thread that had it afterwards.
//
// Why: on Linux, until a host attaches its run loop through an open plug-in
// view, JUCE's message thread is a thread of JUCE's own. JUCE's VST3 client
// tells the host of a parameter edit (beginEdit, performEdit, endEdit) only
// when the edit is made on the message thread; from any other thread it
// only keeps the value for process() to report, so the host makes no undo
// point and writes no automation. The host, for its part, accepts those
// calls only on its own user-interface thread. The host's thread must
// therefore be JUCE's message thread while it makes the edit.
//
// How: a message posted to the message thread parks that thread inside its
// callback (as a message-manager lock does), the caller takes the role with
// setCurrentThreadAsMessageThread, and on destruction the parked thread is
// woken, takes the role back itself and only then lets the caller go. So
// there is never more than one thread that runs as the message thread, and
// when the caller returns everything is as it was. This is what JUCE's own
// VST3 client does when a host's run loop arrives (it stops its thread and
// makes the host's the message thread), made temporary.
//
// Never construct one on the message thread, or on a thread that holds a
// message-manager lock (the message thread is then parked inside that lock
// and would never take the posted message): check both first.
class MessageThreadLoan
{
public:
    // Blocks until the message thread has handed over its role.
    MessageThreadLoan();

    // Hands the role back and returns once the message thread has it again.
    ~MessageThreadLoan();

    // False when the role could not be had: there is no message manager, or
    // its queue dropped the message undelivered (it is shutting down).
    bool isHeld() const noexcept { return held; }

private:
    struct Handover;
    struct State;
    std::shared_ptr<State> state;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadLoan)
};
} // namespace torvel
