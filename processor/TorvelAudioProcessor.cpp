#include "TorvelAudioProcessor.h"

#include "ParameterValues.h"
#include "StripEmbed.h"
#include "TorvelAudioProcessorEditor.h"

#include <cmath>

namespace torvel
{
TorvelAudioProcessor::TorvelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, &undoManager, "STATE", createParameterLayout())
{
    for (size_t i = 0; i < ParameterIds::inOrder.size(); ++i)
    {
        const juce::String id (ParameterIds::inOrder[i].data(), ParameterIds::inOrder[i].size());
        params[i] = apvts.getRawParameterValue (id);

        // Freshly built, every parameter holds its plain default exactly as
        // the parameter tree computes it.
        parameterDefaults[i] = params[i] != nullptr ? params[i]->load() : 0.0f;
    }

    auto state = apvts.state;
    state.setProperty ("expanded", false, nullptr);
    state.setProperty ("uiScale", 1.0, nullptr);

    for (auto* parameter : getParameters())
        parameter->addListener (&gestureCounter);
    undoSplitTimer.startTimer (1000);

    stripEmbed = std::make_unique<StripEmbed> (*this);
    publishedEmbed.store (stripEmbed.get(), std::memory_order_release);
}

TorvelAudioProcessor::~TorvelAudioProcessor()
{
    undoSplitTimer.stopTimer();
    for (auto* parameter : getParameters())
        parameter->removeListener (&gestureCounter);

    // The embedding goes first, while the parameters it may refer to exist.
    publishedEmbed.store (nullptr, std::memory_order_release);
    stripEmbed.reset();
}

//==============================================================================
float TorvelAudioProcessor::readParameter (size_t index) const noexcept
{
    const auto* value = params[index];
    const float v = value != nullptr ? value->load (std::memory_order_relaxed) : parameterDefaults[index];

    // A host may hand us NaN or infinity; the engine must never see it.
    return finiteOr (v, parameterDefaults[index]);
}

StripParams TorvelAudioProcessor::makeStripParams() const noexcept
{
    StripParams p;
    for (size_t i = 0; i < parameterTable.size(); ++i)
        writeToSnapshot (parameterTable[i].field, readParameter (i), p);
    return p;
}

//==============================================================================
void TorvelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const int blockSize = std::max (1, maximumExpectedSamplesPerBlock);
    workBufferLeft.assign ((size_t) blockSize, 0.0);
    workBufferRight = workBufferLeft;

    engine.prepare (sampleRate > 0.0 ? sampleRate : 44100.0, blockSize);
    engine.setParameters (makeStripParams());

    // Only notifies the host when the figure changes.
    setLatencySamples (engine.latencySamples());
}

void TorvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) TORVEL_NONBLOCKING
{
    juce::ScopedNoDenormals noDenormals;

    const int ins = getTotalNumInputChannels();
    const int outs = getTotalNumOutputChannels();
    const int count = buffer.getNumSamples();

    for (int channel = ins; channel < outs; ++channel)
        buffer.clear (channel, 0, count);

    // Nothing to process, or a host that skipped prepareToPlay: leave the
    // block as it came rather than run an unprepared engine.
    if (ins == 0 || workBufferLeft.empty())
        return;

    engine.setParameters (makeStripParams());

    float* left = buffer.getWritePointer (0);
    float* right = ins >= 2 ? buffer.getWritePointer (1) : nullptr;

    // prepareToPlay sizes the work buffers to the engine's block size, so
    // each chunk is one engine call.
    const int chunk = (int) workBufferLeft.size();

    for (int offset = 0; offset < count; offset += chunk)
    {
        const int n = std::min (count - offset, chunk);

        for (int i = 0; i < n; ++i)
        {
            workBufferLeft[(size_t) i] = left[offset + i];
            workBufferRight[(size_t) i] = right != nullptr ? right[offset + i] : left[offset + i];
        }

        engine.process (workBufferLeft.data(), workBufferRight.data(), n);

        // A mono track keeps only the engine's left result.
        for (int i = 0; i < n; ++i)
            left[offset + i] = (float) workBufferLeft[(size_t) i];
        if (right != nullptr)
            for (int i = 0; i < n; ++i)
                right[offset + i] = (float) workBufferRight[(size_t) i];
    }
}

bool TorvelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    if (in != out)
        return false;
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorParameter* TorvelAudioProcessor::getBypassParameter() const
{
    return apvts.getParameter ("bypass");
}

juce::AudioProcessorEditor* TorvelAudioProcessor::createEditor()
{
    return new torvel::TorvelAudioProcessorEditor (*this);
}

const juce::String TorvelAudioProcessor::getProgramName (int)
{
    // Validators reject a program list whose only program has no name.
    return "Default";
}

float TorvelAudioProcessor::defaultPlainValue (const juce::String& id) const
{
    for (size_t i = 0; i < ParameterIds::inOrder.size(); ++i)
        if (id == juce::String (ParameterIds::inOrder[i].data(), ParameterIds::inOrder[i].size()))
            return parameterDefaults[i];
    return 0.0f;
}

void TorvelAudioProcessor::beginUndoStep()
{
    // The parameter tree writes changes into itself on a timer; flushing
    // first keeps the previous step's changes out of the new one.
    apvts.copyState();
    undoManager.beginNewTransaction();
}

//==============================================================================
juce::VST3ClientExtensions& TorvelAudioProcessor::clientExtensions() const noexcept
{
    return *stripEmbed->getClientExtensions();
}

int32_t TorvelAudioProcessor::queryIEditController (const Steinberg::TUID iid, void** obj)
{
    return clientExtensions().queryIEditController (iid, obj);
}

int32_t TorvelAudioProcessor::queryIAudioProcessor (const Steinberg::TUID iid, void** obj)
{
    return clientExtensions().queryIAudioProcessor (iid, obj);
}

void TorvelAudioProcessor::setIComponentHandler (Steinberg::FUnknown* handler)
{
    clientExtensions().setIComponentHandler (handler);
}

void TorvelAudioProcessor::setIHostApplication (Steinberg::FUnknown* host)
{
    clientExtensions().setIHostApplication (host);
}

} // namespace torvel

//==============================================================================
// JUCE's plug-in wrapper creates the processor through this global function.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new torvel::TorvelAudioProcessor();
}
