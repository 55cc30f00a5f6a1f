#include "ThemedMenu.h"

#include "TorvelLookAndFeel.h"

#include <memory>

namespace torvel
{
juce::Component* showMenuInTheme (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult)
{
    // Kept by the callback, which the framework deletes after the window.
    auto look = std::make_shared<TorvelLookAndFeel>();
    menu.setLookAndFeel (look.get());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                        [look, onResult = std::move (onResult)] (int id) {
                            if (onResult)
                                onResult (id);
                        });

    // The menu has just become the modal window, unless it could not be shown.
    if (auto* shown = juce::Component::getCurrentlyModalComponent(); shown != nullptr && &shown->getLookAndFeel() == look.get())
        return shown;

    return nullptr;
}

void closeMenu (juce::Component* menuWindow)
{
    if (menuWindow != nullptr)
    {
        menuWindow->exitModalState (0);
        menuWindow->setVisible (false);
    }
}
} // namespace torvel
