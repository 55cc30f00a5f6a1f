// The editor shell: its size from the stored scale in both views, the
// limits and aspect ratio a host resizes within, and what it stores back.

#include "CurrentTheme.h"
#include "EditorFixture.h"
#include "EditorLayout.h"
#include "EditorTestHelpers.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

#include <limits>

namespace torvel::test
{
namespace
{
struct ScaleCase
{
    const char* name;
    juce::var stored; // void: property absent
    bool expanded;
    int width, height;
    double storedAfter;
};

std::ostream& operator<< (std::ostream& out, const ScaleCase& c) { return out << c.name; }

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

const ScaleCase scaleCases[] = {
    { "absent compact", juce::var(), false, 260, 764, 1.0 },
    { "absent expanded", juce::var(), true, 560, 752, 1.0 },
    { "1.0 compact", 1.0, false, 260, 764, 1.0 },
    { "1.0 expanded", 1.0, true, 560, 752, 1.0 },
    // 227.5 × 668.5 round to even.
    { "0.875 compact", 0.875, false, 228, 668, 0.875 },
    { "0.875 expanded", 0.875, true, 490, 658, 0.875 },
    { "1.1 compact", 1.1, false, 286, 840, 1.1 },
    { "1.1 expanded", 1.1, true, 616, 827, 1.1 },
    { "below the range", 0.5, false, 195, 573, 0.75 },
    { "below the range expanded", 0.5, true, 420, 564, 0.75 },
    { "above the range", 3.0, false, 520, 1528, 2.0 },
    { "above the range expanded", 3.0, true, 1120, 1504, 2.0 },
    { "not a number", nan, false, 260, 764, 1.0 },
    { "not a number expanded", nan, true, 560, 752, 1.0 },
    { "plus infinity", inf, false, 520, 1528, 2.0 },
    { "minus infinity", -inf, false, 195, 573, 0.75 },
    { "zero", 0.0, false, 195, 573, 0.75 },
    // What a restored host chunk carries: text.
    { "text nan", "nan", false, 260, 764, 1.0 },
    { "text 1.5", "1.5", false, 390, 1146, 1.5 },
    { "text that is no number", "big", false, 195, 573, 0.75 },
};

class EditorScale : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P (EditorScale, OpensAtTheStoredScaleAndStoresWhatItUsed)
{
    const auto& c = GetParam();
    TorvelAudioProcessor processor;
    processor.apvts.state.removeProperty ("uiScale", nullptr);
    if (! c.stored.isVoid())
        setStoredScale (processor, c.stored);
    setStoredExpanded (processor, c.expanded);

    OpenEditor editor (processor);

    EXPECT_EQ (editor->getWidth(), c.width);
    EXPECT_EQ (editor->getHeight(), c.height);
    // Exactly the value used, not one worked back from whole pixels.
    EXPECT_EQ ((double) storedScale (processor), c.storedAfter);

    // The content keeps its base size and is scaled onto the editor.
    const auto base = baseSizeFor (c.expanded);
    EXPECT_EQ (editor.content().getBounds(), juce::Rectangle<int> (0, 0, base.width, base.height));
    const auto covered = editor->getLocalArea (&editor.content(), editor.content().getLocalBounds());
    EXPECT_NEAR (covered.getWidth(), c.width, 1);
    EXPECT_NEAR (covered.getHeight(), c.height, 1);

    // Reopening gives the same size again.
    editor.close();
    OpenEditor reopened (processor);
    EXPECT_EQ (reopened->getWidth(), c.width);
    EXPECT_EQ (reopened->getHeight(), c.height);
}

INSTANTIATE_TEST_SUITE_P (Cases, EditorScale, ::testing::ValuesIn (scaleCases));

TEST (EditorShell, ReopeningNeverDriftsBySomePixels)
{
    // Every scale a user can reach with the corner, opened ten times.
    TorvelAudioProcessor processor;
    for (int hundredths = 75; hundredths <= 200; ++hundredths)
    {
        setStoredScale (processor, hundredths / 100.0);
        OpenEditor first (processor);
        const auto size = first->getBounds();
        first.close();

        for (int i = 0; i < 10; ++i)
        {
            OpenEditor again (processor);
            ASSERT_EQ (again->getBounds(), size) << hundredths;
        }
    }
}

TEST (EditorShell, LimitsAndAspectRatioSitOnTheConstrainer)
{
    TorvelAudioProcessor processor;
    OpenEditor editor (processor);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 260.0 / 764.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), 195);
    EXPECT_EQ (constrainer->getMinimumHeight(), 573);
    EXPECT_EQ (constrainer->getMaximumWidth(), 520);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1528);
    EXPECT_TRUE (editor->isResizable());

    editor.content().setExpanded (true);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 560.0 / 752.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), 420);
    EXPECT_EQ (constrainer->getMinimumHeight(), 564);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1120);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1504);
}

