#include "x11_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <vector>

namespace ui::qt {

struct X11Connection::State {
    Display* display = nullptr;
    Window root = 0;
};

namespace {
// A read of a rectangle that is no longer on the screen (it changed size between two reads) must not
// end the program, which is what Xlib's default handler does with any error.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

X11Connection::X11Connection() : state_(std::make_unique<State>()) {
    XSetErrorHandler(IgnoreXError);
    state_->display = XOpenDisplay(nullptr);
    if (state_->display != nullptr) state_->root = DefaultRootWindow(state_->display);
}

X11Connection::~X11Connection() {
    if (state_->display != nullptr) XCloseDisplay(state_->display);
}

bool X11Connection::Valid() const { return state_->display != nullptr; }

void X11Connection::SetFormName(unsigned long window, const std::string& name) {
    if (!Valid()) return;
    Atom property = XInternAtom(state_->display, "_VEMTO_FORM", False);
    XChangeProperty(state_->display, window, property, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
    XFlush(state_->display);
}

void X11Connection::SetSkipTaskbar(unsigned long window) {
    if (!Valid()) return;
    Atom state = XInternAtom(state_->display, "_NET_WM_STATE", False);
    Atom atoms[2] = {XInternAtom(state_->display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                     XInternAtom(state_->display, "_NET_WM_STATE_SKIP_PAGER", False)};
    XChangeProperty(state_->display, window, state, XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<unsigned char*>(atoms), 2);
    XFlush(state_->display);
}

namespace {

// Reads rectangles of the root window. The shared-memory image of the last size asked for is kept,
// so the magnifiers' steady 20 x 20 reads allocate nothing and copy the pixels only once.
class X11Screen final : public ScreenContext {
public:
    X11Screen(Display* display, Window root) : display_(display), root_(root) {
        int major = 0;
        int minor = 0;
        Bool pixmaps = False;
        useShm_ = XShmQueryVersion(display_, &major, &minor, &pixmaps) == True;
    }
    ~X11Screen() override { FreeImage(); }

    bool Read(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out) override {
        if (width <= 0 || height <= 0) return false;
        if (useShm_ && EnsureImage(width, height)) {
            if (XShmGetImage(display_, root_, image_, x, y, AllPlanes)) {
                CopyOut(image_, out);
                return true;
            }
        }
        XImage* image = XGetImage(display_, root_, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        CopyOut(image, out);
        XDestroyImage(image);
        return true;
    }

private:
    bool EnsureImage(int32_t width, int32_t height) {
        if (image_ != nullptr && image_->width == width && image_->height == height) return true;
        FreeImage();
        const int screen = DefaultScreen(display_);
        image_ = XShmCreateImage(display_, DefaultVisual(display_, screen), unsigned(DefaultDepth(display_, screen)),
                                 ZPixmap, nullptr, &shm_, unsigned(width), unsigned(height));
        if (image_ == nullptr) {
            useShm_ = false;
            return false;
        }
        shm_.shmid = shmget(IPC_PRIVATE, std::size_t(image_->bytes_per_line) * std::size_t(height), IPC_CREAT | 0600);
        if (shm_.shmid < 0) {
            XDestroyImage(image_);
            image_ = nullptr;
            useShm_ = false;
            return false;
        }
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        attached_ = XShmAttach(display_, &shm_) == True;
        XSync(display_, False);
        // Marked for removal now; the segment lives until both sides detach.
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        if (!attached_) {
            FreeImage();
            useShm_ = false;
            return false;
        }
        return true;
    }

    void FreeImage() {
        if (image_ == nullptr) return;
        if (attached_) XShmDetach(display_, &shm_);
        attached_ = false;
        if (shm_.shmaddr != nullptr) shmdt(shm_.shmaddr);
        shm_.shmaddr = nullptr;
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
    }

    static void CopyOut(XImage* image, uint32_t* out) {
        const bool plain = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                           image->green_mask == 0x00FF00 && image->blue_mask == 0x0000FF &&
                           image->byte_order == LSBFirst;
        for (int row = 0; row < image->height; ++row) {
            uint32_t* target = out + std::size_t(row) * std::size_t(image->width);
            if (plain) {
                const auto* source = reinterpret_cast<const uint32_t*>(image->data + std::size_t(row) * std::size_t(image->bytes_per_line));
                for (int col = 0; col < image->width; ++col) target[col] = source[col] & 0x00FFFFFFu;
            } else {
                for (int col = 0; col < image->width; ++col) {
                    const unsigned long p = XGetPixel(image, col, row);
                    const auto channel = [p](unsigned long mask) {
                        if (mask == 0) return 0u;
                        int shift = 0;
                        while (((mask >> shift) & 1u) == 0) ++shift;
                        const unsigned long max = mask >> shift;
                        return static_cast<uint32_t>(((p & mask) >> shift) * 255u / max);
                    };
                    target[col] = (channel(image->red_mask) << 16) | (channel(image->green_mask) << 8) | channel(image->blue_mask);
                }
            }
        }
    }

    Display* display_;
    Window root_;
    bool useShm_ = false;
    bool attached_ = false;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
};

}  // namespace

std::unique_ptr<ScreenContext> X11Connection::OpenScreen() {
    if (!Valid()) return nullptr;
    return std::make_unique<X11Screen>(state_->display, state_->root);
}

}  // namespace ui::qt
