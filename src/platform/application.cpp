#include "application.h"

#include <algorithm>

#include "backend.h"

namespace ui {

TApplication* Application = nullptr;
TScreen Screen;

int32_t TScreen::Width() const { return CurrentBackend().ScreenSize().width; }
int32_t TScreen::Height() const { return CurrentBackend().ScreenSize().height; }
int32_t TScreen::DesktopLeft() const { return CurrentBackend().DesktopRect().left; }
int32_t TScreen::DesktopTop() const { return CurrentBackend().DesktopRect().top; }
int32_t TScreen::DesktopWidth() const { return CurrentBackend().DesktopRect().width; }
int32_t TScreen::DesktopHeight() const { return CurrentBackend().DesktopRect().height; }
Rect TScreen::DesktopRect() const { return CurrentBackend().DesktopRect(); }
const std::vector<Rect>& TScreen::Monitors() const { return CurrentBackend().Monitors(); }

TApplication::~TApplication() { DestroyForms(); }

void TApplication::SetTitle(std::string_view title) {
    title_.assign(title);
    CurrentBackend().SetApplicationTitle(title_);
}

void TApplication::SetIcon(Bitmap icon) {
    icon_ = std::move(icon);
    CurrentBackend().SetApplicationIcon(icon_);
}

void TApplication::Adopt(std::unique_ptr<Form> form, std::function<void()> forgetReference) {
    Form& f = *form;
    owned_.push_back(OwnedForm{std::move(form), std::move(forgetReference)});
    if (mainForm_ == nullptr) mainForm_ = &f;
    if (f.GetPosition() == Position::poDefault) {
        // The window system's default placement: each new window a little below and right of the last.
        constexpr int32_t kCascadeStart = 40;
        constexpr int32_t kCascadeStep = 30;
        const int32_t offset = kCascadeStart + kCascadeStep * defaultPlaced_++;
        f.SetBounds(offset, offset, f.Width(), f.Height());
    }
    f.DoCreate();
    if (f.ShownAtCreation()) f.Show();
}

void TApplication::Run() {
    if (mainForm_ == nullptr || terminated_) return;
    mainForm_->Show();
    if (!terminated_) CurrentBackend().RunMessageLoop();
}

void TApplication::Terminate() {
    if (terminated_) return;
    terminated_ = true;
    CurrentBackend().QuitMessageLoop();
}

void TApplication::HandleEndRequest() {
    if (terminated_) return;
    if (mainForm_ != nullptr) mainForm_->Close();
    // The program is ending whatever the close handler decided.
    Terminate();
}

void TApplication::DestroyForms() {
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) it->form->DoDestroy();
    while (!owned_.empty()) {
        owned_.back().forgetReference();
        owned_.pop_back();
    }
    mainForm_ = nullptr;
    activeForm_ = nullptr;
    lastActiveForm_ = nullptr;
}

void TApplication::HideTaskbarWindow() { CurrentBackend().HideTaskbarWindow(); }

void TApplication::NotifyActiveForm(Form* form) {
    if (form == activeForm_) return;
    activeForm_ = form;
    if (form == nullptr) return;  // another program took over: no form is told
    Form* previous = lastActiveForm_;
    lastActiveForm_ = form;
    if (previous != nullptr && previous != form) previous->HandleDeactivate();
    form->HandleActivate();
}

void TApplication::FormHidden(Form& form) {
    if (activeForm_ == &form) activeForm_ = nullptr;
    if (lastActiveForm_ == &form) lastActiveForm_ = nullptr;
}

void TApplication::RegisterForm(Form& form) { forms_.push_back(&form); }

void TApplication::UnregisterForm(Form& form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), &form), forms_.end());
    if (activeForm_ == &form) activeForm_ = nullptr;
    if (lastActiveForm_ == &form) lastActiveForm_ = nullptr;
}

}  // namespace ui
