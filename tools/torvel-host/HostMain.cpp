// torvel-host: loads a VST3 plug-in, prints what a host sees of it and
// renders audio through it. See hostUsage() for the options.

#include "DirectEditorCheck.h"
#include "EditorCheck.h"
#include "HostOptions.h"
#include "PluginSession.h"
#include "TestSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace torvel
{
namespace
{
// Returns the exit code, so that a caller can report and leave in one statement. Errors go to
// standard error, apart from the key=value lines.
int fail (const juce::String& message)
{
    std::cerr << "torvel-host: " << message << std::endl;
    return 1;
}

// The buffer gets the number of channels asked for, whatever the file has; with one channel only
// the file's left side is read.
bool readWav (const juce::File& file, int channels, juce::AudioBuffer<float>& buffer, double& rate)
{
    juce::WavAudioFormat wav;
    // The reader takes over the stream, and the flag true has it deleted as well when no reader
    // can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return false;
    buffer.setSize (channels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, channels > 1);
    rate = reader->sampleRate;
    return true;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
{
    // JUCE opens an existing file for writing at its end, so the old one has to go first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    // The stream keeps its owner here until a writer exists, so a refused format still closes the
    // file.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, (unsigned int) buffer.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

void printLevels (const char* prefix, const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    double sumSquares = 0.0;
    bool finite = true;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float v = buffer.getSample (c, i);
            finite = finite && std::isfinite (v);
            // Comparing with NaN is false, so std::max keeps the earlier peak; a NaN shows in the
            // finite line and not in the peak.
            peak = std::max (peak, std::abs (v));
            sumSquares += (double) v * v;
        }
    // Taken over all channels together: two channels of 4 samples at 0.5 sum to 2, and 2 / 8 =
    // 0.25 has the root 0.5. The divisor is at least 1, so an empty buffer gives 0.
    const double rms = std::sqrt (sumSquares / std::max (1, buffer.getNumChannels() * buffer.getNumSamples()));
    std::cout << prefix << ".peak=" << juce::String (peak, 6) << std::endl;
    std::cout << prefix << ".rms=" << juce::String (rms, 6) << std::endl;
    std::cout << prefix << ".finite=" << (finite ? "yes" : "no") << std::endl;
}

// The order of the steps decides the result: the state file is loaded first, so single parameter
// values override it, and both are in place before prepare(). The first step that fails ends the
// run with 1.
int run (const HostOptions& options)
{
    PluginSession session;
    juce::String error;
    if (! session.load (options, error))
        return fail (error);

    session.printDescription();
    session.printLayouts();

    if (options.loadStateFile != juce::File() && ! session.loadState (options.loadStateFile))
        return fail ("cannot read state " + options.loadStateFile.getFullPathName());

    for (const auto& [id, text] : options.parameterValues)
        if (! session.setParameter (id, text))
            return fail ("no parameter with ID " + id);

    if (! session.prepare (error))
        return fail (error);

    if (options.listParameters)
        session.printParameters();
    for (const auto& id : options.parametersToPrint)
        if (! session.printParameter (id))
            return fail ("no parameter with ID " + id);

    // A single imposed resize sends the whole list through the direct check, which handles both
    // kinds; without one, JUCE's hosted editor is used.
    if (options.openEditor && options.imposedResizes.empty() && ! runEditorCheck (session.getInstance(), options, error))
        return fail (error);
    if (options.openEditor && ! options.imposedResizes.empty()
        && ! runDirectEditorCheck (session.getInstance(), options, error))
        return fail (error);

    // Saved after the editor check, so that the file holds what the editor changed, and before any
    // audio is rendered.
    if (options.saveStateFile != juce::File() && ! session.saveState (options.saveStateFile))
        return fail ("cannot write state " + options.saveStateFile.getFullPathName());

    juce::AudioBuffer<float> audio;
    double rate = options.sampleRate;
    if (options.inputFile != juce::File())
    {
        // readWav() replaces rate with the file's own. Nothing is resampled, so a 44100 Hz file is
        // refused when the host runs at 48000.
        if (! readWav (options.inputFile, options.channels, audio, rate))
            return fail ("cannot read " + options.inputFile.getFullPathName());
        if (rate != options.sampleRate)
            return fail ("the input file's rate differs from --rate");
    }
    else
        audio = makeTestSignal (options.channels, options.sampleRate, options.seconds);

    // render() works in place on this buffer, so the input's levels have to be printed before it.
    printLevels ("input", audio);
    session.render (audio);
    printLevels ("output", audio);
    std::cout << "rendered.samples=" << audio.getNumSamples() << std::endl;

    if (options.outputFile != juce::File() && ! writeWav (options.outputFile, audio, options.sampleRate))
        return fail ("cannot write " + options.outputFile.getFullPathName());
    return 0;
}
} // namespace
} // namespace torvel

int main (int argc, char* argv[])
{
    using namespace torvel;

    // Lives until main() returns, so JUCE's message loop is there for the whole of run(),
    // including the end of its session.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    // Starts at 1, because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Both cases print the usage, but only an explicit --help counts as success; no arguments at
    // all gives 1.
    if (args.isEmpty() || args.contains ("--help"))
    {
        std::cout << hostUsage();
        return args.isEmpty() ? 1 : 0;
    }

    juce::String error;
    const auto options = parseHostOptions (args, error);
    if (! options)
        return fail (error + "\n" + hostUsage());

    return run (*options);
}
