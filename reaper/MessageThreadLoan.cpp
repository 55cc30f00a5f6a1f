#include "MessageThreadLoan.h"

#include <atomic>

namespace torvel
{
struct MessageThreadLoan::State
{
    juce::WaitableEvent parked, returned, reclaimed;
    std::atomic<bool> lent { false };
};

// Runs on the message thread: parks it until the borrower is done, then
// makes it the message thread again before the borrower may go on.
struct MessageThreadLoan::Handover : juce::MessageManager::MessageBase
{
    explicit Handover (std::shared_ptr<State> s) : state (std::move (s)) {}

    // A message the queue drops undelivered still frees its borrower.
    ~Handover() override
    {
        if (! state->lent)
            state->parked.signal();
    }

    void messageCallback() override
    {
        state->lent = true;
        state->parked.signal();
        state->returned.wait();

        if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
            messageManager->setCurrentThreadAsMessageThread();

        state->reclaimed.signal();
    }

    const std::shared_ptr<State> state;
};

MessageThreadLoan::MessageThreadLoan() : state (std::make_shared<State>())
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
        return;

    jassert (! messageManager->currentThreadHasLockedMessageManager());

    if (! (new Handover (state))->post())
        return; // post() has deleted it

    state->parked.wait();
    if (! state->lent)
        return;

    messageManager->setCurrentThreadAsMessageThread();
    held = true;
}

MessageThreadLoan::~MessageThreadLoan()
{
    if (! held)
        return;

    state->returned.signal();
    state->reclaimed.wait();
}
} // namespace torvel
