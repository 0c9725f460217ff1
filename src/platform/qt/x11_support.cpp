#include "x11_support.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <vector>

// Xlib's internal header gives the request macros for the DAMAGE extension below; it also defines
// min and max as macros, which the standard headers above must not see.
#include <X11/Xatom.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/damageproto.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#undef min
#undef max

#include "platform/tick_pacer.h"
#include "x_error_trap.h"

namespace ui::qt {

namespace {
class X11Screen;
}

struct X11Connection::State {
    Display* display = nullptr;
    Window root = 0;
    // The screen reader of this connection, which owns the damage reports.
    X11Screen* screen = nullptr;
    // The input extension, for pointer motion anywhere on the screen; -1 when the server lacks it.
    int inputOpcode = -1;
    bool watchingPointer = false;
};

// Requests that can fail for reasons outside the program (a window that has just vanished, a server
// that refuses an extension's request) are made under a ScopedXErrorTrap, so that their errors reach
// neither Xlib's default handler, which ends the program, nor go unseen.
X11Connection::X11Connection() : state_(std::make_unique<State>()) {
    state_->display = XOpenDisplay(nullptr);
    if (state_->display == nullptr) return;
    state_->root = DefaultRootWindow(state_->display);
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    // Raw motion reaches the root window whatever grab is on from version 2.1.
    if (XQueryExtension(state_->display, "XInputExtension", &state_->inputOpcode, &event, &error) &&
        XIQueryVersion(state_->display, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 1))) {
        return;
    }
    state_->inputOpcode = -1;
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

bool DisplayAnswers(std::string& tried) {
    const char* name = std::getenv("DISPLAY");
    tried = name != nullptr ? name : "";
    if (tried.empty()) return false;
    Display* display = XOpenDisplay(name);
    if (display == nullptr) return false;
    XCloseDisplay(display);
    return true;
}

namespace {

constexpr long kNetWmStateAdd = 1;
constexpr long kSourceApplication = 1;
// A pager's requests are carried out as asked, on the user's behalf.
constexpr long kSourcePager = 2;

// The states every window of the program keeps: no taskbar button, no pager entry.
constexpr const char* kKeptStates[] = {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};

}  // namespace

namespace {

// The values of a 32-bit property of `window` of type `type`, up to `most` of them; none when the
// window or the property is missing or of another type.
std::vector<unsigned long> Property32(Display* display, Window window, Atom property, Atom type, long most) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, most, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        actualType == type && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr) XFree(data);
    return values;
}

}  // namespace

bool X11Connection::ManagerRunning() const {
    if (!Valid()) return false;
    Display* display = state_->display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // The root may still name the check window of a manager that has ended.
    const ScopedXErrorTrap trap(display);
    auto windowIn = [&](Window w) {
        const std::vector<unsigned long> named = Property32(display, w, check, XA_WINDOW, 1);
        return named.size() == 1 ? Window(named.front()) : Window(None);
    };
    // The check window names itself while the manager that made it runs.
    const Window manager = windowIn(state_->root);
    return manager != None && windowIn(manager) == manager;
}

void X11Connection::SetStatesBeforeMap(unsigned long window) {
    Display* display = toolkit_ != nullptr ? toolkit_ : state_->display;
    if (display == nullptr) return;
    const Atom property = XInternAtom(display, "_NET_WM_STATE", False);
    std::vector<Atom> states;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        states.assign(atoms, atoms + count);
    }
    if (data != nullptr) XFree(data);
    for (const char* name : kKeptStates) {
        const Atom state = XInternAtom(display, name, False);
        if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
    }
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
    XFlush(display);
}

bool X11Connection::LiesBelow(unsigned long window, unsigned long other) const {
    if (!Valid()) return false;
    Display* display = state_->display;
    // Either window may have been destroyed by now.
    const ScopedXErrorTrap trap(display);
    auto topLevel = [&](Window w) {
        for (;;) {
            Window root = None;
            Window parent = None;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display, w, &root, &parent, &children, &count) == 0) return Window(None);
            if (children != nullptr) XFree(children);
            if (parent == None || parent == root) return w;
            w = parent;
        }
    };
    const Window a = topLevel(window);
    const Window b = topLevel(other);
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (a == None || b == None || XQueryTree(display, state_->root, &root, &parent, &children, &count) == 0)
        return false;
    int positionA = -1;
    int positionB = -1;
    for (unsigned i = 0; i < count; ++i) {  // bottom to top
        if (children[i] == a) positionA = int(i);
        if (children[i] == b) positionB = int(i);
    }
    if (children != nullptr) XFree(children);
    return positionA >= 0 && positionB >= 0 && positionA < positionB;
}

