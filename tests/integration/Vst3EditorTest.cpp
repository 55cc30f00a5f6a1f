// The built module's editor as a host opens it: through the VST3 view in a
// real window under a private X server, resized from the host side, closed
// and reopened.

#include "HostRunner.h"
#include "TemporaryFolder.h"
#include "ThemePalette.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace torvel::test
{
namespace
{
class Vst3Editor : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (home.exists()); }

    // The host under the X runner, with a home of its own so the plug-in's
    // settings and themes start from their defaults.
    Report runEditorHost (const std::string& arguments)
    {
        int exitCode = -1;
        auto report = runHost ("--seconds 0.05 " + arguments, &exitCode,
                               "HOME='" + home.path().string() + "' '" + TORVEL_X_RUNNER + "'");
        EXPECT_EQ (exitCode, 0) << dump (report);
        EXPECT_EQ (report["editor.closed"], "yes") << dump (report);
        return report;
    }

    static std::string dump (const Report& report)
    {
        std::string text;
        for (const auto& [key, value] : report)
            text += key + "=" + value + "\n";
        return text;
    }

    static std::pair<int, int> sizeOf (const std::string& text)
    {
        const auto x = text.find ('x');
        if (x == std::string::npos)
            return { -1, -1 };
        return { std::atoi (text.substr (0, x).c_str()), std::atoi (text.substr (x + 1).c_str()) };
    }

    TemporaryFolder home { "torvel-vst3-editor" };
};

TEST_F (Vst3Editor, OpensAtTheCompactBaseSizeAndResizesWithinItsAspectRatio)
{
    auto report = runEditorHost ("--editor-resize 390x1146 --editor-resize 400x900 --editor-resize 2000x3000 "
                                 "--editor-resize 100x100");

    EXPECT_EQ (report["editor.size"], "260x764");
    EXPECT_EQ (report["editor.resize.1"], "390x1146");

    // Too wide for its height: the width follows the height.
    const auto [width, height] = sizeOf (report["editor.resize.2"]);
    EXPECT_EQ (height, 900);
    EXPECT_NEAR (width, 900.0 * 260.0 / 764.0, 1.0);

    // Outside the limits: the largest and the smallest size.
    EXPECT_EQ (report["editor.resize.3"], "520x1528");
    EXPECT_EQ (report["editor.resize.4"], "195x573");
}

TEST_F (Vst3Editor, ReopeningRestoresTheStoredScale)
{
    auto report = runEditorHost ("--editor-resize 390x1146 --editor-reopen");
    EXPECT_EQ (report["editor.reopened"], "390x1146");

    report = runEditorHost ("--editor-resize 400x900 --editor-reopen");
    const auto [width, height] = sizeOf (report["editor.reopened"]);
    EXPECT_EQ (height, 900);
    EXPECT_NEAR (width, 900.0 * 260.0 / 764.0, 1.0);
}

TEST_F (Vst3Editor, TheScaleTravelsWithTheHostState)
{
    const auto state = (home.path() / "state.bin").string();
    runEditorHost ("--editor-resize 455x1337 --save-state '" + state + "'");

    auto report = runEditorHost ("--load-state '" + state + "' --editor");
    EXPECT_EQ (report["editor.size"], "455x1337");
}
// A host that hands the view its size without asking the view's
// constraint first, and passes sizes outside the limits on its way (one
// pixel for a moment after opening the view).
TEST_F (Vst3Editor, APassingHostSizeOutsideTheLimitsLeavesTheStoredScale)
{
    auto report = runEditorHost ("--editor-impose 390x1146 --editor-impose 1x1 --editor-impose 426x573 "
                                 "--editor-reopen");

    // A size within the limits and of the view's shape is still stored.
    EXPECT_EQ (report["editor.resize.1"], "390x1146");
    EXPECT_EQ (report["editor.uiScale.1"], "1.5");

    // The view takes the passing sizes as they come; the scale stays.
    EXPECT_EQ (report["editor.resize.2"], "1x1");
    EXPECT_EQ (report["editor.uiScale.2"], "1.5");
    EXPECT_EQ (report["editor.resize.3"], "426x573");
    EXPECT_EQ (report["editor.uiScale.3"], "1.5");

    EXPECT_EQ (report["editor.reopened"], "390x1146");
}

// The view held wider than the content, as a host does that makes it at
// least as wide as its own toolbar: beside the content the window shows the
// theme's background, not the black the framework's wrapper paints.
TEST_F (Vst3Editor, AHostViewWiderThanTheContentShowsTheThemeBackground)
{
    const auto file = home.path() / "wide.png";
    auto report = runEditorHost ("--editor-impose 426x573 --editor-picture '" + file.string() + "'");
    ASSERT_EQ (report["editor.picture"], file.string());

    const auto picture = juce::ImageFileFormat::loadFrom (juce::File (file.string()));
    ASSERT_EQ (picture.getWidth(), 426);
    ASSERT_EQ (picture.getHeight(), 573);

    // A new user's theme is the factory theme, whose background is not black.
    const auto background = ThemePalette::fondo;
    ASSERT_NE (background.withAlpha (1.0f), juce::Colours::black);

    // The content covers 195 × 573 at the left; the corner's grip sits at
    // the bottom right.
    for (auto point : { juce::Point<int> (200, 10), juce::Point<int> (300, 300), juce::Point<int> (420, 200),
                        juce::Point<int> (250, 560) })
    {
        const auto pixel = picture.getPixelAt (point.x, point.y);
        EXPECT_NEAR (pixel.getRed(), background.getRed(), 2) << point.toString();
        EXPECT_NEAR (pixel.getGreen(), background.getGreen(), 2) << point.toString();
        EXPECT_NEAR (pixel.getBlue(), background.getBlue(), 2) << point.toString();
    }
}
} // namespace
} // namespace torvel::test