TEST (EditorShell, AViewSwitchKeepsTheScaleAndResizesOnce)
{
    TorvelAudioProcessor processor;
    setStoredScale (processor, 1.25);
    OpenEditor editor (processor);
    ASSERT_EQ (editor->getBounds().getWidth(), 325);
    ASSERT_EQ (editor->getBounds().getHeight(), 955);

    // Every size the editor passes through reaches the host: there must be
    // no intermediate one on the way to the new view's size.
    struct SizeLog : juce::ComponentListener
    {
        std::vector<juce::Rectangle<int>> sizes;
        void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
        {
            if (wasResized)
                sizes.push_back (c.getBounds());
        }
    } log;
    editor->addComponentListener (&log);

    editor.content().setExpanded (true);
    EXPECT_EQ (log.sizes, (std::vector<juce::Rectangle<int>> { { 0, 0, 700, 940 } }));
    EXPECT_EQ ((double) storedScale (processor), 1.25);
    EXPECT_TRUE ((bool) processor.apvts.state.getProperty ("expanded"));

    log.sizes.clear();
    editor.content().setExpanded (false);
    EXPECT_EQ (log.sizes, (std::vector<juce::Rectangle<int>> { { 0, 0, 325, 955 } }));
    EXPECT_EQ ((double) storedScale (processor), 1.25);

    editor->removeComponentListener (&log);
}

TEST (EditorShell, ASizeThatKeepsTheAspectRatioStoresItsScale)
{
    TorvelAudioProcessor processor;
    {
        OpenEditor editor (processor);
        editor->setBoundsConstrained ({ 0, 0, 390, 1146 });
        EXPECT_EQ (editor->getWidth(), 390);
        EXPECT_EQ (editor->getHeight(), 1146);
        EXPECT_DOUBLE_EQ ((double) storedScale (processor), 1.5);
    }
    OpenEditor reopened (processor);
    EXPECT_EQ (reopened->getWidth(), 390);
    EXPECT_EQ (reopened->getHeight(), 1146);
}

TEST (EditorShell, ACornerDragStaysInsideTheLimits)
{
    TorvelAudioProcessor processor;
    OpenEditor editor (processor);

    editor->setBoundsConstrained ({ 0, 0, 2000, 3000 });
    EXPECT_EQ (editor->getWidth(), 520);
    EXPECT_EQ (editor->getHeight(), 1528);
    EXPECT_DOUBLE_EQ ((double) storedScale (processor), 2.0);

    editor->setBoundsConstrained ({ 0, 0, 10, 10 });
    EXPECT_EQ (editor->getWidth(), 195);
    EXPECT_EQ (editor->getHeight(), 573);
    EXPECT_DOUBLE_EQ ((double) storedScale (processor), 0.75);
}

TEST (EditorShell, AHostSizeAgainstTheAspectRatioScalesByHeightAndStoresNothing)
{
    TorvelAudioProcessor processor;
    OpenEditor editor (processor);

    // A host that ignores the constrainer.
    editor->setSize (400, 900);

    const float scale = 900.0f / 764.0f;
    EXPECT_EQ (editor.content().getTransform(), juce::AffineTransform::scale (scale, scale));
    EXPECT_EQ (editor.content().getBounds(), juce::Rectangle<int> (0, 0, 260, 764));
    EXPECT_EQ ((double) storedScale (processor), 1.0);
}

TEST (EditorShell, AnEmptyOrNonFiniteHostSizeLeavesTransformAndScaleAlone)
{
    TorvelAudioProcessor processor;
    setStoredScale (processor, 1.5);
    OpenEditor editor (processor);
    const auto transform = editor.content().getTransform();

    for (auto size : { juce::Point<int> (0, 1146), juce::Point<int> (390, 0), juce::Point<int> (0, 0) })
    {
        editor->setSize (size.x, size.y);
        EXPECT_EQ (editor.content().getTransform(), transform) << size.toString();
        EXPECT_FALSE (editor.content().getTransform().isSingularity());
        EXPECT_EQ ((double) storedScale (processor), 1.5) << size.toString();
    }
}

// Sizes a host passes outside the view's limits (some size a view to one
// pixel for a moment before its real size): never a scale the user chose.
struct PassingSizeCase
{
    const char* name;
    bool expanded;
    int width, height;
    float drawnScale; // the content's scale while the editor has that size
};

std::ostream& operator<< (std::ostream& out, const PassingSizeCase& c) { return out << c.name; }

