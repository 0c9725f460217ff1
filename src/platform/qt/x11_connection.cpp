// The backend's own X connection: opening it, naming windows, the screen reader, and the event
// loop's side of it. The window-manager requests live in x11_manager_requests.cpp, the pointer
// watch in x11_pointer.cpp.
#include "x11_state.h"

#include <cstdlib>
#include <utility>

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>

#include "platform/tick_pacer.h"
#include "x11_screen_reader.h"

namespace ui::qt {

namespace {

// Raw motion reaches the root window whatever grab is on from this version of the input extension.
constexpr int kRawMotionMajor = 2;
constexpr int kRawMotionMinor = 1;

// The connection DisplayAnswers opened to see that the display answers, kept for the backend's own
// connection instead of opening a second one right after it.
Display* answered = nullptr;

}  // namespace

// Requests that can fail for reasons outside the program (a window that has just vanished, a server
// that refuses an extension's request) are made under a ScopedXErrorTrap, so that their errors reach
// neither Xlib's default handler, which ends the program, nor go unseen.
X11Connection::X11Connection() : state_(std::make_unique<State>()) {
    state_->display = answered != nullptr ? std::exchange(answered, nullptr) : XOpenDisplay(nullptr);
    if (state_->display == nullptr) return;
    state_->root = DefaultRootWindow(state_->display);
}

// Asked when the pointer is first watched, not at start: two round trips the first windows need not
// wait for.
bool X11Connection::InputExtension() {
    if (state_->inputAsked) return state_->inputOpcode >= 0;
    state_->inputAsked = true;
    int event = 0;
    int error = 0;
    // The newest version this code knows; the server answers with the one it speaks.
    int major = 2;
    int minor = 2;
    if (XQueryExtension(state_->display, "XInputExtension", &state_->inputOpcode, &event, &error) &&
        XIQueryVersion(state_->display, &major, &minor) == Success &&
        (major > kRawMotionMajor || (major == kRawMotionMajor && minor >= kRawMotionMinor))) {
        return true;
    }
    state_->inputOpcode = -1;
    return false;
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
    if (answered != nullptr) XCloseDisplay(answered);
    answered = display;
    return true;
}

unsigned long X11Connection::Root() const { return state_->root; }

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

}  // namespace ui::qt
