#include "platform/native_backend.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "end_request_watcher.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/menu.h"
#include "platform/tick_pacer.h"
#include "platform/timer.h"
#include "qt_backend_impl.h"
#include "qt_form.h"
#include "qt_internal.h"
#include "window_moves.h"

namespace ui::qt {

namespace {

QtBackend* instance = nullptr;

// After an activation, how long a manager that focuses each window as it maps it may still hand the
// focus to another of the program's windows, and how often the program asks again in that case.
constexpr auto kActivationSettles = std::chrono::milliseconds(250);
constexpr int kMaximumReactivations = 3;

// Must run before the application object exists: one program unit is one device pixel on every
// screen, and the program needs the X11 platform (global window positions, the screen's pixels),
// also on a Wayland session through XWayland.
void PrepareEnvironment() {
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The plain Unix event loop wakes more cheaply than the GLib one; the ruler wakes all day.
    qputenv("QT_NO_GLIB", "1");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // The program's fonts are sized in pixels, and the style's own measures (check boxes, tabs,
    // frames) must be too, or a large font setting (Xft.dpi) grows them and the fixed-size dialog
    // clips its texts.
    qputenv("QT_FONT_DPI", "96");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    qunsetenv("QT_USE_PHYSICAL_DPI");
}

// Timers of the same period share one Qt timer and fire one after another, in the order they were
// made: the two windows' all-day ticks then wake the program once per period instead of twice.
// A round of ticks that changed nothing stops the Qt timer (see TickPacer); what can change a tick
// starts it again, so that the next round runs one period after the last one, or at once if that
// is already past.
class TimerGroups {
public:
    void Join(Timer& timer, int period) {
        Group& group = groups_[period];
        if (!group.qtimer) {
            group.period = period;
            group.qtimer = std::make_unique<QTimer>();
            group.qtimer->setTimerType(Qt::PreciseTimer);
            group.qtimer->setInterval(period);
            Group* g = &group;
            group.pacer = std::make_unique<TickPacer>([g] { Resume(*g); });
            QObject::connect(g->qtimer.get(), &QTimer::timeout, g->qtimer.get(), [g] { Round(*g); });
        }
        if (std::find(group.members.begin(), group.members.end(), &timer) == group.members.end()) {
            group.members.push_back(&timer);
        }
        if (!group.qtimer->isActive()) group.qtimer->start();
    }
    void Leave(Timer& timer) {
        for (auto& [period, group] : groups_) {
            group.members.erase(std::remove(group.members.begin(), group.members.end(), &timer), group.members.end());
            if (group.members.empty() && group.qtimer) group.qtimer->stop();
        }
    }

    // The Qt timers go before the application object does.
    void Clear() { groups_.clear(); }

private:
    struct Group {
        int period = 0;
        std::unique_ptr<QTimer> qtimer;
        std::vector<Timer*> members;
        std::unique_ptr<TickPacer> pacer;
        QElapsedTimer sinceRound;
    };

    static void Round(Group& g) {
        // After a wake the first round may come early; the ones after it keep the period.
        if (g.qtimer->interval() != g.period) g.qtimer->setInterval(g.period);
        g.sinceRound.start();
        g.pacer->BeginRound();
        // A tick may stop a timer of the group; walk a copy.
        const std::vector<Timer*> members = g.members;
        for (Timer* member : members) {
            if (std::find(g.members.begin(), g.members.end(), member) != g.members.end()) member->Fire();
        }
        if (g.pacer->EndRound()) g.qtimer->stop();
        WatchPointerFor(g);
    }

    static void Resume(Group& g) {
        if (g.members.empty()) return;
        const qint64 since = g.sinceRound.isValid() ? g.sinceRound.elapsed() : g.period;
        g.qtimer->start(int(std::max<qint64>(g.period - since, 0)));
        WatchPointerFor(g);
    }

    // Pointer motion matters only while a parked round waits for the cursor to move.
    static void WatchPointerFor(const Group& g) {
        const Point seen = g.pacer->CursorSeen();
        TheBackend().X11().WatchPointer(AnyPacerWatchesCursor(), seen.x, seen.y);
    }

