#include "TorvelAudioProcessor.h"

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
float TorvelAudioProcessor::readParameter (ParameterIds::Index index) const noexcept
{
    const auto* value = params[(size_t) index];
    const float v = value != nullptr ? value->load (std::memory_order_relaxed) : parameterDefaults[(size_t) index];

    // A host may hand us NaN or infinity; the engine must never see it.
    return std::isfinite (v) ? v : parameterDefaults[(size_t) index];
}

StripParams TorvelAudioProcessor::makeStripParams() const noexcept
{
    using namespace ParameterIds;
    auto plain = [this] (Index i) { return (double) readParameter (i); };
    auto on = [this] (Index i) -> uint8_t { return readParameter (i) > 0.5f ? 1 : 0; };
    auto fraction = [this] (Index i) { return (double) readParameter (i) * 0.01; };

    StripParams p;
    p.inputDb = plain (input);
    p.outputDb = plain (output);
    p.polarity = on (polarity);
    p.mono = on (mono);
    p.console = on (console);
    p.driveDb = plain (drive);
    p.eqOn = on (eqOn);
    p.hpfHz = plain (hpf);
    p.lpfHz = plain (lpf);
    p.lfGainDb = plain (lfGain);
    p.lfFreqHz = plain (lfFreq);
    p.lfBell = on (lfBell);
    p.lmfGainDb = plain (lmfGain);
    p.lmfFreqHz = plain (lmfFreq);
    p.lmfQ = plain (lmfQ);
    p.lmfDiv3 = on (lmfDiv3);
    p.hmfGainDb = plain (hmfGain);
    p.hmfFreqHz = plain (hmfFreq);
    p.hmfQ = plain (hmfQ);
    p.hmfMul3 = on (hmfMul3);
    p.hfGainDb = plain (hfGain);
    p.hfFreqHz = plain (hfFreq);
    p.hfBell = on (hfBell);
    p.gateOn = on (gateOn);
    p.gateThresholdDb = plain (gateThresh);
    p.gateRangeDb = plain (gateRange);
    p.gateReleaseMs = plain (gateRelease);
    p.gateHysteresisDb = plain (gateHyst);
    p.gateFast = on (gateFast);
    p.transientAttack = fraction (trAttack);
    p.transientSustain = fraction (trSustain);
    p.transientShape = (int) juce::jlimit (0.0f, 2.0f, readParameter (trShape));
    p.transientDetectHpHz = plain (trDetHp);
    p.transientDetectLpHz = plain (trDetLp);
    p.compOn = on (compOn);
    p.compChannel = on (compChannel);
    p.compAutoRelease = on (compAuto);
    p.compSlowAttack = on (compSlow);
    p.compAutoMakeup = on (compMakeup);
    p.scInternal = on (scInt);
    p.compRatio = plain (compRatio);
    p.compThresholdDb = plain (compThresh);
    p.compReleaseMs = plain (compRelease);
    p.compMix = fraction (compMix);
    p.compLink = fraction (compLink);
    p.compScHpfHz = plain (compHpsc);
    p.dynamicsBeforeEq = on (dynBeforeEq);
    p.levelMatch = on (levelMatch);
    p.delta = on (delta);
    p.safety = on (guard);
    p.bypass = on (bypass);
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

    const int chunk = (int) workBufferLeft.size();
    const int engineBlock = engine.getMaxBlockSize();

    for (int offset = 0; offset < count; offset += chunk)
    {
        const int n = std::min (count - offset, chunk);

        for (int i = 0; i < n; ++i)
        {
            workBufferLeft[(size_t) i] = left[offset + i];
            workBufferRight[(size_t) i] = right != nullptr ? right[offset + i] : left[offset + i];
        }

        for (int k = 0; k < n; k += engineBlock)
            engine.process (workBufferLeft.data() + k, workBufferRight.data() + k, std::min (n - k, engineBlock));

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
