// The presets menu as data, the save dialog's proposed file and what its
// result is saved as, and what each menu item does to the processor.

#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "PresetsMenu.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace torvel::test
{
namespace
{
// One line per entry: "id text", "id text (disabled)", "# header", "---".
std::vector<juce::String> describe (const juce::PopupMenu& menu)
{
    // Flattens a menu into strings so that a test can compare order, ids, texts and the enabled
    // state in one vector comparison, and a failure prints the whole menu.
    std::vector<juce::String> lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        // Separators and headers are sorted out first, so their lines carry no id; a disabled item
        // keeps its id and gains the suffix, as in "2 (none yet) (disabled)".
        if (item.isSeparator)
            lines.push_back ("---");
        else if (item.isSectionHeader)
            lines.push_back ("# " + item.text);
        else
            lines.push_back (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (disabled)"));
    }

    return lines;
}

// Names without their path, so the expected lists need not mention the sandbox, whose location is
// not fixed.
juce::StringArray fileNames (const juce::Array<juce::File>& files)
{
    juce::StringArray names;

    for (const auto& f : files)
        names.add (f.getFileName());

    return names;
}

// The folder is named here but not created: the missing-folder test depends on that, and the
// others call makeFiles() first.
class PresetsMenuFolder : public ::testing::Test
{
protected:
    // Has to be declared before folder, whose initialiser reads the sandbox path.
    ScopedTemporaryFolder sandbox;
    juce::File folder = sandbox.get().getChildFile ("Presets");

    // Creates the folder if needed and puts a minimal file under each name. A failed ASSERT_TRUE
    // returns from this helper alone, so the calling test is marked as failed but goes on.
    void makeFiles (std::initializer_list<const char*> names) const
    {
        folder.createDirectory();

        for (const auto* name : names)
            ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("<STATE/>"));
    }
};
} // namespace

TEST_F (PresetsMenuFolder, MissingFolderOffersInitSaveAndFolderWithNothingToLoad)
{
    EXPECT_EQ (describe (buildPresetsMenu (folder, true).menu),
               (std::vector<juce::String> { "1 Init (default settings)", "---", "# My presets", "2 (none yet) (disabled)",
                                            "---", "3 Save preset...", "4 Open the presets folder" }));

    // The literal with the accented letter is split in two because a hex escape swallows every hex
    // digit after it, and the next letter, "a", is one.
    EXPECT_EQ (describe (buildPresetsMenu (folder, false).menu),
               (std::vector<juce::String> { "1 Init (valores por defecto)", "---", "# Mis presets",
                                            juce::String::fromUTF8 ("2 (todav\xc3\xad" "a no hay ninguno) (disabled)"),
                                            "---", "3 Guardar preset...", "4 Abrir la carpeta de presets" }));

    EXPECT_TRUE (buildPresetsMenu (folder, true).files.isEmpty());
    // A default-constructed File stands for having no folder at all, which must give an empty list
    // as well.
    EXPECT_TRUE (buildPresetsMenu ({}, true).files.isEmpty());
    // Building the menu several times must not have created the folder as a side effect.
    EXPECT_FALSE (folder.exists());
}