    std::map<int, Group> groups_;
};

TimerGroups& Groups() {
    static TimerGroups groups;
    return groups;
}

class QtTimerPeer final : public TimerPeer {
public:
    explicit QtTimerPeer(Timer& timer) : timer_(timer) { Changed(); }
    ~QtTimerPeer() override { Groups().Leave(timer_); }
    void Changed() override {
        Groups().Leave(timer_);
        if (timer_.Enabled()) Groups().Join(timer_, std::max<int>(int(timer_.Interval()), kMinimumTimerPeriodMs));
    }

private:
    Timer& timer_;
};

// The tray icon reports the button's release, as the shell's tray messages do, not Qt's press.
class TrayReleaseFilter final : public QObject {
public:
    explicit TrayReleaseFilter(std::function<void(MouseButton)> deliver) : deliver_(std::move(deliver)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonDblClick)
            return false;
        if (qstrcmp(watched->metaObject()->className(), "QSystemTrayIconSys") != 0) return false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) deliver_(MouseButton::mbLeft);
            if (mouse->button() == Qt::RightButton) deliver_(MouseButton::mbRight);
        }
        // Qt's own press handling would act on the press; the release is what counts here.
        return true;
    }

private:
    std::function<void(MouseButton)> deliver_;
};

// Input of any kind, and the window system moving, resizing, showing or uncovering a window, may
// change what the next tick sees: parked ticks run again.
class InputWaker final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Expose:
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate: WakeTicks(); break;
            default: break;
        }
        return false;
    }
};

// `owner` lives exactly as long as the form that owns the menu, and so its items: a click still
// queued when the form goes is dropped with it.
void AddMenuItems(QMenu& menu, const std::vector<MenuItem*>& items, QObject* owner) {
    for (MenuItem* item : items) {
        if (item->IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        const QString caption = QString::fromStdString(item->Caption());
        if (!item->Items().empty()) {
            QMenu* sub = menu.addMenu(caption);
            sub->setEnabled(item->Enabled());
            AddMenuItems(*sub, item->Items(), owner);
            continue;
        }
        QAction* action = menu.addAction(caption);
        action->setEnabled(item->Enabled());
        // Like a menu command, the item's handler runs after the menu has closed.
        QObject::connect(action, &QAction::triggered, action, [item, owner = QPointer<QObject>(owner)] {
            if (owner)
                QMetaObject::invokeMethod(
                    owner, [item] { item->Click(); }, Qt::QueuedConnection);
        });
    }
}

}  // namespace

QtBackend& TheBackend() { return *instance; }

QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

QFont ToQFont(const Font& font) {
    // Stand-ins with Cyrillic for the faces the program names.
    // Liberation Sans keeps the metrics of the classic sans faces closely, Cyrillic included.
    QFont q(QStringLiteral("Liberation Sans"));
    q.setPixelSize(std::max(font.Height, 1));
    q.setBold(font.Bold);
    q.setUnderline(font.Underline);
    q.setHintingPreference(QFont::PreferFullHinting);
    return q;
}

QImage ToQImage(const Bitmap& bitmap) {
    if (bitmap.Empty()) return QImage();
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int32_t x = 0; x < bitmap.Width(); ++x) line[x] = bitmap.At(x, y) | 0xFF000000u;
    }
    return image;
}

QtBackend::QtBackend(int& argc, char** argv) {
    PrepareEnvironment();
    app_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    endRequests_ = std::make_unique<EndRequestWatcher>();
    instance = this;
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        x11_.UseToolkitDisplay(x11->display());
    // Both connections capture the backend; the application object they hang on goes first.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, app_.get(), [this](QWindow* window) {
        Form* active = nullptr;
        for (QtFormPeer* peer : forms_) {
            if (window != nullptr && peer->Widget()->windowHandle() == window) active = &peer->LayerForm();
        }
        if (Application != nullptr) Application->NotifyActiveForm(active);
    });
    focusWatch_ = std::make_unique<X11FocusWatch>([this](unsigned long window) { FocusArrived(window); },
                                                  [this] { FocusLeft(); });
    qApp->installNativeEventFilter(focusWatch_.get());
    inputWaker_ = std::make_unique<InputWaker>();
    qApp->installEventFilter(inputWaker_.get());
    // The screen reader's connection reports screen changes and pointer motion; Xlib may also have
    // queued them while answering some other call, so look there too before the loop sleeps.
    if (x11_.FileDescriptor() >= 0) {
        x11Notifier_ = std::make_unique<QSocketNotifier>(x11_.FileDescriptor(), QSocketNotifier::Read);
        QObject::connect(x11Notifier_.get(), &QSocketNotifier::activated, x11Notifier_.get(),
                         [this] { x11_.Dispatch(); });
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, app_.get(),
                         [this] {
                             if (x11_.EventsQueued()) x11_.Dispatch();
                         });
    }
    // Monitors come, go and change size (a new mode, a monitor unplugged): the desktop is read again,
    // and the windows repainted, since a new size does not always uncover them and their paint
    // handlers watch the desktop.
    for (QScreen* screen : QGuiApplication::screens()) WatchScreen(*screen);
    QObject::connect(qApp, &QGuiApplication::screenAdded, app_.get(), [this](QScreen* screen) {
        WatchScreen(*screen);
        ScreensChanged();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, app_.get(), [this](QScreen*) {
        // Qt still lists the screen while it tells of its removal.
        QMetaObject::invokeMethod(
            qApp, [this] { ScreensChanged(); }, Qt::QueuedConnection);
    });
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, app_.get(), [this](QScreen*) { ScreensChanged(); });
    ReadScreens();
    moveWatch_ = std::make_unique<WindowMoveWatch>(*this);
    qApp->installNativeEventFilter(moveWatch_.get());
}

