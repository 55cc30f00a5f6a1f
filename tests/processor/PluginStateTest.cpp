/*
 * Checks how the processor saves its state into a host's chunk and restores it. Chunks come from
 * getStateInformation or are built by hand with makeChunk, go in through restore, and are judged
 * by the plain parameter values afterwards. The tests cover the chunk's byte layout, a full round
 * trip, the repair of single bad values, and chunks that have to be refused as a whole without
 * touching the current settings.
 */
#include "ParameterIds.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <random>

namespace torvel
{
using namespace torvel::test;

namespace
{
// Every parameter moved away from its default to a value of its own.
void moveEveryParameter (TorvelAudioProcessor& processor)
{
    int i = 0;
    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        // Steps of 0.01 that repeat every seven parameters, so that neighbours differ and a mix-up
        // between them shows. With i = 8 the step is 1, giving 0.11 or 0.89. Switches still flip,
        // as the values stay within 0.10 to 0.16 or 0.84 to 0.90.
        const float normalised = parameter->getDefaultValue() > 0.5f ? 0.1f + 0.01f * (float) (i % 7)
                                                                     : 0.9f - 0.01f * (float) (i % 7);
        parameter->setValueNotifyingHost (normalised);
        ++i;
    }
}

// The plain values in the order of inOrder, so the lists of two processors can be compared index
// by index.
std::vector<float> allValues (TorvelAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto id : ParameterIds::inOrder)
        values.push_back (plainValue (processor, juce::String (id.data(), id.size())));
    return values;
}

// Puts the given element, which may be empty, in front of a valid "hf_gain". That second parameter
// shows whether the rest of the state still loads when "comp_ratio" is bad.
std::string stateWithComparatorRatio (const std::string& paramElement)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <STATE>" + paramElement
           + "<PARAM id=\"hf_gain\" value=\"3.0\"/></STATE>";
}
} // namespace

TEST (PluginState, ChunkIsTheFrameworksBlockWithOneLineOfXml)
{
    TorvelAudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    // The 9 bytes around the text are 4 of magic, 4 of little-endian length and 1 closing zero.
    // The length counts the text alone, without that zero.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const std::string text (bytes + 8, block.getSize() - 9);
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    // rfind with position 0 can only match at the very start, so this is a "starts with" test.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <STATE", 0), 0u);
    EXPECT_NE (text.find ("stateVersion=\"1\""), std::string::npos);
    size_t params = 0;
    for (auto at = text.find ("<PARAM "); at != std::string::npos; at = text.find ("<PARAM ", at + 1))
        ++params;
    EXPECT_EQ (params, 51u);

    // The version goes on the copy only.
    EXPECT_FALSE (processor.apvts.state.hasProperty ("stateVersion"));
}

TEST (PluginState, RoundTripRestoresEveryParameterAndTheInterfaceProperties)
{
    TorvelAudioProcessor source;
    moveEveryParameter (source);
    source.apvts.state.setProperty ("uiScale", 1.5, nullptr);
    source.apvts.state.setProperty ("expanded", true, nullptr);
    source.apvts.state.setProperty ("scopeTab", 2, nullptr);
    source.apvts.state.setProperty ("presetName", "Drums", nullptr);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    TorvelAudioProcessor restored;
    // Gives the second processor an undo history, so that the restore has something to clear.
    setPlain (restored, "lf_gain", 4.0f);
    // copyState writes pending parameter values into the tree, and with that into the undo
    // manager. Without it the canUndo check could fail before the restore is even tried.
    restored.apvts.copyState();
    ASSERT_TRUE (restored.undoManager.canUndo());

    restore (restored, block);

    const auto want = allValues (source), got = allValues (restored);
    // The tolerance is relative to the value, so a parameter at 0 has to come back exactly.
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR (got[i], want[i], std::abs (want[i]) * 1e-6f) << ParameterIds::inOrder[i]; // through the normalised value
    EXPECT_EQ ((double) restored.apvts.state.getProperty ("uiScale"), 1.5);
    EXPECT_TRUE ((bool) restored.apvts.state.getProperty ("expanded"));
    EXPECT_EQ ((int) restored.apvts.state.getProperty ("scopeTab"), 2);
    // The preset's name is stored as a property of the state, so it travels with the chunk.
    EXPECT_EQ (restored.getPresetName(), "Drums");
    EXPECT_FALSE (restored.undoManager.canUndo());
}

TEST (PluginState, RestoreRepairsBadValues)
{
    struct Case
    {
        const char* element;
        float expectedRatio;
    };
    const Case cases[] = {
        { "", 4.0f },                                             // missing: default
        { "<PARAM id=\"comp_ratio\" value=\"nan\"/>", 4.0f },     // not a number: default
        { "<PARAM id=\"comp_ratio\" value=\"inf\"/>", 4.0f },
        { "<PARAM id=\"comp_ratio\" value=\"500\"/>", 100.0f },   // clamped to the range
        { "<PARAM id=\"comp_ratio\"/>", 1.0f },                   // no value reads as 0, clamped
        { "<PARAM id=\"comp_ratio\" value=\"8\"/>", 8.0f },
        { "<param id=\"comp_ratio\" value=\"8\"/>", 8.0f },       // any child naming the parameter
    };

    for (const auto& c : cases)
    {
        TorvelAudioProcessor processor;
        // 20 is none of the expected results, so a restore that leaves the old ratio in place
        // cannot pass.
        setPlain (processor, "comp_ratio", 20.0f);
        restore (processor, makeChunk (stateWithComparatorRatio (c.element)));

        EXPECT_NEAR (plainValue (processor, "comp_ratio"), c.expectedRatio, 1e-4f) << c.element;
        EXPECT_NEAR (plainValue (processor, "hf_gain"), 3.0f, 1e-6f);
        // Missing parameters take their defaults, the exempt ones included.
        EXPECT_EQ (plainValue (processor, "guard"), 1.0f);
        EXPECT_EQ (plainValue (processor, "eq_on"), 1.0f);
    }
}

