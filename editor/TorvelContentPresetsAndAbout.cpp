// The content's two pop-ups: the presets menu with its save dialog, and the
// about box.

#include "TorvelContent.h"

#include "AboutBox.h"
#include "LangText.h"
#include "PresetsMenu.h"
#include "SettingsStore.h"
#include "ThemedMenu.h"
#include "UserPlatform.h"

namespace torvel
{
namespace
{
// The modal callback of a box the content owns. A box that is replaced, or
// deleted with the content, still reports 0 on its way out: only a box
// that is still there when its result arrives has a result to handle.
template <typename Handler>
juce::ModalComponentManager::Callback* whileBoxStands (TorvelContent& content, juce::AlertWindow& box, Handler handler)
{
    return juce::ModalCallbackFunction::create (
        [safeContent = juce::Component::SafePointer<TorvelContent> (&content),
         safeBox = juce::Component::SafePointer<juce::AlertWindow> (&box), handler] (int result) {
            if (safeContent != nullptr && safeBox != nullptr)
                handler (*safeContent, result);
        });
}
} // namespace

void TorvelContent::showPresetsMenu()
{
    const auto folder = TorvelAudioProcessor::getPresetsFolder();

    auto built = buildPresetsMenu (folder, SettingsStore::isEnglish());
    presetsMenuWindow = showMenuInTheme (built.menu, presetsButton,
                                         [safe = SafePointer<TorvelContent> (this), files = built.files, folder] (int id) {
                                             // A menu closed with the editor reports 0 afterwards.
                                             if (safe != nullptr)
                                                 safe->handlePresetsMenuResult (id, files, folder);
                                         });
}

void TorvelContent::handlePresetsMenuResult (int id, const juce::Array<juce::File>& files, const juce::File& folder)
{
    if (id == initItem)
    {
        processor.initPreset();
    }
    else if (id >= firstPresetItem && id - firstPresetItem < files.size())
    {
        // A file that went away or is not a preset changes nothing.
        processor.loadPresetFile (files.getReference (id - firstPresetItem));
    }
    else if (id == saveItem)
    {
        launchPresetChooser (folder);
    }
    else if (id == openFolderItem && folder != juce::File())
    {
        // A failure shows up in the check below.
        folder.createDirectory();

        if (folder.isDirectory())
            UserPlatform::openInFileManager (folder);
    }
}

void TorvelContent::launchPresetChooser (const juce::File& folder)
{
    if (folder != juce::File())
        folder.createDirectory();

    // JUCE's own dialog: the desktop's runs a helper program that changes
    // the host's working folder and environment.
    presetChooser = std::make_unique<juce::FileChooser> (
        inLanguage (SettingsStore::isEnglish(), "Guardar preset", "Save preset"),
        proposedPresetFile (folder, processor.getPresetName()), "*.tpreset", false);

    presetChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                    | juce::FileBrowserComponent::warnAboutOverwriting,
                                [safe = SafePointer<TorvelContent> (this)] (const juce::FileChooser& chooser) {
                                    if (safe != nullptr)
                                        safe->savePresetAs (chooser.getResult());
                                });
}

void TorvelContent::savePresetAs (const juce::File& chosen)
{
    const auto target = resolvePresetSaveTarget (chosen);

    if (target.file == juce::File())
        return;

    if (target.askBeforeOverwriting)
        askBeforeOverwriting (target.file);
    else
        processor.savePresetFile (target.file); // a failed save changes nothing
}

void TorvelContent::askBeforeOverwriting (const juce::File& target)
{
    enum { cancelResult = 0, okResult = 1 };

    const auto question = makeOverwriteQuestion (target, SettingsStore::isEnglish());
    presetOverwriteBox = std::make_unique<juce::AlertWindow> (question.title, question.message,
                                                              juce::MessageBoxIconType::WarningIcon, this);
    auto& box = *presetOverwriteBox;
    box.setLookAndFeel (&lnf);
    box.addButton (question.okText, okResult, juce::KeyPress (juce::KeyPress::returnKey));
    box.addButton (question.cancelText, cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));

    box.enterModalState (true, whileBoxStands (*this, box, [target] (TorvelContent& content, int result) {
                             content.presetOverwriteBox.reset();

                             if (result == okResult)
                                 content.processor.savePresetFile (target);
                         }),
                         false);
}

void TorvelContent::showAboutBox()
{
    aboutBox = createAboutBox (TorvelAudioProcessor::getPresetsFolder(), SettingsStore::isEnglish(), this, lnf);

    // The content owns the box: it is not deleted on dismissal.
    aboutBox->enterModalState (true, whileBoxStands (*this, *aboutBox, [] (TorvelContent& content, int result) {
                                   content.handleAboutBoxResult (result);
                               }),
                               false);

    // JUCE sends a window's bounds to the X server again when it first
    // paints. Left to the repaint timer, that paint can follow a moment when
    // JUCE read the window's place while the window manager was still
    // framing it (the screen's top-left corner), and the box would stay
    // there. Painted now, before any event about the new window is read, it
    // sends the place the box was laid out at.
    if (auto* peer = aboutBox->getPeer())
        peer->performAnyPendingRepaintsNow();
}

void TorvelContent::handleAboutBoxResult (int result)
{
    if (result == themesResult)
        handFocusFromAboutBoxToEditor();

    aboutBox.reset();

    if (result == themesResult)
        showThemeMenuOnceFocusIsHeard(); // the box had the focus
}

void TorvelContent::handFocusFromAboutBoxToEditor()
{
    // The theme menu takes its keys through the window that has the
    // keyboard focus, and closes when the focus leaves this process. The
    // box has the focus; were it to go with the focus, the window manager
    // would give the focus to a window of its choice, often the host's main
    // window, and the menu would hear no key and never see the focus leave.
    // So the editor takes the focus first, while the box still holds it:
    // nothing is taken from another program, and the window manager sees a
    // box going that no longer has the focus.
    auto* boxPeer = aboutBox != nullptr ? aboutBox->getPeer() : nullptr;
    auto* editorPeer = getPeer();

    if (boxPeer != nullptr && editorPeer != nullptr && boxPeer->isFocused())
        editorPeer->grabFocus();
}
} // namespace torvel