void QtBackend::WatchScreen(QScreen& screen) {
    QObject::connect(&screen, &QScreen::geometryChanged, app_.get(), [this] { ScreensChanged(); });
}

void QtBackend::ReadScreens() {
    monitors_.clear();
    QScreen* primary = QGuiApplication::primaryScreen();
    // The primary monitor first, as the layer's callers expect.
    if (primary != nullptr) {
        const QRect g = primary->geometry();
        monitors_.push_back(Rect{g.x(), g.y(), g.width(), g.height()});
    }
    QRect desktop = primary != nullptr ? primary->geometry() : QRect();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        desktop = desktop.united(g);
        if (screen != primary) monitors_.push_back(Rect{g.x(), g.y(), g.width(), g.height()});
    }
    desktop_ = Rect{desktop.x(), desktop.y(), desktop.width(), desktop.height()};
}

void QtBackend::ScreensChanged() {
    ReadScreens();
    WakeTicks();
    for (QtFormPeer* peer : forms_) {
        if (peer->LayerForm().Visible()) peer->Repaint();
    }
}

QtBackend::~QtBackend() {
    qApp->removeNativeEventFilter(focusWatch_.get());
    Groups().Clear();
    singleInstance_.reset();
    x11Notifier_.reset();
    if (inputWaker_) qApp->removeEventFilter(inputWaker_.get());
    inputWaker_.reset();
    tray_.reset();
    if (trayFilter_) qApp->removeEventFilter(trayFilter_.get());
    trayFilter_.reset();
    endRequests_.reset();
    if (moveWatch_) qApp->removeNativeEventFilter(moveWatch_.get());
    moveWatch_.reset();
    app_.reset();
    if (instance == this) instance = nullptr;
}

std::unique_ptr<FormPeer> QtBackend::CreateFormPeer(Form& form) { return std::make_unique<QtFormPeer>(form); }

std::unique_ptr<TimerPeer> QtBackend::CreateTimerPeer(Timer& timer) { return std::make_unique<QtTimerPeer>(timer); }

void QtBackend::UnregisterForm(QtFormPeer& peer) {
    CancelActivation(peer);
    forms_.erase(std::remove(forms_.begin(), forms_.end(), &peer), forms_.end());
}

QtFormPeer* QtBackend::PeerOfWindow(unsigned long window) const {
    for (QtFormPeer* peer : forms_) {
        if (peer->NativeCreated() && peer->Widget()->internalWinId() == WId(window)) return peer;
    }
    return nullptr;
}

QtFormPeer* QtBackend::PeerOf(const Form& form) const {
    for (QtFormPeer* peer : forms_)
        if (&peer->LayerForm() == &form) return peer;
    return nullptr;
}

