/*
 * Checks that the emblem SVG takes on the theme's background, first in its text and then in
 * painted pixels. ThemePalette holds the colours for the whole process, so a test applies a theme
 * and then asks for the SVG text or the drawable, in that order. The fixture puts the factory
 * colours back around each test.
 */
#include "EmblemDrawable.h"

#include "BuiltInThemes.h"
#include "EmblemSvg.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
class EmblemTest : public ::testing::Test
{
protected:
    void SetUp() override { ThemePalette::setFactoryColours(); }
    void TearDown() override { ThemePalette::setFactoryColours(); }

    // The emblem at its own size (the SVG's 128 x 128 units, one pixel each)
    // on a transparent image.
    static juce::Image paintEmblem (juce::Drawable& emblem)
    {
        // The last argument clears the image, which the transparency check at (2, 2) relies on.
        juce::Image image (juce::Image::ARGB, 128, 128, true);
        juce::Graphics g (image);
        emblem.draw (g, 1.0f);
        return image;
    }

    // Alpha comes first, so an opaque #121614 reads as FF121614.
    static std::string colourAt (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y).toString().toUpperCase().toStdString();
    }

    static constexpr int claro = 5;
};
} // namespace

TEST_F (EmblemTest, TheSvgIsASquareWithOneCutOutInTheFactoryBackground)
{
    const auto svg = juce::String::fromUTF8 (emblema_pequeno_svg);
    const auto document = juce::parseXML (svg);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getStringAttribute ("viewBox"), "0 0 128 128");
    // Equal first and last positions mean at most one match. Both are -1 when the colour is
    // missing, so the next check is needed too.
    EXPECT_EQ (svg.indexOfIgnoreCase ("#121614"), svg.lastIndexOfIgnoreCase ("#121614"));
    EXPECT_GE (svg.indexOfIgnoreCase ("#121614"), 0);
}

TEST_F (EmblemTest, ALightThemeWritesItsBackgroundIntoTheSvg)
{
    ThemePalette::applyColours (getFamilyTheme (claro, true));
    const auto svg = themedEmblemSvg (juce::String::fromUTF8 (emblema_pequeno_svg));

    // This check minds case: the new colour must be in lower case, while the factory colour must
    // be gone in any spelling.
    EXPECT_TRUE (svg.contains ("#dfe3df"));
    EXPECT_FALSE (svg.containsIgnoreCase ("#121614"));

    // Every occurrence.
    EXPECT_EQ (themedEmblemSvg ("<a b=\"#121614\" c=\"#121614\"/>"), "<a b=\"#dfe3df\" c=\"#dfe3df\"/>");
}

TEST_F (EmblemTest, TheCutOutIsPaintedInTheCurrentBackgroundAndTheRestInGold)
{
    // A family of -1 stands for the factory colours; other values go to getFamilyTheme.
    const struct { const char* what; int family; const char* background; } cases[] {
        { "factory", -1, "FF121614" },
        { "claro", claro, "FFDFE3DF" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.family >= 0)
            ThemePalette::applyColours (getFamilyTheme (c.family, true));
        else
            ThemePalette::setFactoryColours();

        const auto emblem = createEmblemDrawable();
        ASSERT_NE (emblem, nullptr);
        const auto image = paintEmblem (*emblem);

        EXPECT_EQ (colourAt (image, 64, 27), c.background);  // the knob's groove, at the top
        EXPECT_EQ (colourAt (image, 64, 64), c.background);  // its pointer
        EXPECT_EQ (colourAt (image, 64, 101), "FFD7B579");   // the gap at the bottom of the groove
        EXPECT_EQ (colourAt (image, 20, 20), "FFD7B579");    // the plate
        EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);   // transparent outside the plate
    }
}

TEST_F (EmblemTest, AnSvgThatCannotBeReadGivesNoEmblem)
{
    for (const char* svg : { "", "not xml at all", "<?xml version=\"1.0\"?>", "<html><body/></html>" })
        EXPECT_EQ (createEmblemDrawableFrom (svg), nullptr) << svg;

    // A minimal valid SVG does give a drawable, so the refusals above come from the input.
    EXPECT_NE (createEmblemDrawableFrom ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\">"
                                         "<rect width=\"8\" height=\"8\" fill=\"#121614\"/></svg>"),
               nullptr);
}
} // namespace torvel
