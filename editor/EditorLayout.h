#pragma once

#include <juce_graphics/juce_graphics.h>

// Where everything sits in the editor's two views. The content is laid out
// only at its base size and the editor scales it as a picture, so every
// component has one fixed rectangle per view, in content coordinates.
namespace torvel
{
struct BaseSize
{
    int width, height;
};

inline constexpr BaseSize compactBaseSize { 260, 764 };
inline constexpr BaseSize expandedBaseSize { 560, 752 };

constexpr BaseSize baseSizeFor (bool expanded) noexcept
{
    return expanded ? expandedBaseSize : compactBaseSize;
}

// The compact quick view: rows cut from the top of the working area
// (10, 10, 240, 744), each knob unit split into caption and knob by
// TorvelContent::layoutKnob.
namespace compactLayout
{
using R = juce::Rectangle<int>;

// Section panels that the content paints behind the controls.
inline const R titleArea { 10, 10, 104, 28 };
inline const R consoleArea { 10, 46, 240, 36 };
inline const R eqArea { 10, 90, 240, 228 };
inline const R transientArea { 10, 326, 132, 126 };
inline const R compArea { 148, 326, 102, 126 };
inline const R compSummaryArea { 154, 434, 90, 12 };
inline const R metersArea { 10, 460, 240, 122 };

// Title row: the plate on the left, buttons from the right.
inline const R titleButton { 10, 10, 104, 28 };
inline const R bypassButton { 192, 13, 58, 22 };
inline const R polarityButton { 159, 13, 28, 22 };
inline const R expandArrowButton { 114, 13, 40, 22 };

// Console row.
inline const R consoleButton { 18, 53, 78, 22 };
inline const R driveLabel { 104, 49, 46, 30 };
inline const R driveSlider { 154, 49, 88, 30 };

// EQ panel.
inline const R eqCurve { 18, 112, 224, 74 };
inline const R hpfKnob { 16, 192, 76, 100 };
inline const R lowKnob { 92, 192, 76, 100 };
inline const R highKnob { 168, 192, 76, 100 };
inline const R lowShapeButton { 100, 292, 60, 20 };
inline const R highShapeButton { 176, 292, 60, 20 };

// Transient and compressor panels.
inline const R attackKnob { 16, 354, 60, 86 };
inline const R sustainKnob { 76, 354, 60, 86 };
inline const R compKnob { 154, 346, 90, 88 };

// Meters panel.
inline const R meters { 18, 484, 146, 92 };
inline const R outputKnob { 170, 486, 72, 88 };

// The rows under the panels.
inline const R levelMatchButton { 10, 590, 144, 26 };
inline const R deltaButton { 160, 590, 90, 26 };
inline const R presetsButton { 10, 622, 240, 24 };
inline const R expandBarButton { 10, 652, 240, 26 };
inline const R undoButton { 10, 686, 48, 22 };
inline const R redoButton { 62, 686, 48, 22 };
inline const R slotAButton { 136, 686, 28, 22 };
inline const R slotBButton { 168, 686, 28, 22 };
inline const R copySlotButton { 200, 686, 50, 22 };
inline const R safetyButton { 10, 714, 92, 22 };
inline const R langButton { 182, 714, 36, 22 };
inline const R tipsButton { 222, 714, 28, 22 };
} // namespace compactLayout

// The expanded view: the wide strip fills the middle, the scope panel and
// the LED column lie over it, and the shared buttons move to a title row
// and a bottom row.
namespace expandedLayout
{
using R = juce::Rectangle<int>;

inline const R titleArea { 10, 10, 120, 28 };
inline const R titleButton { 10, 10, 120, 28 };

inline const R wideStrip { 0, 44, 560, 668 };
inline const R visor { 12, 488, 262, 222 };
inline const R ledColumn { 148, 318, 116, 40 };

// Title row, filled from the right; the presets button takes what is left.
inline const R expandArrowButton { 520, 13, 30, 22 };
inline const R tipsButton { 486, 13, 28, 22 };
inline const R langButton { 448, 13, 34, 22 };
inline const R bypassButton { 380, 13, 62, 22 };
inline const R deltaButton { 320, 13, 54, 22 };
inline const R levelMatchButton { 224, 13, 92, 22 };
inline const R presetsButton { 138, 13, 86, 22 };

// Bottom row.
inline const R undoButton { 10, 720, 48, 22 };
inline const R redoButton { 62, 720, 48, 22 };
inline const R slotAButton { 122, 720, 28, 22 };
inline const R slotBButton { 154, 720, 28, 22 };
inline const R copySlotButton { 186, 720, 50, 22 };
inline const R expandBarButton { 244, 720, 150, 22 };
inline const R safetyButton { 400, 720, 92, 22 };
} // namespace expandedLayout
} // namespace torvel
