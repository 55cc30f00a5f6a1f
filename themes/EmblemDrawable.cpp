#include "EmblemDrawable.h"

#include "EmblemSvg.h"
#include "ThemeFiles.h"
#include "ThemePalette.h"

namespace torvel
{
namespace
{
// How the SVG writes the colour that follows the theme: the factory
// background.
constexpr const char* cutOutColourText = "#121614";
} // namespace

juce::String themedEmblemSvg (const juce::String& svg)
{
    return svg.replace (cutOutColourText, colourToThemeText (ThemePalette::fondo), true);
}

std::unique_ptr<juce::Drawable> createEmblemDrawable()
{
    return createEmblemDrawableFrom (juce::String::fromUTF8 (emblema_pequeno_svg));
}

std::unique_ptr<juce::Drawable> createEmblemDrawableFrom (const juce::String& svg)
{
    const auto document = juce::parseXML (themedEmblemSvg (svg));
    if (document == nullptr)
        return nullptr;

    return juce::Drawable::createFromSVG (*document);
}
} // namespace torvel
