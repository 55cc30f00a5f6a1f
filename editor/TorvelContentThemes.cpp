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

void TorvelContent::showThemeMenuOnceFocused()
{
    // A menu closes as soon as it finds no window of this process with the
    // keyboard focus: JUCE takes that for the user having gone to another
    // program. A window that had the focus (the about box) has just gone,
    // and the window system hands the focus back when it likes; until JUCE
    // has heard that it is back, a menu opened now would close at once. So
    // the editor asks for the focus, and the menu opens once it has it.
    if (auto* topLevel = getTopLevelComponent(); topLevel != nullptr && topLevel->isOnDesktop())
        topLevel->toFront (true);

    constexpr juce::uint32 longestWaitMs = 1000; // a host that keeps the focus still gets the menu
    showThemeMenuWhenFocusedOr (juce::Time::getMillisecondCounter() + longestWaitMs);
}

void TorvelContent::showThemeMenuWhenFocusedOr (juce::uint32 giveUpAtMs)
{
    if (hasKeyboardFocusOfTheWindowSystem() || juce::Time::getMillisecondCounter() >= giveUpAtMs)
    {
        showThemeMenu();
        return;
    }

    constexpr int pollMs = 10;
    juce::Timer::callAfterDelay (pollMs, [safeThis = SafePointer<TorvelContent> (this), giveUpAtMs] {
        if (safeThis != nullptr)
            safeThis->showThemeMenuWhenFocusedOr (giveUpAtMs);
    });
}

bool TorvelContent::hasKeyboardFocusOfTheWindowSystem() const
{
    // The window system's answer, and JUCE's having heard it: the menu asks
    // JUCE, which hears of the focus through events it reads later.
    auto* peer = getPeer();
    return peer != nullptr && peer->isFocused() && juce::Process::isForegroundProcess();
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