void QtBackend::RestackStayOnTop() {
    // The stay-on-top windows to put back on top, in order: the focused one goes up last, so it ends
    // on top.
    std::vector<QtFormPeer*> stayOnTop;
    QtFormPeer* focused = nullptr;
    for (QtFormPeer* peer : forms_) {
        if (peer->LayerForm().GetFormStyle() != FormStyle::fsStayOnTop || !peer->Widget()->isVisible()) continue;
        if (peer->HasKeyboardFocus()) {
            focused = peer;
        } else {
            stayOnTop.push_back(peer);
        }
    }
    if (focused != nullptr) stayOnTop.push_back(focused);
    if (stayOnTop.empty()) return;

    if (!ManagerRunning()) {
        // Without a manager a raise puts the window above every other program's too: only while the
        // program holds the focus. The focus is checked and the windows raised under one server
        // grab, so that a focus change of the program's own handled late, after another program
        // took the focus and came up, cannot put the windows over that program's.
        std::vector<unsigned long> windows;
        windows.reserve(stayOnTop.size());
        for (QtFormPeer* peer : stayOnTop) windows.push_back(static_cast<unsigned long>(peer->Widget()->winId()));
        x11_.RaiseWhileFocusIn(windows, OurWindows());
        return;
    }

    // Under a manager: a restack request only where one is needed, a stay-on-top window lying under
    // the program's ordinary window (which the manager raised when it was activated or clicked).
    // Some managers move the focus to a window they raise on request when no window has it for
    // a moment, as while a shown window is being focused; that the stay-on-top windows are
    // transients of the main window (see StackingParentFor) makes the others grant the request.
    QtFormPeer* ordinary = nullptr;
    for (QtFormPeer* peer : forms_) {
        if (peer->Widget()->isVisible() && peer->LayerForm().GetFormStyle() != FormStyle::fsStayOnTop) ordinary = peer;
    }
    if (ordinary == nullptr) return;
    const auto ordinaryWindow = static_cast<unsigned long>(ordinary->Widget()->winId());
    // Each window is put just above the ordinary one, or the one put there before it, by a restack
    // request, which moves no focus; a plain raise may (openbox and xfwm4 hand the focus to a window
    // they raise, and a popup menu opening or an About box being shown then closes). The EWMH
    // request where the manager takes it, else the ICCCM one (xfwm4). The manager is asked what it
    // supports only when a window has to go up.
    enum class Restack { Unasked, Ewmh, Icccm };
    Restack how = Restack::Unasked;
    unsigned long above = ordinaryWindow;
    for (QtFormPeer* peer : stayOnTop) {
        const auto window = static_cast<unsigned long>(peer->Widget()->winId());
        if (!x11_.LiesBelow(window, ordinaryWindow)) continue;
        if (how == Restack::Unasked) how = x11_.ManagerSupports("_NET_RESTACK_WINDOW") ? Restack::Ewmh : Restack::Icccm;
        peer->RestackRequested();
        if (how == Restack::Ewmh) {
            x11_.RestackAbove(window, above);
        } else {
            x11_.ConfigureAbove(window, above);
        }
        above = window;
    }
}

QWindow* QtBackend::StackingParentFor(const Form& form) {
    const Form* main = Application != nullptr ? Application->MainForm() : nullptr;
    if (main == nullptr || main == &form || form.GetFormStyle() != FormStyle::fsStayOnTop) return nullptr;
    QtFormPeer* peer = PeerOf(*main);
    if (peer == nullptr) return nullptr;
    // The slider is shown before the main window: its native window must exist (unmapped) to be named.
    peer->EnsureNative();
    return peer->Widget()->windowHandle();
}

void QtBackend::RequestActivation(QtFormPeer& peer) {
    // One command may ask for several windows in turn (show the scale, show the slider, bring the
    // scale to the front): only the last one is asked of the window system, once the command is done.
    pendingActivation_ = &peer;
    if (activationQueued_) return;
    activationQueued_ = true;
    QMetaObject::invokeMethod(
        qApp,
        [this] {
            activationQueued_ = false;
            if (pendingActivation_ != nullptr && pendingActivation_->IsExposed())
                PerformActivation(*pendingActivation_);
        },
        Qt::QueuedConnection);
}

void QtBackend::WindowExposed(QtFormPeer& peer) {
    if (pendingActivation_ == &peer) PerformActivation(peer);
}

void QtBackend::CancelActivation(QtFormPeer& peer) {
    if (pendingActivation_ == &peer) pendingActivation_ = nullptr;
    if (activated_ == &peer) activated_ = nullptr;
}

void QtBackend::UserClicked() { activated_ = nullptr; }

std::vector<unsigned long> QtBackend::OurWindows() const {
    std::vector<unsigned long> windows;
    windows.reserve(forms_.size());
    for (QtFormPeer* peer : forms_)
        if (peer->NativeCreated()) windows.push_back(static_cast<unsigned long>(peer->Widget()->winId()));
    return windows;
}

bool QtBackend::HoldsFocus() const { return PeerOfWindow(x11_.FocusWindow()) != nullptr; }

void QtBackend::FocusLeft() {
    // Asked at once: the server already knows where the focus went. Another program's window took
    // it, so whatever the program activated last is settled.
    if (!HoldsFocus()) activated_ = nullptr;
}

