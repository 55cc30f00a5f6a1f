#pragma once

#include "LangText.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// The editor's tooltip window: components carry LangText tooltips, and the
// window shows the half of the current interface language, read from the
// settings store each time a tip is asked for, so a language switch reaches
// the next tip at once. Top-level (no parent), tips after 600 ms.
class LangTooltipWindow : public juce::TooltipWindow
{
public:
    static constexpr int delayMilliseconds = 600;

    LangTooltipWindow();

    // The framework's rule for when a component gets a tip at all (process
    // in front or embedded, no button held, not blocked by a modal
    // component), then the half of the interface language.
    juce::String getTipFor (juce::Component& component) override;
};
} // namespace torvel
