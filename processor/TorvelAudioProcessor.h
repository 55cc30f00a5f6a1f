#pragma once

#include "Nonblocking.h"
#include "ParameterIds.h"
#include "StripEngine.h"
#include "StripParams.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace torvel
{
class StripEmbed;

// The plug-in's audio processor: owns the parameters and their undo history,
// the channel-strip engine and the double-precision work buffers, and feeds
// the engine one parameter snapshot per block.
//
// JUCE 7's VST3 wrapper finds client extensions by casting the processor, so
// the processor derives from them and forwards to the object that answers.
class TorvelAudioProcessor : public juce::AudioProcessor,
                             public juce::VST3ClientExtensions
{
public:
    using ParameterPointers = std::array<std::atomic<float>*, ParameterIds::count>;

    TorvelAudioProcessor();
    ~TorvelAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Builds the engine's snapshot from the cached parameter values. Only
    // loads atomics, so it is safe on any thread.
    StripParams makeStripParams() const noexcept;

    //==============================================================================
    const juce::String getName() const override { return "Torvel"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) TORVEL_NONBLOCKING override;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // Whether an editor of this instance is open. JUCE's own record of it
    // may only be read on the message thread; this may be read anywhere
    // (the mixer strip, drawn on the host's thread, asks). The editor holds
    // an EditorPresence for as long as it lives.
    bool hasOpenEditor() const noexcept { return openEditors.load() > 0; }

    class EditorPresence
    {
    public:
        explicit EditorPresence (TorvelAudioProcessor& p) : processor (p) { ++processor.openEditors; }
        ~EditorPresence() { --processor.openEditors; }

    private:
        TorvelAudioProcessor& processor;
        JUCE_DECLARE_NON_COPYABLE (EditorPresence)
    };

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    // State and presets. The "STATE" tree holds one "PARAM" child per
    // parameter and the per-instance interface properties.
    static juce::ValueTree migrateState (juce::ValueTree tree);
    void sanitiseState (juce::ValueTree& tree) const;

    void initPreset();
    bool loadPresetFile (const juce::File& file);
    bool savePresetFile (const juce::File& file);
    static juce::File getPresetsFolder();
    juce::String getPresetName() const;

    // Sets every parameter except the recall-exempt ones from the tree's
    // values (defaults where it has none), each inside its own gesture.
    void applyParameterValues (const juce::ValueTree& tree);
    static bool isRecallExempt (const juce::String& id);

    // Starts a new undo step, first writing pending parameter changes into
    // the tree so they stay in the step they belong to.
    void beginUndoStep();

    //==============================================================================
    // A/B compare, undo and redo. "bypass", "delta" and "guard" are never
    // moved by any of them.
    void copyToOtherSlot();
    void selectSlot (int slot);
    void undoRedo (bool redo);

    // Called about once a second on the message thread: begins a new undo
    // step unless a control is being held, so host automation cannot grow
    // one step without bound.
    void splitAutomationUndoStep();

    // The one-knob compressor: threshold, ratio, auto makeup and on/off from
    // one amount 0..1.
    void applyCompMacro (float amount);
    void beginCompMacroGesture();
    void endCompMacroGesture();

    //==============================================================================
    int32_t queryIEditController (const Steinberg::TUID iid, void** obj) override;
    int32_t queryIAudioProcessor (const Steinberg::TUID iid, void** obj) override;
    void setIComponentHandler (Steinberg::FUnknown* handler) override;
    void setIHostApplication (Steinberg::FUnknown* host) override;

    // The REAPER embedding; null while it is being made or destroyed. The
    // console reads it from the message thread while a host may build or
    // destroy the instance on another.
    StripEmbed* getStripEmbed() const noexcept { return publishedEmbed.load (std::memory_order_acquire); }

    //==============================================================================
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState apvts;

private:
    ParameterPointers params {};
    std::array<float, ParameterIds::count> parameterDefaults {};

public:
    StripEngine engine;

private:
    std::vector<double> workBufferLeft, workBufferRight;
    std::unique_ptr<StripEmbed> stripEmbed;
    std::atomic<StripEmbed*> publishedEmbed { nullptr };

    // Editors alive (see EditorPresence).
    std::atomic<int> openEditors { 0 };

public:
    juce::ValueTree abSlots[2];
    int currentSlot = 0;

private:
    // Counts the change gestures in progress (message thread), so the undo
    // splitter never cuts through a held control.
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        std::atomic<int>& open;
        explicit GestureCounter (std::atomic<int>& counter) : open (counter) {}
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { open += starting ? 1 : -1; }
    };

    struct UndoSplitTimer : juce::Timer
    {
        TorvelAudioProcessor& owner;
        explicit UndoSplitTimer (TorvelAudioProcessor& p) : owner (p) {}
        void timerCallback() override { owner.splitAutomationUndoStep(); }
    };

    std::atomic<int> openGestures { 0 };
    GestureCounter gestureCounter { openGestures };
    UndoSplitTimer undoSplitTimer { *this };

    juce::VST3ClientExtensions& clientExtensions() const noexcept;
    juce::ValueTree makeCanonicalState (const juce::ValueTree& loaded) const;
    float defaultPlainValue (const juce::String& id) const;
    float readParameter (size_t index) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvelAudioProcessor)
};
} // namespace torvel