void X11Connection::RaiseWhileFocusIn(const std::vector<unsigned long>& windows,
                                      const std::vector<unsigned long>& ours) {
    if (!Valid()) return;
    Display* display = state_->display;
    // A window may be gone by now.
    const ScopedXErrorTrap trap(display);
    XGrabServer(display);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const bool focused = std::find(ours.begin(), ours.end(), focus) != ours.end();
    if (focused)
        for (const unsigned long window : windows) XRaiseWindow(display, static_cast<Window>(window));
    XUngrabServer(display);
    XFlush(display);
}

unsigned long X11Connection::FocusWindow() const {
    if (!Valid()) return 0;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(state_->display, &focus, &revert);
    return focus == PointerRoot ? 0 : focus;
}

void X11Connection::SendToManager(unsigned long window, const char* message, const long (&data)[5]) {
    if (!Valid()) return;
    Display* display = state_->display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
    XSendEvent(display, state_->root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

void X11Connection::KeepStates(unsigned long window) {
    if (!Valid()) return;
    const long first = static_cast<long>(XInternAtom(state_->display, kKeptStates[0], False));
    const long second = static_cast<long>(XInternAtom(state_->display, kKeptStates[1], False));
    SendToManager(window, "_NET_WM_STATE", {kNetWmStateAdd, first, second, kSourceApplication, 0});
}

void X11Connection::RestackAbove(unsigned long window, unsigned long sibling) {
    SendToManager(window, "_NET_RESTACK_WINDOW", {kSourcePager, static_cast<long>(sibling), Above, 0, 0});
}

void X11Connection::ActivateAgain(unsigned long window) {
    SendToManager(window, "_NET_ACTIVE_WINDOW", {kSourcePager, CurrentTime, 0, 0, 0});
}

void X11Connection::MoveTo(unsigned long window, int x, int y) {
    if (!Valid()) return;
    Display* display = state_->display;
    const ScopedXErrorTrap trap(display);
    XMoveWindow(display, static_cast<Window>(window), x, y);
    XFlush(display);
}

bool X11Connection::OriginOf(unsigned long window, int& x, int& y) const {
    if (!Valid()) return false;
    Display* display = state_->display;
    const ScopedXErrorTrap trap(display);
    Window child = None;
    const bool answered =
        XTranslateCoordinates(display, static_cast<Window>(window), state_->root, 0, 0, &x, &y, &child) != 0;
    return answered && !trap.Failed();
}

void X11Connection::ConfigureAbove(unsigned long window, unsigned long sibling) {
    if (!Valid()) return;
    Display* display = state_->display;
    XWindowChanges changes{};
    changes.sibling = static_cast<Window>(sibling);
    changes.stack_mode = Above;
    // The two windows lie in the manager's frames, so they are no siblings: the request goes to the
    // manager as a synthetic ConfigureRequest, which is what this call sends when the server refuses.
    const ScopedXErrorTrap trap(display);
    XReconfigureWMWindow(display, static_cast<Window>(window), DefaultScreen(display), CWSibling | CWStackMode,
                         &changes);
    XFlush(display);
}

bool X11Connection::ManagerSupports(const char* hint) const {
    if (!Valid()) return false;
    Display* display = state_->display;
    const Atom wanted = XInternAtom(display, hint, False);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    // Managers list a few hundred hints at the most.
    constexpr long kMaximumHints = 1024;
    const ScopedXErrorTrap trap(display);
    const std::vector<unsigned long> hints = Property32(display, state_->root, supported, XA_ATOM, kMaximumHints);
    return std::find(hints.begin(), hints.end(), wanted) != hints.end();
}

unsigned long X11Connection::Root() const { return state_->root; }

namespace {

// The server's DAMAGE extension, spoken directly (a handful of requests and one event), so that the
// screen reader learns where the screen changed without asking. Every drawing on the screen, in any
// window, adds to the damage of the root window; the server sends an event when the bounding box of
// what has changed since the last Subtract grows.
//
// A server without the extension, or one that refuses it to this client, leaves it not Valid: the
// screen reader then cannot learn of changes and reads the screen afresh on every tick.
class RootDamage {
public:
    RootDamage(Display* display, Window root) : display_(display) {
        int firstError = 0;
        if (!XQueryExtension(display_, DAMAGE_NAME, &opcode_, &firstEvent_, &firstError)) return;
        ScopedXErrorTrap trap(display_);
        Display* const dpy = display_;  // the name Xlib's request macros expect
        LockDisplay(dpy);
        xDamageQueryVersionReq* version;
        GetReq(DamageQueryVersion, version);
        version->reqType = uint8_t(opcode_);
        version->damageReqType = X_DamageQueryVersion;
        version->majorVersion = DAMAGE_MAJOR;
        version->minorVersion = DAMAGE_MINOR;
        xDamageQueryVersionReply reply;
        const bool answered = _XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xTrue) != 0;
        UnlockDisplay(dpy);
        SyncHandle();
        if (!answered || reply.majorVersion < 1) return;
        XESetWireToEvent(display_, firstEvent_ + XDamageNotify, WireToEvent);
        const XID damage = XAllocID(display_);
        LockDisplay(dpy);
        xDamageCreateReq* create;
        GetReq(DamageCreate, create);
        create->reqType = uint8_t(opcode_);
        create->damageReqType = X_DamageCreate;
        create->damage = uint32_t(damage);
        create->drawable = uint32_t(root);
        create->level = XDamageReportBoundingBox;
        UnlockDisplay(dpy);
        SyncHandle();
        if (!trap.Sync()) damage_ = damage;
    }
    RootDamage(const RootDamage&) = delete;
    RootDamage& operator=(const RootDamage&) = delete;

    bool Valid() const { return damage_ != 0; }
    bool IsNotify(const XEvent& event) const { return damage_ != 0 && event.type == firstEvent_ + XDamageNotify; }
    static Rect BoxOf(const XEvent& event) {
        const short* box = event.xclient.data.s;
        return Rect{box[0], box[1], box[2], box[3]};
    }

    // Calls changed(box) for each box the server reported since the last call, and
    // starts the next round of reports. Never waits for the server.
    template <class F>
    void Collect(F changed) {
        bool any = false;
        XEvent event;
        while (XCheckTypedEvent(display_, firstEvent_ + XDamageNotify, &event)) {
            changed(BoxOf(event));
            any = true;
        }
        // What has changed is known now; the next change of the screen, wherever, reports again. The
        // reads that follow this request see everything drawn before it.
        if (any) Subtract();
    }

    void Subtract() {
        Display* const dpy = display_;
        LockDisplay(dpy);
        xDamageSubtractReq* subtract;
        GetReq(DamageSubtract, subtract);
        subtract->reqType = uint8_t(opcode_);
        subtract->damageReqType = X_DamageSubtract;
        subtract->damage = uint32_t(damage_);
        subtract->repair = 0;
        subtract->parts = 0;
        UnlockDisplay(dpy);
        SyncHandle();
    }

private:
    // Xlib drops events of extensions it does not know; this keeps the damaged box of ours.
    static Bool WireToEvent(Display* display, XEvent* out, xEvent* wire) {
        const auto* notify = reinterpret_cast<const xDamageNotifyEvent*>(wire);
        out->xclient.type = notify->type & 0x7F;
        out->xclient.serial = _XSetLastRequestRead(display, reinterpret_cast<xGenericReply*>(wire));
        out->xclient.send_event = (notify->type & 0x80) != 0;
        out->xclient.display = display;
        out->xclient.window = notify->drawable;
        out->xclient.format = 16;
        out->xclient.data.s[0] = notify->area.x;
        out->xclient.data.s[1] = notify->area.y;
        out->xclient.data.s[2] = short(notify->area.width);
        out->xclient.data.s[3] = short(notify->area.height);
        return True;
    }

    Display* display_;
    int opcode_ = 0;
    int firstEvent_ = 0;
    XID damage_ = 0;
};

// Reads rectangles of the root window. The image of the last size asked for is kept, in memory
// shared with the server where it takes that and in a buffer of ours otherwise, so the magnifiers'
// steady 20 x 20 reads allocate nothing.
//
// The last few rectangles read are kept with their pixels. While the server reports no change that
// touches a kept rectangle, a read of it is answered from what was kept: the same pixels the server
// would send, without a round trip to it. An idle screen thus costs the server nothing, however
// often the magnifiers look. Should a change ever go unreported (a server that does not track some
// kind of drawing), a kept picture is still read afresh after kMaximumKeptAge. Without damage
// reports nothing is kept: every read goes to the server, and keeps the ticks running.
class X11Screen final : public ScreenContext {
public:
    X11Screen(Display* display, Window root, X11Screen*& registration)
        : display_(display), root_(root), damage_(display, root), registration_(registration) {
        registration_ = this;
        int major = 0;
        int minor = 0;
        Bool pixmaps = False;
        useShm_ = XShmQueryVersion(display_, &major, &minor, &pixmaps) == True;
        scanlinePad_ = ScanlinePad(display_, DefaultDepth(display_, DefaultScreen(display_)));
    }
    ~X11Screen() override {
        if (registration_ == this) registration_ = nullptr;
        FreeSharedImage();
        FreePlainImage();
    }

    // A damage report that the event loop took from the connection; false for any other event.
    bool TakeDamage(const XEvent& event) {
        if (!damage_.IsNotify(event)) return false;
        Damaged(RootDamage::BoxOf(event));
        return true;
    }
    void EndDamageRound() { damage_.Subtract(); }

    bool Read(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out) override {
        if (width <= 0 || height <= 0) return false;
        if (!damage_.Valid()) {
            NoteScreenUnwatched();
            return ReadFromServer(x, y, width, height, out);
        }
        damage_.Collect([this](const Rect& box) { Damaged(box); });
        const auto now = std::chrono::steady_clock::now();
        Kept* slot = nullptr;
        for (Kept& kept : kept_) {
            if (kept.x == x && kept.y == y && kept.width == width && kept.height == height) {
                slot = &kept;
                break;
            }
        }
        const std::size_t count = std::size_t(width) * std::size_t(height);
        if (slot != nullptr && slot->valid && now - slot->readAt < kMaximumKeptAge) {
            std::copy(slot->pixels.begin(), slot->pixels.begin() + std::ptrdiff_t(count), out);
            slot->usedAt = now;
            return true;
        }
        if (slot == nullptr) {
            slot = &*std::min_element(kept_.begin(), kept_.end(),
                                      [](const Kept& a, const Kept& b) { return a.usedAt < b.usedAt; });
        }
        slot->valid = false;
        if (!ReadFromServer(x, y, width, height, out)) return false;
        if (slot->pixels.size() < count) slot->pixels.resize(count);
        std::copy(out, out + count, slot->pixels.begin());
        slot->x = x;
        slot->y = y;
        slot->width = width;
        slot->height = height;
        slot->readAt = slot->usedAt = now;
        slot->valid = true;
        return true;
    }

private:
    // A picture that has not changed for this long is read again anyway: short enough that an
    // unreported change would hardly be seen, long enough that an idle screen costs next to nothing.
    static constexpr std::chrono::milliseconds kMaximumKeptAge{500};

    struct Kept {
        int32_t x = 0, y = 0, width = 0, height = 0;
        bool valid = false;
        std::chrono::steady_clock::time_point readAt;
        std::chrono::steady_clock::time_point usedAt;
        std::vector<uint32_t> pixels;
    };

    static bool Overlap(const Kept& k, const Rect& r) {
        return r.left < k.x + k.width && k.x < r.left + r.width && r.top < k.y + k.height && k.y < r.top + r.height;
    }

    // The screen changed inside box: kept pictures there are stale, and ticks that read there wake.
    void Damaged(const Rect& box) {
        for (Kept& kept : kept_)
            if (kept.valid && Overlap(kept, box)) kept.valid = false;
        NoteScreenChanged(box);
    }

    // Through shared memory while the server takes it, with plain image requests otherwise. A read the
    // server refuses (an area that has just left the screen, as it shrank) fails, and `out` is left
    // as it was.
    bool ReadFromServer(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out) {
        if (useShm_ && EnsureSharedImage(width, height)) {
            const ScopedXErrorTrap trap(display_);
            if (XShmGetImage(display_, root_, sharedImage_, x, y, AllPlanes)) {
                CopyOut(sharedImage_, out);
                return true;
            }
            // The area is not on the screen: a plain read would be refused alike.
            if (trap.ErrorCode() == BadMatch) return false;
            // The server no longer takes the segment: plain reads from now on.
            FreeSharedImage();
            useShm_ = false;
        }
        if (!EnsurePlainImage(width, height)) return false;
        const ScopedXErrorTrap trap(display_);
        if (!ReadPlain(x, y)) return false;
        CopyOut(plainImage_, out);
        return true;
    }

    bool EnsureSharedImage(int32_t width, int32_t height) {
        if (sharedImage_ != nullptr && sharedImage_->width == width && sharedImage_->height == height) return true;
        FreeSharedImage();
        if (AttachSharedImage(width, height)) return true;
        // The server has the extension but does not share this memory (it runs on another host or
        // in another IPC namespace, or may not open the segment): plain reads from now on, rather
        // than a refused attempt on every read.
        FreeSharedImage();
        useShm_ = false;
        return false;
    }

    bool AttachSharedImage(int32_t width, int32_t height) {
        const int screen = DefaultScreen(display_);
        sharedImage_ =
            XShmCreateImage(display_, DefaultVisual(display_, screen), unsigned(DefaultDepth(display_, screen)),
                            ZPixmap, nullptr, &shm_, unsigned(width), unsigned(height));
        if (sharedImage_ == nullptr) return false;
        shm_.shmid =
            shmget(IPC_PRIVATE, std::size_t(sharedImage_->bytes_per_line) * std::size_t(height), IPC_CREAT | 0600);
        if (shm_.shmid < 0) return false;
        void* const address = shmat(shm_.shmid, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {  // NOLINT(performance-no-int-to-ptr): shmat's own failure value
            shmctl(shm_.shmid, IPC_RMID, nullptr);
            return false;
        }
        shm_.shmaddr = sharedImage_->data = static_cast<char*>(address);
        shm_.readOnly = False;
        ScopedXErrorTrap trap(display_);
        XShmAttach(display_, &shm_);
        attached_ = !trap.Sync();
        // Marked for removal now; the segment lives until both sides detach.
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        return attached_;
    }

    void FreeSharedImage() {
        if (sharedImage_ == nullptr) return;
        if (attached_) {
            // A server that stopped taking the segment refuses to let go of it as well.
            ScopedXErrorTrap trap(display_);
            XShmDetach(display_, &shm_);
            trap.Sync();
        }
        attached_ = false;
        if (shm_.shmaddr != nullptr) shmdt(shm_.shmaddr);
        shm_.shmaddr = nullptr;
        sharedImage_->data = nullptr;
        XDestroyImage(sharedImage_);
        sharedImage_ = nullptr;
    }

    bool EnsurePlainImage(int32_t width, int32_t height) {
        if (plainImage_ != nullptr && plainImage_->width == width && plainImage_->height == height) return true;
        FreePlainImage();
        const int screen = DefaultScreen(display_);
        plainImage_ = XCreateImage(display_, DefaultVisual(display_, screen), unsigned(DefaultDepth(display_, screen)),
                                   ZPixmap, 0, nullptr, unsigned(width), unsigned(height), scanlinePad_, 0);
        if (plainImage_ == nullptr) return false;
        const std::size_t bytes = std::size_t(plainImage_->bytes_per_line) * std::size_t(height);
        if (plainPixels_.size() < bytes) plainPixels_.resize(bytes);
        plainImage_->data = plainPixels_.data();
        return true;
    }

    void FreePlainImage() {
        if (plainImage_ == nullptr) return;
        plainImage_->data = nullptr;
        XDestroyImage(plainImage_);
        plainImage_ = nullptr;
    }

    // The core GetImage request for the plain image's size at (x, y), its reply read straight into
    // that image: XGetImage would make a new image for every read.
    bool ReadPlain(int32_t x, int32_t y) {
        Display* const dpy = display_;  // the name Xlib's request macros expect
        LockDisplay(dpy);
        xGetImageReq* request;
        GetReq(GetImage, request);
        request->drawable = uint32_t(root_);
        request->x = int16_t(x);
        request->y = int16_t(y);
        request->width = uint16_t(plainImage_->width);
        request->height = uint16_t(plainImage_->height);
        request->planeMask = uint32_t(AllPlanes);
        request->format = ZPixmap;
        xGetImageReply reply;
        bool read = _XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xFalse) != 0;
        if (read) {
            const std::size_t bytes = std::size_t(reply.length) * 4;
            read = reply.depth == plainImage_->depth &&
                   bytes == std::size_t(plainImage_->bytes_per_line) * std::size_t(plainImage_->height);
            if (read) {
                _XReadPad(dpy, plainImage_->data, long(bytes));
            } else {
                _XEatDataWords(dpy, reply.length);
            }
        }
        UnlockDisplay(dpy);
        SyncHandle();
        return read;
    }

    // How the server pads each row of an image of this depth, as its replies to GetImage do.
    static int ScanlinePad(Display* display, int depth) {
        int count = 0;
        XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
        int pad = BitmapPad(display);
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == depth) pad = formats[i].scanline_pad;
        if (formats != nullptr) XFree(formats);
        return pad;
    }

    static void CopyOut(XImage* image, uint32_t* out) {
        const bool plain = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                           image->green_mask == 0x00FF00 && image->blue_mask == 0x0000FF &&
                           image->byte_order == LSBFirst;
        for (int row = 0; row < image->height; ++row) {
            uint32_t* target = out + std::size_t(row) * std::size_t(image->width);
            if (plain) {
                const auto* source = reinterpret_cast<const uint32_t*>(
                    image->data + std::size_t(row) * std::size_t(image->bytes_per_line));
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
                    target[col] = (channel(image->red_mask) << 16) | (channel(image->green_mask) << 8) |
                                  channel(image->blue_mask);
                }
            }
        }
    }

    Display* display_;
    Window root_;
    RootDamage damage_;
    X11Screen*& registration_;
    // Two magnifiers, and room for a window that has just moved.
    std::array<Kept, 4> kept_{};
    bool useShm_ = false;
    bool attached_ = false;
    XImage* sharedImage_ = nullptr;
    XShmSegmentInfo shm_{};
    int scanlinePad_ = 32;
    XImage* plainImage_ = nullptr;
    std::vector<char> plainPixels_;
};

}  // namespace

