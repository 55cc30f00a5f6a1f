/*
 * Copies a window's pixels from the X server and writes them as a PNG, converting each pixel
 * through the colour masks the server's image carries.
 */
#include "WindowPicture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace torvel
{
namespace
{
// The 8-bit value of one colour channel of a pixel, from its mask.
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const auto maximum = mask >> shift;
    // Scales the field to the full range: with mask 0xf800 the shift is 11 and the maximum 31, so
    // a field of 16 gives 16 * 255 / 31 = 131.
    return (juce::uint8) (((pixel & mask) >> shift) * 255 / maximum);
}
} // namespace

bool writeWindowPicture (juce::Component& window, const juce::File& file)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return false;

    // A connection of its own: the toolkit's is not reachable from here.
    std::unique_ptr<Display, decltype (&XCloseDisplay)> display (XOpenDisplay (nullptr), &XCloseDisplay);
    if (display == nullptr)
        return false;

    const auto id = (::Window) peer->getNativeHandle();
    XWindowAttributes attributes;
    // XGetImage fails with an X error on a window that is not viewable, so the map state is
    // checked first.
    if (XGetWindowAttributes (display.get(), id, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;

    // XDestroyImage is a macro, so it needs a wrapper to serve as a deleter.
    auto destroyImage = [] (XImage* image) { XDestroyImage (image); };
    std::unique_ptr<XImage, decltype (destroyImage)> picture (
        XGetImage (display.get(), id, 0, 0, (unsigned int) attributes.width, (unsigned int) attributes.height, AllPlanes, ZPixmap),
        destroyImage);
    if (picture == nullptr)
        return false;

    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
        {
            const auto pixel = XGetPixel (picture.get(), x, y);
            image.setPixelAt (x, y, juce::Colour (channel (pixel, picture->red_mask), channel (pixel, picture->green_mask),
                                                  channel (pixel, picture->blue_mask)));
        }

    // FileOutputStream appends to an existing file, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace torvel
