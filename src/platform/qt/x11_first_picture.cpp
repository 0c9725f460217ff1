// A window's picture handed to the server before the window maps, as the window's background: the
// server paints a window's background itself the moment it maps it, while the toolkit paints only
// once it has heard of the exposure, some tens of milliseconds later on a busy start. Without it the
// window would show whatever lay beneath (the bare root is black) for that while.
#include "x11_state.h"

#include <bit>

#include <X11/Xutil.h>
#include <xcb/xcb.h>

namespace ui::qt {

namespace {

// A 32-bit pixel as the picture holds it (0xAARRGGBB in memory order of the host) fits a TrueColor
// visual with these masks, which is what every common X server gives a 24- or 32-bit window.
bool TakesHostPixels(const XWindowAttributes& attributes) {
    const Visual* visual = attributes.visual;
    return (attributes.depth == 24 || attributes.depth == 32) && visual != nullptr && visual->red_mask == 0xff0000 &&
           visual->green_mask == 0x00ff00 && visual->blue_mask == 0x0000ff;
}

}  // namespace

void X11Connection::SetPictureAtMap(unsigned long window, const uint32_t* pixels, int width, int height) {
    // Through the toolkit's own connection, so that it reaches the server before the toolkit's map.
    Display* display = toolkit_;
    if (display == nullptr || pixels == nullptr || width <= 0 || height <= 0) return;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || !TakesHostPixels(attributes)) return;
    XImage* image = XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                                 // XPutImage only reads the pixels.
                                 const_cast<char*>(reinterpret_cast<const char*>(pixels)), static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, width * 4);
    if (image == nullptr) return;
    // The pixels are in the host's byte order; Xlib turns them round for a server of the other order.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    const Pixmap picture = XCreatePixmap(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                         static_cast<unsigned>(attributes.depth));
    GC gc = XCreateGC(display, picture, 0, nullptr);
    XPutImage(display, picture, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFreeGC(display, gc);
    image->data = nullptr;  // the caller's pixels
    XDestroyImage(image);
    XSetWindowBackgroundPixmap(display, window, picture);
    // The window holds its background; the pixmap's name is not needed any more.
    XFreePixmap(display, picture);
    XFlush(display);
}

void X11Connection::ForgetPictureAtMap(unsigned long window) {
    Display* display = toolkit_;
    if (display == nullptr) return;
    // Back to no background, as the toolkit made the window: once it paints, an exposure must not
    // bring the start picture back over what the window shows now.
    XSetWindowBackgroundPixmap(display, window, None);
    XFlush(display);
}

void X11Connection::FlushToolkit() {
    if (toolkitXcb_ != nullptr) xcb_flush(toolkitXcb_);
}

}  // namespace ui::qt
