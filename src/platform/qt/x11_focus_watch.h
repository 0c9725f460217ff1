// Watches the X events Qt receives for the X input focus arriving at a window or leaving one. Qt reports a change
// of its focus window only: when the focus leaves one of the program's windows and comes back before
// Qt has given up on it (another program activated and left again quickly), Qt says nothing.
#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

namespace ui::qt {

class X11FocusWatch final : public QAbstractNativeEventFilter {
public:
    X11FocusWatch(std::function<void(unsigned long window)> focusIn, std::function<void()> focusOut)
        : focusIn_(std::move(focusIn)), focusOut_(std::move(focusOut)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void(unsigned long)> focusIn_;
    std::function<void()> focusOut_;
};

}  // namespace ui::qt
