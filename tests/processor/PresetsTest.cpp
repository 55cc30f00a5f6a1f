/*
 * Checks preset files: where they live, what a save writes, what a load or a reset changes, and
 * which files are refused. The tests run inside a temporary home folder, since the presets folder
 * is derived from the home. Undo is part of the contract, so several tests mark a step with click,
 * run the operation, flush with copyState and then undo once.
 */
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace torvel
{
using namespace torvel::test;

namespace
{
class Presets : public ::testing::Test
{
protected:
    // Has to be declared before the processor: members are built in order and destroyed in
    // reverse, so the temporary home is in place before the processor exists and outlives it.
    ScopedTemporaryHome home;
    TorvelAudioProcessor processor;

    juce::File presetFile (const juce::String& name) const
    {
        return TorvelAudioProcessor::getPresetsFolder().getChildFile (name + ".tpreset");
    }

    // Separates the settings made before it from the operation after it, so that one undo takes
    // back the operation alone.
    void click()
    {
        // What the editor does on every mouse press.
        processor.beginUndoStep();
    }
};
} // namespace

TEST_F (Presets, FolderIsUnderDocumentsAndNotCreated)
{
    const auto folder = TorvelAudioProcessor::getPresetsFolder();
    EXPECT_EQ (folder, home.folder().getChildFile ("Documents/Pelvandrisco/Torvel/Presets"));
    // Asking for the folder must not create it.
    EXPECT_FALSE (folder.exists());
    EXPECT_FALSE (home.folder().getChildFile ("Documents").exists());
}

TEST_F (Presets, SaveWritesTheStateAsTextAndTakesTheName)
{
    setPlain (processor, "hf_gain", 4.5f);
    const auto file = presetFile ("Vocals");
    ASSERT_TRUE (processor.savePresetFile (file));
    EXPECT_EQ (processor.getPresetName(), "Vocals");

    const auto text = file.loadFileAsString();
    // A preset has a blank line after the header and CRLF line ends, unlike the host's chunk,
    // which is a single line.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<STATE"));
    // With every CRLF pair removed, a remaining newline would be one that lacked its carriage
    // return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_TRUE (text.contains ("presetName=\"Vocals\""));
    EXPECT_TRUE (text.contains ("stateVersion=\"1\""));
    EXPECT_TRUE (text.contains ("<PARAM id=\"hf_gain\" value=\"4.5\"/>"));

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 51);
}

TEST_F (Presets, LoadKeepsMonitoringSwitchesAndInterfaceAndIsOneUndoStep)
{
    setPlain (processor, "hf_gain", 4.5f);
    setPlain (processor, "drive", 20.0f);
    ASSERT_TRUE (processor.savePresetFile (presetFile ("Bright Vox")));

    setPlain (processor, "hf_gain", -2.0f);
    setPlain (processor, "drive", 6.0f);
    // The preset was saved with both switches at their defaults, bypass 0 and guard 1. Each is now
    // set to the opposite, so a load that applied them would show.
    setPlain (processor, "bypass", 1.0f);
    setPlain (processor, "guard", 0.0f);
    processor.apvts.state.setProperty ("uiScale", 1.25, nullptr);
    click();

    ASSERT_TRUE (processor.loadPresetFile (presetFile ("Bright Vox")));
    // Writes the loaded values into the tree, and so into the undo history, now instead of at
    // JUCE's next timer tick; the undo below relies on it.
    processor.apvts.copyState();

    EXPECT_EQ (plainValue (processor, "hf_gain"), 4.5f);
    EXPECT_EQ (plainValue (processor, "drive"), 20.0f);
    EXPECT_EQ (plainValue (processor, "bypass"), 1.0f);
    EXPECT_EQ (plainValue (processor, "guard"), 0.0f);
    EXPECT_EQ ((double) processor.apvts.state.getProperty ("uiScale"), 1.25);
    EXPECT_EQ (processor.getPresetName(), "Bright Vox");

    // A single undo has to bring back both parameters, which shows that the load was one step.
    processor.undoManager.undo();
    processor.apvts.copyState();
    EXPECT_EQ (plainValue (processor, "hf_gain"), -2.0f);
    EXPECT_EQ (plainValue (processor, "drive"), 6.0f);
}

