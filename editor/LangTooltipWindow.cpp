/*
 * Lets the base tooltip window find a component's tip, then cuts it to one language.
 */
#include "LangTooltipWindow.h"

#include "SettingsStore.h"

namespace torvel
{
LangTooltipWindow::LangTooltipWindow()
    : juce::TooltipWindow (nullptr, delayMilliseconds)
{
}

juce::String LangTooltipWindow::getTipFor (juce::Component& component)
{
    // Without the qualifier this would call itself endlessly.
    const auto tip = juce::TooltipWindow::getTipFor (component);

    if (tip.isEmpty())
        return {};

    return langTextHalf (tip, SettingsStore::isEnglish());
}
} // namespace torvel
