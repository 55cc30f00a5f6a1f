/*
 * Loads one VST3 plug-in and drives it through JUCE's hosting classes: queries, parameters, state
 * and audio. load() must succeed before anything else, since the other public methods use the
 * instance without checking it, and prepare() must come before render(). The options copied by
 * load() supply the rate, block size and channels used later. Parameters are addressed by string
 * ID, which findParameter() turns into the numeric ID the hosted plug-in exposes.
 */
#include "PluginSession.h"

#include "HostLoop.h"

namespace torvel
{
namespace
{
juce::String layoutName (const juce::AudioChannelSet& set)
{
    // The disabled set also stands for a bus that does not exist, so a plug-in without an input
    // shows "disabled" on the left of layout.current.
    if (set == juce::AudioChannelSet::disabled())
        return "disabled";
    return set.getDescription();
}

// A JUCE plug-in's VST3 parameter ID is the hash of its string ID, with the
// top bit cleared.
juce::String vst3IdFor (const juce::String& stringId)
{
    // The result is decimal text, because findParameter() compares it with the hosted parameter's
    // ID as a string. A hash of -1 becomes 0xffffffff and, masked, "2147483647".
    return juce::String ((uint32_t) stringId.hashCode() & 0x7fffffffu);
}
} // namespace

bool PluginSession::load (const HostOptions& newOptions, juce::String& error)
{
    options = newOptions;

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, options.plugin.getFullPathName());
    if (found.isEmpty())
    {
        error = "no VST3 plug-in found in " + options.plugin.getFullPathName();
        return false;
    }

    // A copy, because found deletes its descriptions when this method returns.
    description = *found[0];
    instance = format.createInstanceFromDescription (description, options.sampleRate, options.blockSize, error);
    return instance != nullptr;
}

void PluginSession::printDescription() const
{
    report ("name", description.name);
    report ("vendor", description.manufacturerName);
    report ("version", description.version);
    report ("category", description.category);
    report ("instrument", description.isInstrument ? "yes" : "no");
    report ("parameters", juce::String (instance->getParameters().size()));

    auto* bypass = instance->getBypassParameter();
    report ("bypassParameter", bypass != nullptr ? bypass->getName (100) : juce::String ("none"));
    report ("acceptsMidi", instance->acceptsMidi() ? "yes" : "no");
    report ("producesMidi", instance->producesMidi() ? "yes" : "no");
    report ("inputBuses", juce::String (instance->getBusCount (true)));
    report ("outputBuses", juce::String (instance->getBusCount (false)));
}

void PluginSession::printLayouts() const
{
    using Set = juce::AudioChannelSet;
    // Each pair is tried as exactly one input bus and one output bus.
    const std::pair<const char*, std::pair<Set, Set>> layouts[] = {
        { "layout.mono-mono", { Set::mono(), Set::mono() } },
        { "layout.stereo-stereo", { Set::stereo(), Set::stereo() } },
        { "layout.mono-stereo", { Set::mono(), Set::stereo() } },
        { "layout.stereo-mono", { Set::stereo(), Set::mono() } },
        { "layout.5.1-5.1", { Set::create5point1(), Set::create5point1() } },
    };

    for (const auto& [key, sets] : layouts)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (sets.first);
        layout.outputBuses.add (sets.second);
        report (key, instance->checkBusesLayoutSupported (layout) ? "accepted" : "refused");
    }

    report ("layout.current", layoutName (instance->getChannelLayoutOfBus (true, 0)) + " -> "
                                  + layoutName (instance->getChannelLayoutOfBus (false, 0)));
}

void PluginSession::printParameters() const
{
    const auto parameters = instance->getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* p = parameters[i];
        // The order here is name, text, normalised value; printParameter() puts the value before
        // the text. A script reading both has to tell them apart by key.
        report ("param." + juce::String (i), p->getName (100) + " | " + p->getCurrentValueAsText() + " | "
                                                 + juce::String (p->getValue(), 6));
    }
}

juce::AudioProcessorParameter* PluginSession::findParameter (const juce::String& id) const
{
    // Only hosted parameters carry an ID, hence the cast in the loop. An unknown ID gives nullptr,
    // which printParameter() and setParameter() hand on as false.
    const auto wanted = vst3IdFor (id);
    for (auto* p : instance->getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (hosted->getParameterID() == wanted)
                return p;
    return nullptr;
}

bool PluginSession::printParameter (const juce::String& id) const
{
    auto* p = findParameter (id);
    if (p == nullptr)
        return false;
    report ("get." + id, juce::String (p->getValue(), 6) + " | " + p->getCurrentValueAsText());
    return true;
}

// False means only that the ID is unknown. How the plug-in understood the text is not reported;
// printParameter() shows the value it ended up with.
bool PluginSession::setParameter (const juce::String& id, const juce::String& text)
{
    auto* p = findParameter (id);
    if (p == nullptr)
        return false;

    // The host only speaks normalised values: the plug-in reads the text as
    // if a user had typed it.
    p->setValueNotifyingHost (p->getValueForText (text));
    return true;
}

bool PluginSession::saveState (const juce::File& file) const
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return file.replaceWithData (state.getData(), state.getSize());
}

bool PluginSession::loadState (const juce::File& file)
{
    // True means the file was read. setStateInformation() returns nothing, so a state the plug-in
    // ignored is not noticed here.
    juce::MemoryBlock state;
    if (! file.loadFileAsData (state))
        return false;
    instance->setStateInformation (state.getData(), (int) state.getSize());
    return true;
}

// A fresh instance reports no latency until the plug-in, prepared, tells the
// host its figure; that news arrives through the message loop, as soon as
// the loop runs or much later on a loaded machine. The loop runs until it
// has come, or for at most ten seconds for a plug-in that has none.
int PluginSession::waitForLatency()
{
    runMessageLoopUntil ([this] { return instance->getLatencySamples() != 0; }, 10000);
    return instance->getLatencySamples();
}

bool PluginSession::prepare (juce::String& error)
{
    // Anything but 1 means stereo; parseHostOptions() has already limited the count to 1 or 2.
    const auto set = options.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // The layout is settled before prepareToPlay(), so that the plug-in prepares for the channels
    // it will be given.
    if (! instance->setBusesLayout (layout))
    {
        error = "the plug-in refused the " + set.getDescription() + " layout";
        return false;
    }

    instance->setRateAndBufferSizeDetails (options.sampleRate, options.blockSize);
    instance->prepareToPlay (options.sampleRate, options.blockSize);

    report ("latency", juce::String (waitForLatency()));
    return true;
}

void PluginSession::render (juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    const int channels = buffer.getNumChannels();

    for (int start = 0; start < buffer.getNumSamples(); start += options.blockSize)
    {
        // The last block may be shorter: 1200 samples at a block size of 512 are processed as 512,
        // 512 and 176.
        const int n = std::min (options.blockSize, buffer.getNumSamples() - start);
        // This buffer refers to the caller's samples from start on and copies nothing, which is
        // how the plug-in's output lands in place.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, start, n);
        instance->processBlock (block, midi);
    }
}
} // namespace torvel