TEST_F (PresetsMenuFolder, ListsOnlyRegularPresetFilesInNaturalOrderIgnoringCase)
{
    // Mixed case and numbers test the order. The last three names must be left out: another
    // extension, the extension's word with no dot before it, and a name whose last extension is
    // .bak.
    makeFiles ({ "b.tpreset", "A.tpreset", "a10.tpreset", "a2.tpreset", "My.Drums.tpreset", "Loud.TPRESET",
                 "notes.txt", "tpreset", "Old.tpreset.bak" });
    // A directory with the preset extension is no preset, and the file inside it shows that the
    // search does not go down into subfolders.
    folder.getChildFile ("Folder.tpreset").createDirectory();
    folder.getChildFile ("Folder.tpreset").getChildFile ("Inner.tpreset").replaceWithText ("<STATE/>");
    // A named pipe has the right extension but no stored content, and opening one to read waits
    // for a writer, so it must not be offered.
    ASSERT_EQ (::mkfifo (folder.getChildFile ("Pipe.tpreset").getFullPathName().toRawUTF8(), 0600), 0);
    // A relative link target is resolved from the link's own folder, so this one reaches A.tpreset
    // and is listed like a file. The next one points at nothing and is left out.
    ASSERT_EQ (::symlink ("A.tpreset", folder.getChildFile ("Link.tpreset").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("gone", folder.getChildFile ("Dangling.tpreset").getFullPathName().toRawUTF8()), 0);

    const auto built = buildPresetsMenu (folder, true);

    // Numbers compare by value, so a2 comes before a10, where plain character order would put a10
    // first. With case ignored, Loud falls between Link and My.Drums.
    EXPECT_EQ (fileNames (built.files),
               juce::StringArray ({ "A.tpreset", "a2.tpreset", "a10.tpreset", "b.tpreset", "Link.tpreset",
                                    "Loud.TPRESET", "My.Drums.tpreset" }));
    // Ids count up from 1000 in the order of built.files, so 1002 is files[2], a10. Only the last
    // extension is dropped from the text: My.Drums keeps its dot.
    EXPECT_EQ (describe (built.menu),
               (std::vector<juce::String> { "1 Init (default settings)", "---", "# My presets", "1000 A", "1001 a2",
                                            "1002 a10", "1003 b", "1004 Link", "1005 Loud", "1006 My.Drums", "---",
                                            "3 Save preset...", "4 Open the presets folder" }));
}

TEST (PresetSaveFile, ProposedFileIsTheCleanedNameDirectlyInTheFolder)
{
    const juce::File folder ("/tmp/torvel-presets/Presets");

    struct Case
    {
        const char* presetName;
        const char* fileName;
    };

    // Separators are removed and dots kept: "../../.bashrc" loses two slashes and becomes five
    // dots and "bashrc". Names with nothing usable left, such as blanks or "..", fall back to
    // "Preset".
    const Case cases[] = {
        { "Vocals", "Vocals.tpreset" },
        { "My.Drums", "My.Drums.tpreset" },
        { "", "Preset.tpreset" },
        { "   ", "Preset.tpreset" },
        { "..", "Preset.tpreset" },
        { "../../.bashrc", ".....bashrc.tpreset" },
        { "/etc/passwd", "etcpasswd.tpreset" },
        { "a\\b/c", "abc.tpreset" },
        { "~root", "~root.tpreset" },
        { "  Bass: warm?  ", "Bass warm.tpreset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.presetName);
        const auto file = proposedPresetFile (folder, c.presetName);
        // The parent must be the folder itself; a name that kept a separator would land in a
        // subfolder or outside.
        EXPECT_EQ (file.getParentDirectory(), folder);
        EXPECT_EQ (file.getFileName(), c.fileName);
    }

    // No Documents folder: nothing at the filesystem root or anywhere else.
    EXPECT_EQ (proposedPresetFile ({}, "Vocals"), juce::File());
}

TEST_F (PresetsMenuFolder, SaveTargetTakesThePresetExtensionAndAsksOnlyAboutFilesTheDialogDidNotName)
{
    // These files decide the asks column below: a question is due when the resolved name exists
    // and differs from the chosen one.
    makeFiles ({ "Vocals.tpreset", "My.tpreset", "Keys.TPRESET" });

    struct Case
    {
        const char* chosen;
        const char* saved; // nullptr: nothing is saved
        bool asks;
    };

    // What follows the last dot counts as an extension, so "My.Drums" resolves to My.tpreset,
    // which exists, and asks. "Keys" resolves to Keys.tpreset, a different file from Keys.TPRESET,
    // and does not.
    const Case cases[] = {
        { "Bass", "Bass.tpreset", false },              // plain name
        { "Bass.xml", "Bass.tpreset", false },          // another extension is replaced
        { "Bass.tpreset", "Bass.tpreset", false },
        { "Vocals.tpreset", "Vocals.tpreset", false },  // the dialog warned about this one itself
        { "Keys.TPRESET", "Keys.TPRESET", false },      // so it did here
        { "Vocals", "Vocals.tpreset", true },           // the dialog asked about "Vocals" only
        { "My.Drums", "My.tpreset", true },
        { "Keys", "Keys.tpreset", false },              // case matters for which file it is
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        const auto target = resolvePresetSaveTarget (folder.getChildFile (c.chosen));
        EXPECT_EQ (target.file, folder.getChildFile (c.saved));
        EXPECT_EQ (target.askBeforeOverwriting, c.asks);
    }

    // The dialog cancelled.
    EXPECT_EQ (resolvePresetSaveTarget ({}).file, juce::File());
}

TEST (PresetSaveFile, OverwriteQuestionNamesTheFileInBothLanguages)
{
    const juce::File target ("/tmp/torvel-presets/Presets/Vocals.tpreset");

    const auto english = makeOverwriteQuestion (target, true);
    EXPECT_EQ (english.title, "Save preset");
    EXPECT_TRUE (english.message.contains ("Vocals.tpreset"));
    // The folder is named too, so the user can tell which file of that name is meant.
    EXPECT_TRUE (english.message.contains ("/tmp/torvel-presets/Presets"));
    EXPECT_TRUE (english.message.contains ("replace"));
    EXPECT_EQ (english.okText, "OK");
    EXPECT_EQ (english.cancelText, "Cancel");

    const auto spanish = makeOverwriteQuestion (target, false);
    EXPECT_EQ (spanish.title, "Guardar preset");
    EXPECT_TRUE (spanish.message.contains ("Vocals.tpreset"));
    EXPECT_TRUE (spanish.message.contains (juce::String::fromUTF8 ("\xc2\xbfQuieres reemplazarlo?")));
    EXPECT_EQ (spanish.okText, "Aceptar");
    EXPECT_EQ (spanish.cancelText, "Cancelar");
}

//==============================================================================
namespace
{
// An editor's content and a presets folder holding three presets that set
// "output" to 1, 2 and 3 dB.
class PresetsMenuResult : public ::testing::Test
{
protected:
    // Runs after the members are built, so the editor is already open while the presets are
    // written and the starting state is set.
    void SetUp() override
    {
        for (int i = 1; i <= 3; ++i)
        {
            setPlain (processor, "output", (float) i);
            ASSERT_TRUE (processor.savePresetFile (folder.getChildFile ("Take " + juce::String (i) + ".tpreset")));
        }

        // Differs from the three presets' values and from the default of 0, so a load or a reset
        // that should not happen shows up.
        setPlain (processor, "output", -4.0f);
        processor.apvts.state.setProperty ("presetName", "Before", nullptr);
        // The tree takes parameter changes on a timer: flush them first.
        processor.apvts.copyState();
        // Comes after the flush, so that canUndo() starts out false and a later true can be blamed
        // on the menu result.
        processor.undoManager.clearUndoHistory();
    }

    // Looks at three traces a menu result could leave: a changed parameter, a changed preset name
    // and an opened save dialog. Undo history is checked separately where it matters.
    void expectUntouched()
    {
        EXPECT_FLOAT_EQ (plainValue (processor, "output"), -4.0f);
        EXPECT_EQ (processor.getPresetName(), "Before");
        EXPECT_EQ (content.presetChooser, nullptr);
    }

    // The order of these members matters: folder needs sandbox, editor needs processor and content
    // refers into editor. Destruction runs backwards, so the editor goes before the processor it
    // shows.
    ScopedTemporaryFolder sandbox;
    juce::File folder = sandbox.get().getChildFile ("Presets");
    TorvelAudioProcessor processor;
    OpenEditor editor { processor };
    TorvelContent& content = editor.content();
};
} // namespace

TEST_F (PresetsMenuResult, PresetItemsLoadFromTheListAsItWasBuilt)
{
    const auto built = buildPresetsMenu (folder, true);
    ASSERT_EQ (built.files.size(), 3);

    // Deleted while the menu was open: the ids do not shift onto the next file.
    ASSERT_TRUE (folder.getChildFile ("Take 2.tpreset").deleteFile());
    // Index 1 of the built list is Take 2, now gone, so nothing may load. A list read again from
    // disk would have Take 3 there and set the output to 3.
    content.handlePresetsMenuResult (firstPresetItem + 1, built.files, folder);
    expectUntouched();

    content.handlePresetsMenuResult (firstPresetItem + 2, built.files, folder);
    EXPECT_FLOAT_EQ (plainValue (processor, "output"), 3.0f);
    EXPECT_EQ (processor.getPresetName(), "Take 3");
}

TEST_F (PresetsMenuResult, InitReturnsToTheDefaults)
{
    content.handlePresetsMenuResult (initItem, {}, folder);
    EXPECT_FLOAT_EQ (plainValue (processor, "output"), 0.0f);
    EXPECT_EQ (processor.getPresetName(), "");
}

TEST_F (PresetsMenuResult, DismissalAndUnknownIdsDoNothing)
{
    const auto built = buildPresetsMenu (folder, true);

    // 0 is what JUCE reports for a dismissed menu. 5 and 999 lie between the fixed items and the
    // presets; firstPresetItem + 3 is the first id past three files, whose indices end at 2.
    for (const int id : { 0, -1, (int) noneItem, 5, 999, firstPresetItem + 3, firstPresetItem + 1000 })
    {
        SCOPED_TRACE (id);
        content.handlePresetsMenuResult (id, built.files, folder);
        expectUntouched();
        EXPECT_FALSE (processor.undoManager.canUndo());
    }
}

TEST_F (PresetsMenuResult, OpenFolderCreatesItFirst)
{
    // No file manager on the PATH: only the folder's creation shows.
    const ScopedEnvironmentVariable path ("PATH", sandbox.get().getFullPathName().toStdString());
    // Neither New nor Presets exists, so the parent has to be created along with the folder.
    const auto missing = sandbox.get().getChildFile ("New/Presets");

    content.handlePresetsMenuResult (openFolderItem, {}, missing);
    EXPECT_TRUE (missing.isDirectory());

    // No Documents folder: nothing to create or open.
    content.handlePresetsMenuResult (openFolderItem, {}, {});
    expectUntouched();
}
} // namespace torvel::test