void QtBackend::FocusArrived(unsigned long window) {
    QtFormPeer* focused = nullptr;
    for (QtFormPeer* peer : forms_) {
        if (peer->NativeCreated() && static_cast<unsigned long>(peer->Widget()->winId()) == window) focused = peer;
    }
    if (focused == nullptr) return;
    if (focused == activated_ && menuAfterFocus_) {
        const auto open = std::move(menuAfterFocus_);
        menuAfterFocus_ = nullptr;
        QMetaObject::invokeMethod(qApp, open, Qt::QueuedConnection);
    }
    // A manager that focuses each window as it maps may have handed the focus to another of ours,
    // mapped together with it, after the program asked for this one: ask again, a few times at most.
    const auto now = std::chrono::steady_clock::now();
    if (activated_ != nullptr && focused != activated_ && reactivations_ < kMaximumReactivations &&
        now - activatedAt_ < kActivationSettles && now - focused->MappedAt() < kActivationSettles) {
        ActivateAgain();
    }
    // The program has become active, or changed windows: its stay-on-top windows come back on top.
    RestackStayOnTop();
}

void QtBackend::PerformActivation(QtFormPeer& peer) {
    pendingActivation_ = nullptr;
    reactivations_ = 0;
    activated_ = &peer;
    activatedAt_ = std::chrono::steady_clock::now();
    // Under a manager Qt asks it through _NET_ACTIVE_WINDOW with the time of the user's last input,
    // which passes focus-stealing prevention, and the manager raises the window; without one Qt sets
    // the input focus itself, and the window is raised here.
    if (!ManagerRunning()) peer.Widget()->raise();
    peer.Widget()->activateWindow();
    RestackStayOnTop();
    QTimer::singleShot(kActivationSettles, qApp, [this] { ConfirmActivation(); });
}

void QtBackend::ConfirmActivation() {
    // Once the activation has settled, the server is asked where the focus is: under fluxbox the
    // focus now and then ended on another of the program's windows, mapped with the chosen one,
    // without the program hearing of that last change. Ask again if so, within the same few times.
    if (activated_ == nullptr || !ManagerRunning() || reactivations_ >= kMaximumReactivations) return;
    if (std::chrono::steady_clock::now() - activatedAt_ < kActivationSettles) return;  // a newer one checks itself
    QtFormPeer* focused = PeerOfWindow(x11_.FocusWindow());
    if (focused == nullptr || focused == activated_) return;
    ActivateAgain();
}

void QtBackend::ActivateAgain() {
    ++reactivations_;
    if (ManagerRunning()) {
        x11_.ActivateAgain(static_cast<unsigned long>(activated_->Widget()->winId()));
    } else {
        activated_->Widget()->activateWindow();
    }
}

void QtBackend::PopupMenu(ui::PopupMenu& menu, Point at) {
    auto* qmenu = new QMenu();
    qmenu->setObjectName(QString::fromStdString(menu.Name()));
    qmenu->setAttribute(Qt::WA_DeleteOnClose);
    // The items belong to the menu's owner form; without one, they live as long as the program.
    QtFormPeer* owner = menu.Owner() != nullptr ? PeerOf(*menu.Owner()) : nullptr;
    AddMenuItems(*qmenu, menu.Items(), owner != nullptr ? static_cast<QObject*>(owner->Widget()) : app_.get());
    const QPoint where(at.x, at.y);
    // A popup closes when the focus moves. An activation asked of a manager (the tray menu makes the
    // scale the foreground window first) moves the focus a little later: the menu waits for it. The
    // request may still be queued, to go out once the command is done, or just sent.
    constexpr auto kFocusWait = std::chrono::milliseconds(300);
    const bool queued = pendingActivation_ != nullptr;
    QtFormPeer* coming = queued ? pendingActivation_ : activated_;
    const bool focusComing = ManagerRunning() && coming != nullptr && !coming->HasKeyboardFocus() &&
                             (queued || std::chrono::steady_clock::now() - activatedAt_ < kFocusWait);
    if (!focusComing) {
        qmenu->popup(where);
        return;
    }
    QPointer<QMenu> waiting(qmenu);
    auto open = [waiting, where] {
        if (waiting && !waiting->isVisible()) waiting->popup(where);
    };
    menuAfterFocus_ = open;
    QTimer::singleShot(kFocusWait, qmenu, open);
}

Size QtBackend::ScreenSize() {
    if (monitors_.empty()) return Size{0, 0};
    return Size{monitors_.front().width, monitors_.front().height};
}