TEST_F (Presets, InitResetsToDefaultsAsOneUndoStepAndClearsTheName)
{
    // Gives the processor a preset name for the reset to clear.
    ASSERT_TRUE (processor.savePresetFile (presetFile ("Kick")));
    setPlain (processor, "lf_gain", 6.0f);
    setPlain (processor, "comp_on", 1.0f);
    setPlain (processor, "delta", 1.0f);
    click();

    processor.initPreset();
    processor.apvts.copyState();
    EXPECT_EQ (plainValue (processor, "lf_gain"), 0.0f);
    EXPECT_EQ (plainValue (processor, "comp_on"), 0.0f);
    // Delta is one of the monitoring switches, so a reset leaves it on.
    EXPECT_EQ (plainValue (processor, "delta"), 1.0f);
    EXPECT_EQ (processor.getPresetName(), "");

    processor.undoManager.undo();
    processor.apvts.copyState();
    EXPECT_EQ (plainValue (processor, "lf_gain"), 6.0f);
    EXPECT_EQ (plainValue (processor, "comp_on"), 1.0f);
}

TEST_F (Presets, FailedSaveKeepsTheNameAndTheFiles)
{
    ASSERT_TRUE (processor.savePresetFile (presetFile ("Keep")));

    // A regular file where the folder would have to be.
    const auto blocker = home.folder().getChildFile ("blocked");
    blocker.replaceWithText ("not a folder");
    // The parent "blocked" is a regular file, so the folder "inside" cannot be created and the
    // save has to fail.
    EXPECT_FALSE (processor.savePresetFile (blocker.getChildFile ("inside/Lost.tpreset")));
    EXPECT_EQ (processor.getPresetName(), "Keep");
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
}

TEST_F (Presets, HostileFilesAreRefusedWithoutChangingAnything)
{
    const auto folder = home.folder().getChildFile ("hostile");
    folder.createDirectory();

    const auto doctype = folder.getChildFile ("doctype.tpreset");
    // /dev/zero has no end, so following this reference would not finish.
    doctype.replaceWithText ("<?xml version=\"1.0\"?><!DOCTYPE STATE SYSTEM \"/dev/zero\"><STATE/>");

    const auto huge = folder.getChildFile ("huge.tpreset");
    {
        juce::String big ("<STATE>");
        // One element is 30 characters, so 69905 copies make 2097150 bytes; with the root's two
        // tags the file is 13 bytes over 2 MiB. The XML itself is well formed, which leaves size
        // as the reason to refuse it.
        big << juce::String::repeatedString ("<PARAM id=\"drive\" value=\"30\"/>", 2 * 1024 * 1024 / 30) << "</STATE>";
        huge.replaceWithText (big);
    }

    const auto deep = folder.getChildFile ("deep.tpreset");
    deep.replaceWithText ("<STATE>" + juce::String::repeatedString ("<a>", 100000));

    // Once taken for one tag, parsed 100000 deep: a stack overflow.
    const auto hiddenDeep = folder.getChildFile ("hidden-deep.tpreset");
    hiddenDeep.replaceWithText ("<STATE><a b=c'>" + juce::String::repeatedString ("<a>", 100000) + "'>");

    const auto toDevice = folder.getChildFile ("zero.tpreset");
    // A link with an ordinary preset name that leads to an endless device.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (toDevice, true));

    const auto fifo = folder.getChildFile ("fifo.tpreset");
    // Opening a pipe for reading blocks until someone writes to it, so a loader that simply opened
    // the file would hang here.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto other = folder.getChildFile ("other.tpreset");
    other.replaceWithText ("<THEME><PARAM id=\"drive\" value=\"30\"/></THEME>");

    for (const auto& file : { doctype, huge, deep, hiddenDeep, toDevice, fifo, other, folder.getChildFile ("missing.tpreset") })
    {
        // Set again for each file, so one wrongly accepted file does not upset the checks of the
        // next.
        setPlain (processor, "drive", 5.0f);
        EXPECT_FALSE (processor.loadPresetFile (file)) << file.getFileName();
        EXPECT_EQ (plainValue (processor, "drive"), 5.0f);
        EXPECT_EQ (processor.getPresetName(), "");
    }
}

TEST_F (Presets, NoDocumentsFolderMeansNoPresetsFolder)
{
    // A home at the root has no Documents folder of its own: nothing may be
    // put at the filesystem's root, so there is no presets folder at all.
    setenv ("HOME", "/", 1);
    // An empty File stands for "no folder", so a caller has to check for it before building a
    // path.
    EXPECT_EQ (TorvelAudioProcessor::getPresetsFolder(), juce::File());
}
} // namespace torvel
