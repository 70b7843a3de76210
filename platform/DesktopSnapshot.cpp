/*
 * Opens the display named in DISPLAY, reads the whole root window as one image, widens each
 * pixel's masked channels to 8 bits, and closes the display whether or not the grab worked.
 */
#include "platform/DesktopSnapshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace platform {

namespace {

// Where a channel mask's bits start and how many there are, to widen any depth to 8 bits.
struct Channel {
    int shift = 0;
    int bits = 0;
};

// Mask 0xF800, the red of a 16-bit format, gives shift 11 and 5 bits; mask 0 gives 0 bits, which
// Widen turns into 0.
Channel ChannelOf(unsigned long mask)
{
    Channel c;
    if (mask == 0) {
        return c;
    }
    while (!(mask & 1)) {
        mask >>= 1;
        ++c.shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++c.bits;
    }
    return c;
}

uint32_t Widen(unsigned long pixel, const Channel& c)
{
    if (c.bits == 0) {
        return 0;
    }
    uint32_t value = uint32_t((pixel >> c.shift) & ((1ul << c.bits) - 1));
    // Wider channels drop low bits; narrower ones scale by 255 over their maximum, so 5-bit 31
    // gives 255 and 16 gives 131.
    return c.bits >= 8 ? value >> (c.bits - 8) : (value * 255u) / ((1u << c.bits) - 1u);
}

}  // namespace

bool GrabDesktop(int& width, int& height, std::vector<uint32_t>& xrgb)
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        return false;
    }
    Display* display = XOpenDisplay(name);
    if (!display) {
        return false;
    }
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XImage* image = nullptr;
    // A zero-sized root is not grabbed, so the call returns false.
    if (XGetWindowAttributes(display, root, &attributes) && attributes.width > 0 && attributes.height > 0) {
        image =
            XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    }
    bool grabbed = false;
    if (image) {
        const Channel red = ChannelOf(image->red_mask);
        const Channel green = ChannelOf(image->green_mask);
        const Channel blue = ChannelOf(image->blue_mask);
        // width, height and xrgb change only when an image was obtained.
        width = image->width;
        height = image->height;
        xrgb.resize(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned long pixel = XGetPixel(image, x, y);
                xrgb[size_t(y) * size_t(width) + size_t(x)] =
                    (Widen(pixel, red) << 16) | (Widen(pixel, green) << 8) | Widen(pixel, blue);
            }
        }
        XDestroyImage(image);
        grabbed = true;
    }
    XCloseDisplay(display);
    return grabbed;
}

}  // namespace platform