const PassingSizeCase passingSizeCases[] = {
    { "one pixel", false, 1, 1, 0.75f },
    { "one pixel high at a toolbar's width", false, 426, 1, 0.75f },
    { "narrower than the minimum", false, 150, 440, 0.75f },
    { "far too large", false, 10000, 10000, 2.0f },
    // The width follows the aspect ratio here; the height is what is out.
    { "taller than the maximum", false, 260, 2000, 1.0f },
    { "one pixel expanded", true, 1, 1, 0.75f },
    { "far too large expanded", true, 10000, 10000, 2.0f },
    { "taller than the maximum expanded", true, 560, 1600, 1.0f },
};

class EditorPassingSize : public ::testing::TestWithParam<PassingSizeCase>
{
};

TEST_P (EditorPassingSize, LeavesTheStoredScaleAndDrawsWithinTheLimits)
{
    const auto& c = GetParam();
    TorvelAudioProcessor processor;
    setStoredScale (processor, 1.5);
    setStoredExpanded (processor, c.expanded);
    OpenEditor editor (processor);

    // A host that ignores the constrainer.
    editor->setSize (c.width, c.height);
    EXPECT_EQ ((double) storedScale (processor), 1.5);
    EXPECT_EQ (editor.content().getTransform(), juce::AffineTransform::scale (c.drawnScale));

    // The host's real size afterwards, inside the limits and of the view's
    // shape, is the user's again.
    const auto base = baseSizeFor (c.expanded);
    editor->setSize (juce::roundToInt (base.width * 1.25), juce::roundToInt (base.height * 1.25));
    EXPECT_NEAR ((double) storedScale (processor), 1.25, 0.002);

    editor.close();
    OpenEditor reopened (processor);
    EXPECT_EQ (reopened->getWidth(), juce::roundToInt (base.width * 1.25));
}

INSTANTIATE_TEST_SUITE_P (Cases, EditorPassingSize, ::testing::ValuesIn (passingSizeCases));

// A host that holds the editor wider or taller than the content: the rest
// shows the theme's background, the content stays at the top left.
TEST (EditorShell, TheRoomBesideTheContentShowsTheThemeBackground)
{
    // A theme of the user's choice, so the colour cannot be the host's or
    // the factory theme's by chance.
    applyFamilyTheme (2);
    ASSERT_NE (ThemePalette::fondo, juce::Colours::black);

    struct Case
    {
        bool expanded;
        int width, height;
        juce::Point<int> outside;
        juce::Rectangle<int> content;
    };
    const Case cases[] = {
        { false, 426, 573, { 300, 300 }, { 0, 0, 195, 573 } }, // at a toolbar's width
        { false, 426, 573, { 420, 20 }, { 0, 0, 195, 573 } },
        { false, 260, 1000, { 130, 900 }, { 0, 0, 260, 764 } }, // taller
        { true, 1000, 752, { 800, 400 }, { 0, 0, 560, 752 } },  // expanded, wider
    };

    for (const auto& c : cases)
    {
        TorvelAudioProcessor processor;
        setStoredExpanded (processor, c.expanded);
        OpenEditor editor (processor);
        editor->setSize (c.width, c.height);

        const auto picture = paintComponent (*editor);
        EXPECT_TRUE (pixelNear (picture, c.outside, ThemePalette::fondo)) << c.width << "x" << c.height;
        EXPECT_EQ (editor->getLocalArea (&editor.content(), editor.content().getLocalBounds()), c.content);
    }

    applyFactoryTheme();
}

TEST (EditorShell, ShowsNoSplashScreen)
{
    TorvelAudioProcessor processor;
    OpenEditor editor (processor);

    for (auto* child : editor->getChildren())
        EXPECT_EQ (dynamic_cast<juce::JUCESplashScreen*> (child), nullptr);
}

TEST (EditorShell, ScaleWritesNeverEnterTheUndoHistory)
{
    TorvelAudioProcessor processor;
    processor.undoManager.clearUndoHistory();
    setStoredScale (processor, 3.0);
    {
        OpenEditor editor (processor);
        editor->setBoundsConstrained ({ 0, 0, 390, 1146 });
        editor.content().setExpanded (true);
    }
    processor.apvts.copyState();
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST (EditorShell, TheProcessorOffersThisEditor)
{
    TorvelAudioProcessor processor;
    EXPECT_TRUE (processor.hasEditor());
    OpenEditor editor (processor);
    EXPECT_NE (&*editor, nullptr);
    EXPECT_EQ (processor.getActiveEditor(), &*editor);
}
} // namespace
} // namespace torvel::test
