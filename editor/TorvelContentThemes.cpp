// The content's theme calls: the theme menu and the theme editor's window.

#include "TorvelContent.h"

#include "BuiltInThemes.h"
#include "CurrentTheme.h"
#include "SettingsStore.h"
#include "ThemeFiles.h"
#include "ThemeMenu.h"
#include "ThemedMenu.h"

namespace torvel
{
namespace
{
// Applies the theme a menu id names; false for ids that name no theme (0
// when the menu was dismissed).
bool chooseThemeFromMenu (int id, const juce::Array<juce::File>& files)
{
    using namespace ThemeMenuId;
    const auto family = id - firstFamilyThemeItem;
    const auto file = id - firstThemeFileItem;

    if (id == factoryThemeItem)
        applyFactoryTheme();
    else if (juce::isPositiveAndBelow (family, numFamilyThemes))
        applyFamilyTheme (family);
    else if (juce::isPositiveAndBelow (file, files.size()))
        applyThemeFile (files[file]); // a file gone or spoilt since the menu opened changes nothing
    else
        return false;

    return true;
}
} // namespace

void TorvelContent::showThemeMenu()
{
    auto themeMenu = buildThemeMenu (SettingsStore::isEnglish(), currentThemeKey(), listThemeFiles());
    themeMenuWindow = showMenuInTheme (std::move (themeMenu.menu), titleButton, makeThemeMenuCallback (themeMenu.files));
}

void TorvelContent::showThemeMenuOnceFocusIsHeard()
{
    // Past this the user has most likely gone elsewhere; opened then, the
    // menu closes at once unless the focus comes with it.
    constexpr juce::uint32 longestWaitMs = 3000;
    showThemeMenuWhenFocusIsHeardOr (juce::Time::getMillisecondCounter() + longestWaitMs);
}

void TorvelContent::showThemeMenuWhenFocusIsHeardOr (juce::uint32 giveUpAtMs)
{
    // A menu closes as soon as JUCE holds that no window of this process has
    // the keyboard focus (it takes that for the user having gone to another
    // program). The about box took the focus from the editor and has just
    // gone: JUCE may have heard that the editor lost the focus and not yet
    // that the box got it, and the window system hands the focus back to the
    // editor when it likes. The menu waits until JUCE has heard that the
    // editor has it: should the editor hear so only once the menu is open,
    // JUCE passes the focus on to the menu's own window, which no closing
    // of the editor's window takes it from, and the menu would stay.
    if (hasTheKeyboardFocusAsJuceHeardIt() || juce::Time::getMillisecondCounter() >= giveUpAtMs)
    {
        showThemeMenu();
        return;
    }

    constexpr int pollMs = 10;
    juce::Timer::callAfterDelay (pollMs, [safeThis = SafePointer<TorvelContent> (this), giveUpAtMs] {
        if (safeThis != nullptr)
            safeThis->showThemeMenuWhenFocusIsHeardOr (giveUpAtMs);
    });
}

bool TorvelContent::hasTheKeyboardFocusAsJuceHeardIt() const
{
    // JUCE gives a component of the editor the focus when it hears that the
    // editor's window got it.
    return juce::Process::isForegroundProcess() && getTopLevelComponent()->hasKeyboardFocus (true);
}

std::function<void (int)> TorvelContent::makeThemeMenuCallback (const juce::Array<juce::File>& files)
{
    // The menu can outlive the editor by a moment: closing the editor
    // dismisses it, and its callback still runs.
    return [safeThis = juce::Component::SafePointer<TorvelContent> (this), files] (int id) {
        if (safeThis != nullptr)
            safeThis->handleThemeMenuResult (id, files);
    };
}

void TorvelContent::handleThemeMenuResult (int id, const juce::Array<juce::File>& files)
{
    if (id == ThemeMenuId::newThemeItem)
        openThemeEditor();
    else if (id == ThemeMenuId::openThemesFolderItem)
        openThemesFolder();
    else if (chooseThemeFromMenu (id, files))
        refreshTheme(); // other editors follow through the theme counter on their next tick
}

void TorvelContent::openThemeEditor()
{
    // The window first: it shows the old editor without owning it.
    themeDialog.reset();

    // The palette still holds the old editor's live colours, so the new one
    // starts from them.
    themeEditor = std::make_unique<ThemeEditor>();
    themeEditor->onChange = [this] { refreshTheme(); };
    themeEditor->onClose = [this] {
        themeDialog.reset();
        themeEditor.reset();
        refreshTheme();
    };

    themeDialog = std::make_unique<fam::VentanaTema> (*themeEditor, *this, [this] {
        if (themeEditor != nullptr)
            themeEditor->cancel();
    }, 460, 320);
}
} // namespace torvel