TEST (PluginState, AcceptsTheRootInAnyCaseAndKeepsUnknownChildren)
{
    TorvelAudioProcessor processor;
    restore (processor, makeChunk ("<state><PARAM id=\"drive\" value=\"30\"/><PARAM id=\"future\" value=\"1\"/></state>"));

    EXPECT_EQ (plainValue (processor, "drive"), 30.0f);
    // A child whose id matches no parameter stays in the tree instead of being dropped.
    EXPECT_TRUE (processor.apvts.state.getChildWithProperty ("id", "future").isValid());
}

TEST (PluginState, RefusedChunksChangeNothing)
{
    const std::string good = "<STATE><PARAM id=\"drive\" value=\"30\"/></STATE>";
    juce::MemoryBlock wrongMagic = makeChunk (good);
    // Only the first byte differs from a valid chunk, so the magic is the one possible reason to
    // refuse it.
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    // The fixed seed makes the bytes the same on every run.
    std::mt19937 rng (5);
    juce::MemoryBlock randomBytes (4096);
    for (size_t i = 0; i < randomBytes.getSize(); ++i)
        randomBytes[i] = (char) rng();

    // Tags that are opened and not closed, so each sits inside the one before it.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";

    std::string notUtf8;
    for (int i = 0; i < 100000; ++i)
        notUtf8 += "<a>\xe1</a>";

    // A real file for the external doctype below to name, so a parser that followed the reference
    // would find something to read.
    const juce::File elsewhere = juce::File::createTempFile ("xml");
    elsewhere.replaceWithText ("<!ENTITY x \"y\">");

    const std::pair<const char*, juce::MemoryBlock> chunks[] = {
        { "too short", juce::MemoryBlock ("VC2!\x10\0\0\0", 8) },
        { "wrong magic", wrongMagic },
        { "zero length", makeChunk (good, 0) },
        { "negative length", makeChunk (good, -5) },
        { "not xml", makeChunk ("this is not xml") },
        { "other root", makeChunk ("<PRESET><PARAM id=\"drive\" value=\"30\"/></PRESET>") },
        { "random bytes", randomBytes },
        { "deep nesting", makeChunk ("<STATE>" + deep) },
        // Once taken for one tag, parsed 100000 deep: a stack overflow.
        { "deep nesting behind a stray quote", makeChunk ("<STATE><a b=c'>" + deep + "'>") },
        // A byte that starts a three-byte character before "</" made JUCE's
        // parser skip the closing tag: 100000 elements, each in the last.
        { "deep nesting behind bytes that are not UTF-8", makeChunk ("<STATE>" + notUtf8 + "</STATE>") },
        { "doctype", makeChunk ("<!DOCTYPE STATE SYSTEM \"" + elsewhere.getFullPathName().toStdString()
                                + "\"><STATE><PARAM id=\"drive\" value=\"30\"/></STATE>") },
        { "entity", makeChunk ("<!DOCTYPE STATE [<!ENTITY v \"30\">]><STATE><PARAM id=\"drive\" value=\"&v;\"/></STATE>") },
    };

    for (const auto& [name, chunk] : chunks)
    {
        TorvelAudioProcessor processor;
        // The three outcomes can be told apart: 5 if the chunk was refused, 30 if its value was
        // taken, 12 if the parameter fell back to its default.
        setPlain (processor, "drive", 5.0f);
        restore (processor, chunk);
        EXPECT_EQ (plainValue (processor, "drive"), 5.0f) << name;
    }
    // Removed only after the loop, because the doctype chunk has to find it there.
    elsewhere.deleteFile();
}

TEST (PluginState, LengthBeyondTheDataUsesTheBytesPresent)
{
    TorvelAudioProcessor processor;
    // The header claims 100000 bytes where the text has 45; the whole document is there, so it is
    // still loaded.
    restore (processor, makeChunk ("<STATE><PARAM id=\"drive\" value=\"30\"/></STATE>", 100000));
    EXPECT_EQ (plainValue (processor, "drive"), 30.0f);
}

TEST (PluginState, ParametersMissingFromAChunkSurviveTwoMoreSaves)
{
    TorvelAudioProcessor first;
    restore (first, makeChunk ("<STATE><PARAM id=\"hf_gain\" value=\"3\"/></STATE>"));
    // The reference for both later generations: "hf_gain" at 3 and the other parameters at what
    // the restore gave them.
    const auto afterFirstRestore = allValues (first);
    EXPECT_FLOAT_EQ (plainValue (first, "comp_ratio"), 4.0f);

    juce::MemoryBlock saved;
    first.getStateInformation (saved);
    TorvelAudioProcessor second;
    restore (second, saved);
    EXPECT_EQ (allValues (second), afterFirstRestore);

    // Undo after a restore has nothing to take back, and the audible and the
    // saved values stay together.
    second.undoManager.undo();
    // If undo had changed the tree but not the audible values, or the other way round, this save
    // would carry the difference into the third processor.
    juce::MemoryBlock savedAgain;
    second.getStateInformation (savedAgain);
    TorvelAudioProcessor third;
    restore (third, savedAgain);
    EXPECT_EQ (allValues (third), afterFirstRestore);
}
} // namespace torvel
