#pragma once

// Driving views by hand: synthetic mouse events, a count of the repaints a
// component asks for, and a host-like record of parameter gestures and
// changes on a processor.

#include "HostRecorder.h"
#include "MouseEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace torvel::test
{
// Counts the repaints a component asks for. The component is made visible
// (an invisible component's repaint does nothing); while counting, the
// component paints nothing, so take pictures with another instance or
// after stop().
class RepaintCounter
{
public:
    explicit RepaintCounter (juce::Component& c) : component (c)
    {
        component.setVisible (true);
        auto image = std::make_unique<Counter>();
        counter = image.get();
        component.setCachedComponentImage (image.release());
        reset(); // installing the counter repaints
    }

    ~RepaintCounter() { stop(); }

    int count() const noexcept { return counter != nullptr ? counter->repaints : 0; }
    void reset() noexcept { if (counter != nullptr) counter->repaints = 0; }

    void stop()
    {
        if (counter != nullptr)
            component.setCachedComponentImage (nullptr);
        counter = nullptr;
    }

private:
    struct Counter : juce::CachedComponentImage
    {
        int repaints = 0;
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++repaints; return false; }
        bool invalidate (const juce::Rectangle<int>&) override { ++repaints; return false; }
        void releaseResources() override {}
    };

    juce::Component& component;
    Counter* counter = nullptr;
};
} // namespace torvel::test
