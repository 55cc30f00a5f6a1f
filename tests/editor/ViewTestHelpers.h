#pragma once

// Driving views by hand: synthetic mouse events, a count of the repaints a
// component asks for, and a host-like record of parameter gestures and
// changes on a processor.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace torvel::test
{
// A mouse event at `position` in `component`, as the framework would send
// it with the left button held.
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, position, now, clicks, false);
}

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

// What a host sees of a processor's parameters: gesture starts and ends and
// value changes, in order, as "begin lf_gain", "value lf_gain", "end lf_gain".
class HostRecorder : private juce::AudioProcessorListener
{
public:
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    std::vector<juce::String> events;

private:
    juce::AudioProcessor& processor;

    juce::String idOf (int index) const
    {
        if (auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
            return parameter->paramID;
        return juce::String (index);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ("value " + idOf (index)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ("begin " + idOf (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ("end " + idOf (index)); }
};
} // namespace torvel::test