Point QtBackend::CursorPos() {
    const QPoint p = QCursor::pos();
    return Point{p.x(), p.y()};
}

Size QtBackend::MeasureText(const Font& font, std::string_view text) {
    const QFontMetrics metrics(ToQFont(font));
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return Size{metrics.horizontalAdvance(s), metrics.height()};
}

void QtBackend::RunMessageLoop() {
    if (quitRequested_) return;
    QApplication::exec();
}

void QtBackend::QuitMessageLoop() {
    quitRequested_ = true;
    // exit(), not quit(): quit() first asks every window to close, and our windows leave that
    // decision to the program, so quit() would be refused.
    QApplication::exit(0);
}

void QtBackend::SetApplicationTitle(const std::string& title) {
    // Only the name: a display name would be appended to every window's caption.
    QApplication::setApplicationName(QString::fromStdString(title));
}

void QtBackend::SetApplicationIcon(const Bitmap& icon) {
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(ToQImage(icon))));
}

void QtBackend::HideTaskbarWindow() {
    // Every window of the program is created off the taskbar already; there is no separate
    // application window to hide here.
}

void QtBackend::ShowMessage(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Information, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setObjectName("MessageDlg");
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

bool QtBackend::OpenDocument(const std::string& target, bool isLink) {
    const QUrl url =
        isLink ? QUrl(QString::fromStdString(target)) : QUrl::fromLocalFile(QString::fromStdString(target));
    return QDesktopServices::openUrl(url);
}

OsVersion QtBackend::Version() {
    // Not a Windows system: no version rule applies.
    return OsVersion{};
}

std::string QtBackend::ExecutablePath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return path.string();
    return QCoreApplication::applicationFilePath().toStdString();
}

std::string QtBackend::UserSettingsFolder() {
    // The XDG base directories: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || !QDir::isAbsolutePath(home)) return {};
        base = home + QStringLiteral("/.config");
    }
    return (base + QStringLiteral("/vemto")).toStdString();
}

bool QtBackend::ClaimSingleInstance(std::function<void()> onWake) {
    if (!singleInstance_) singleInstance_ = std::make_unique<SingleInstance>();
    return singleInstance_->Claim(std::move(onWake));
}

std::unique_ptr<ScreenContext> QtBackend::OpenScreen() { return x11_.OpenScreen(); }

bool QtBackend::TrayAdd(const TrayIcon& icon) {
    if (tray_) return false;
    trayIcon_ = icon;
    tray_ = std::make_unique<QSystemTrayIcon>();
    if (icon.picture != nullptr) tray_->setIcon(QIcon(QPixmap::fromImage(ToQImage(*icon.picture))));
    tray_->setToolTip(QString::fromStdString(icon.tip));
    trayFilter_ = std::make_unique<TrayReleaseFilter>([this](MouseButton released) { DeliverTrayClick(released); });
    qApp->installEventFilter(trayFilter_.get());
    tray_->show();
    return true;
}

bool QtBackend::TrayDelete(const TrayIcon& icon) {
    if (!tray_ || icon.owner != trayIcon_.owner || icon.id != trayIcon_.id) return false;
    tray_->hide();
    tray_.reset();
    qApp->removeEventFilter(trayFilter_.get());
    trayFilter_.reset();
    return true;
}

void QtBackend::DeliverTrayClick(MouseButton released) {
    if (trayIcon_.owner == nullptr) return;
    WakeTicks();
    Message message = TrayClickMessage(trayIcon_, released);
    Form* form = trayIcon_.owner;
    // Delivered through the queue, as the shell posts it to the window.
    QMetaObject::invokeMethod(
        qApp,
        [form, message]() mutable {
            if (instance != nullptr && instance->PeerOf(*form) != nullptr) form->HandleMessage(message);
        },
        Qt::QueuedConnection);
}

}  // namespace ui::qt

namespace ui {

std::unique_ptr<Backend> CreateNativeBackend(int& argc, char** argv) {
    // Without a display the toolkit would abort, advising to reinstall the program: say what is wrong.
    std::string display;
    if (!qt::DisplayAnswers(display)) {
        if (display.empty()) {
            std::fprintf(stderr, "Вемто: не задан X-дисплей (переменная DISPLAY пуста)\n");
        } else {
            std::fprintf(stderr, "Вемто: X-дисплей \"%s\" не отвечает\n", display.c_str());
        }
        std::exit(1);
    }
    return std::make_unique<qt::QtBackend>(argc, argv);
}

}  // namespace ui
