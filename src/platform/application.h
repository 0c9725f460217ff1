// The application object: title, icon, the forms in creation order, the main window, the message
// loop and which of the program's windows is active.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap.h"
#include "form.h"

namespace ui {

class TApplication {
public:
    TApplication() = default;
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize() {}
    const std::string& Title() const { return title_; }
    void SetTitle(std::string_view title);
    const Bitmap& Icon() const { return icon_; }
    void SetIcon(Bitmap icon);

    // Creates a form: the reference is set before the form's OnCreate runs, and the first form
    // created becomes the main window. A form visible as designed is shown right after OnCreate.
    // DestroyForms sets the reference back to null as it frees the form, so nothing that runs later
    // reaches a destroyed form through it; the reference must outlive the forms.
    template <class T>
    void CreateForm(T*& reference) {
        auto form = std::make_unique<T>();
        reference = form.get();
        Adopt(std::move(form), [&reference] { reference = nullptr; });
    }

    Form* MainForm() const { return mainForm_; }
    // Shows the main window and runs the message loop until the main window closes.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // The system asks the program to end (a termination signal, the end of the user's session): the
    // main window closes as the program's own close command closes it, so its close handler saves;
    // then the message loop ends. Backends call this from their event loop, never from a signal.
    void HandleEndRequest();
    // Runs every form's OnDestroy (last created first), then frees the forms, clearing each one's
    // reference first.
    void DestroyForms();

    // Hides the application's own taskbar window, so the program shows no taskbar button.
    void HideTaskbarWindow();

    // Which of the program's forms is active now; nullptr while another program is active.
    Form* ActiveForm() const { return activeForm_; }
    // Backends report activation here; the layer turns it into OnActivate/OnDeactivate. A form is
    // deactivated only when another form of the program takes over, not when another program does.
    void NotifyActiveForm(Form* form);
    // A hidden form is no longer the one that loses the activation: the next form to become active
    // does not deactivate it, even if it is shown again before its own activation arrives.
    void FormHidden(Form& form);

    void RegisterForm(Form& form);
    void UnregisterForm(Form& form);
    const std::vector<Form*>& Forms() const { return forms_; }

private:
    struct OwnedForm {
        std::unique_ptr<Form> form;
        std::function<void()> forgetReference;
    };
    void Adopt(std::unique_ptr<Form> form, std::function<void()> forgetReference);

    std::string title_;
    Bitmap icon_;
    std::vector<OwnedForm> owned_;
    std::vector<Form*> forms_;
    Form* mainForm_ = nullptr;
    Form* activeForm_ = nullptr;
    Form* lastActiveForm_ = nullptr;
    bool terminated_ = false;
    int32_t defaultPlaced_ = 0;
};

// The one application object of the running program.
extern TApplication* Application;

// What the program must still do when the display goes away under it: it ends then without closing
// its windows, so no close handler runs. Runs once at the most, as the program ends.
void WhenDisplayLost(std::function<void()> last);

// The screens, read afresh at each use: the primary monitor's size, and the desktop of every
// monitor (its left and top may be negative where a monitor lies left of or above the primary one).
class TScreen {
public:
    int32_t Width() const;
    int32_t Height() const;
    int32_t DesktopLeft() const;
    int32_t DesktopTop() const;
    int32_t DesktopWidth() const;
    int32_t DesktopHeight() const;
    Rect DesktopRect() const;
    // Each monitor's rectangle, the primary one first; kept by the backend, so asking costs nothing.
    const std::vector<Rect>& Monitors() const;
};
extern TScreen Screen;

}  // namespace ui