std::unique_ptr<ScreenContext> X11Connection::OpenScreen() {
    if (!Valid()) return nullptr;
    return std::make_unique<X11Screen>(state_->display, state_->root, state_->screen);
}

int X11Connection::FileDescriptor() const { return Valid() ? ConnectionNumber(state_->display) : -1; }

bool X11Connection::EventsQueued() const { return Valid() && XEventsQueued(state_->display, QueuedAlready) > 0; }

void X11Connection::Dispatch() {
    if (!Valid()) return;
    bool damaged = false;
    bool moved = false;
    while (XPending(state_->display) > 0) {
        XEvent event;
        XNextEvent(state_->display, &event);
        if (state_->screen != nullptr && state_->screen->TakeDamage(event)) {
            damaged = true;
        } else if (event.type == GenericEvent && event.xcookie.extension == state_->inputOpcode &&
                   (event.xcookie.evtype == XI_RawMotion || event.xcookie.evtype == XI_Motion)) {
            moved = true;
        }
    }
    // The next change of the screen, wherever it is, reports again.
    if (damaged && state_->screen != nullptr) state_->screen->EndDamageRound();
    if (moved) NotePointerMoved();
    XFlush(state_->display);
}

void X11Connection::WatchPointer(bool on, int32_t seenX, int32_t seenY) {
    if (!Valid() || state_->inputOpcode < 0 || on == state_->watchingPointer) return;
    state_->watchingPointer = on;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) {
        // Raw motion comes from the real devices wherever the pointer is; motion synthesized
        // through XTest makes no raw events, but reaches the root when no other window takes it.
        XISetMask(bits, XI_RawMotion);
        XISetMask(bits, XI_Motion);
    }
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(state_->display, state_->root, &mask, 1);
    if (!on) {
        XFlush(state_->display);
        return;
    }
    // Motion before the server took the request above sent no event: compare once by hand.
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int wx = 0;
    int wy = 0;
    unsigned buttons = 0;
    if (XQueryPointer(state_->display, state_->root, &root, &child, &x, &y, &wx, &wy, &buttons) &&
        (x != seenX || y != seenY)) {
        NotePointerMoved();
    }
}

}  // namespace ui::qt
