// A form as a native top-level widget. The sizeable and borderless forms are frameless native
// windows whose origin is the form's client area (outer corner + frame); their shape is an X shape
// mask. The single-border dialog gets the window manager's own frame.
#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <map>
#include <memory>

#include "platform/form.h"
#include "platform/peers.h"
#include "platform/window_placement.h"
#include "qt_form_host.h"

namespace ui::qt {

class ViewWidget;

class FormWidget final : public QWidget {
    Q_OBJECT
public:
    FormWidget(Form& form, FormHost& host);
    Form& LayerForm() { return form_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form& form_;
    FormHost& host_;
};

class QtFormPeer final : public FormPeer {
public:
    QtFormPeer(Form& form, FormHost& host);
    ~QtFormPeer() override;

    void Changed(Change what) override;
    void Repaint() override;
    void DrawPixels(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels) override;
    void Activate() override;
    bool HasKeyboardFocus() const override;
    void FocusControl(Control& control) override;

    FormWidget* Widget() { return widget_.get(); }
    Form& LayerForm() { return form_; }
    // The native window exists and is mapped the first time the form is shown.
    void EnsureNative();
    bool NativeCreated() const { return native_; }
    // Maps the window, its states set first. The first showing waits for the end of the command
    // that asked for it (see MapNow).
    void ShowNative();
    // A first showing still waiting for the end of its command maps now: the command is done (a
    // window whose first showing has come up asked for this one first).
    void MapWaitingFirstShow();
    // The window has been mapped and can be drawn on (and so activated).
    void OnExposed();
    bool IsExposed() const;
    // When the window was last mapped (exposed after being shown).
    std::chrono::steady_clock::time_point MappedAt() const { return mappedAt_; }

    // The X server reports the window's origin at `at` (root coordinates); the manager has had its
    // chance to place the window once it is mapped.
    void WindowSystemReported(Point at);
    void WindowMapped();
    // The program asked the manager to restack the window (a raise): its answer is no move.
    void RestackRequested();
    // The monitors changed: the manager may lay the window out again (WindowPlacement::MonitorsChanged).
    void MonitorsChanged();

private:
    // The frameless windows are placed by the program; the framed dialog by its manager's frame.
    bool PlacedByProgram() const { return form_.GetBorderStyle() != BorderStyle::bsSingle; }
    // Asks the window system once more for the place wanted, the toolkit bypassed.
    void AskAgainForWantedPlace();
    void CheckPlaceAfterMap();
    void CheckUnansweredMove();
    // The form hears that the window system put its window at `at` (the client origin).
    void TellFormMovedBySystem(Point at, SystemMove how);
    // Asks the server where the window's client origin stands; false if it cannot tell.
    bool ReadRealOrigin(Point& real);
    void ApplyGeometry();
    void ApplyShape();
    void ApplyFlags();
    // Maps the window now, its picture handed to the server first so that it shows from the first
    // frame on.
    void MapNow();

    Form& form_;
    FormHost& host_;
    std::unique_ptr<FormWidget> widget_;
    std::map<std::pair<int32_t, int32_t>, ViewWidget*> views_;
    bool native_ = false;
    WindowPlacement placement_;
    // Started by a report that leaves a move unanswered; owned by the widget.
    QTimer* answerCheck_ = nullptr;
    bool justMapped_ = false;  // shown, not yet exposed
    bool mappedOnce_ = false;
    bool firstMapQueued_ = false;
    bool pictureAtMap_ = false;  // the server holds the window's picture as its background
    std::chrono::steady_clock::time_point mappedAt_;
};

}  // namespace ui::qt
