#include "about/Unit1.h"

#include <algorithm>
#include <string>

#include "about/link_target.h"
#include "art/about_picture.h"
#include "platform/application.h"
#include "platform/system.h"

namespace vemto {

namespace {
constexpr int32_t kBoxWidth = 330;
constexpr int32_t kBoxHeight = 250;

// The text lines stand on the white lower part of the picture.
constexpr ui::Point kMailAt{257, 208};
constexpr ui::Point kWebAt{184, 224};
constexpr ui::Point kAuthorAt{8, 192};
constexpr ui::Point kLocationAt{8, 208};

// Who made the program comes from the build (cmake/Identity.cmake), so it is set in one place.
constexpr const char* kAuthorName = VEMTO_AUTHOR_NAME;
constexpr const char* kAuthorEmail = VEMTO_AUTHOR_EMAIL;
constexpr const char* kAuthorWeb = VEMTO_AUTHOR_WEB;
constexpr const char* kAuthorLocation = VEMTO_AUTHOR_LOCATION;
constexpr const char* kAuthorPrefix = "Автор:";
}  // namespace

// The picture is decoded when the box is first shown, not at the program's start.
TAboutBox::TAboutBox() : TAboutBox(ui::Bitmap()) { Image1.SetPictureLoader(AboutPicture); }

TAboutBox::TAboutBox(ui::Bitmap picture)
    : ui::Form("AboutBox"),
      Image1(this, "Image1"),
      Label1(this, "Label1"),
      Label2(this, "Label2"),
      Label4(this, "Label4"),
      Label7(this, "Label7") {
    SetCaption("О программе Вемто");
    SetBorderStyle(ui::BorderStyle::bsNone);
    SetFormStyle(ui::FormStyle::fsStayOnTop);
    SetPosition(ui::Position::poDesigned);
    SetColor(ui::clBtnFace);
    SetBounds(0, 0, kBoxWidth, kBoxHeight);

    // An undecodable picture arrives empty: the image then paints nothing and the form's colour shows.
    Image1.SetBounds(0, 0, kBoxWidth, kBoxHeight);
    Image1.SetPicture(std::move(picture));
    Image1.OnClick = [this] { Image1Click(); };

    const std::string author = std::string(kAuthorPrefix) + " " + kAuthorName;
    PlaceLabel(Label1, kMailAt.x, kMailAt.y, kAuthorEmail, false, true);
    PlaceLabel(Label2, kWebAt.x, kWebAt.y, kAuthorWeb, false, true);
    PlaceLabel(Label4, kAuthorAt.x, kAuthorAt.y, author.c_str(), true, false);
    PlaceLabel(Label7, kLocationAt.x, kLocationAt.y, kAuthorLocation, true, false);

    Label1.SetCursor(ui::Cursor::crHandPoint);
    Label2.SetCursor(ui::Cursor::crHandPoint);
    Recolour(Label1, LinkKind::Mail, LinkEvent::Created);
    Recolour(Label2, LinkKind::Web, LinkEvent::Created);

    Label1.OnClick = [this] { Label1Click(); };
    Label2.OnClick = [this] { Label2Click(); };
    Label4.OnClick = [this] { Label4Click(); };
    Label7.OnClick = [this] { Label7Click(); };
    Label1.OnMouseMove = [this](ui::ShiftState s, int32_t x, int32_t y) { Label1MouseMove(s, x, y); };
    Label2.OnMouseMove = [this](ui::ShiftState s, int32_t x, int32_t y) { Label2MouseMove(s, x, y); };
    Label1.OnMouseDown = [this](ui::MouseButton b, ui::ShiftState s, int32_t x, int32_t y) {
        Label1MouseDown(b, s, x, y);
    };
    Label2.OnMouseDown = [this](ui::MouseButton b, ui::ShiftState s, int32_t x, int32_t y) {
        Label2MouseDown(b, s, x, y);
    };
    Label1.OnMouseUp = [this](ui::MouseButton b, ui::ShiftState s, int32_t x, int32_t y) { Label1MouseUp(b, s, x, y); };
    Label2.OnMouseUp = [this](ui::MouseButton b, ui::ShiftState s, int32_t x, int32_t y) { Label2MouseUp(b, s, x, y); };
    Label1.OnMouseLeave = [this] { Label1MouseLeave(); };
    Label2.OnMouseLeave = [this] { Label2MouseLeave(); };

    OnKeyDown = [this](ui::Word& key, ui::ShiftState shift) { FormKeyDown(key, shift); };
    OnDeactivate = [this] { FormDeactivate(); };
}

void TAboutBox::PlaceLabel(ui::Label& label, int32_t left, int32_t top, const char* text, bool bold, bool underline) {
    ui::Font font = GetFont();
    font.Bold = bold;
    font.Underline = underline;
    label.SetTransparent(true);
    label.SetFont(font);
    label.SetCaption(text);
    label.SetLeft(left);
    label.SetTop(top);
}

void TAboutBox::Recolour(ui::Label& label, LinkKind kind, LinkEvent event) {
    label.SetFontColor(LinkColour(kind, event));
}

void TAboutBox::ShowBox() {
    if (Visible()) return;
    if (!placed_) {
        // Centred at the first showing, then kept there whatever happens to the screen.
        placed_ = true;
        SetLeft(std::max((ui::Screen.Width() - kBoxWidth) / 2, 0));
        SetTop(std::max((ui::Screen.Height() - kBoxHeight) / 2, 0));
    }
    // Showing also activates the box, so Esc reaches it and turning to another of our windows
    // deactivates it.
    Show();
}

void TAboutBox::Image1Click() { Close(); }
void TAboutBox::Label4Click() { Close(); }
void TAboutBox::Label7Click() { Close(); }

// The links stay open on a click: the mail program or browser is another program, so the box waits.
void TAboutBox::Label1Click() {
    ui::winapi::ShellExecute(nullptr, nullptr, MailLinkTarget(Label1.Caption()), nullptr, nullptr,
                             ui::winapi::SW_SHOWNORMAL);
}

void TAboutBox::Label2Click() {
    ui::winapi::ShellExecute(nullptr, nullptr, Label2.Caption(), nullptr, nullptr, ui::winapi::SW_SHOWNORMAL);
}

void TAboutBox::Label1MouseMove(ui::ShiftState, int32_t, int32_t) {
    Recolour(Label1, LinkKind::Mail, LinkEvent::MouseMove);
}
void TAboutBox::Label2MouseMove(ui::ShiftState, int32_t, int32_t) {
    Recolour(Label2, LinkKind::Web, LinkEvent::MouseMove);
}

void TAboutBox::Label1MouseDown(ui::MouseButton, ui::ShiftState, int32_t, int32_t) {
    Recolour(Label1, LinkKind::Mail, LinkEvent::MouseDown);
}
void TAboutBox::Label2MouseDown(ui::MouseButton, ui::ShiftState, int32_t, int32_t) {
    Recolour(Label2, LinkKind::Web, LinkEvent::MouseDown);
}

// The layer runs a left click before the release, so a link stays red while the shell opens it.
void TAboutBox::Label1MouseUp(ui::MouseButton, ui::ShiftState, int32_t, int32_t) {
    Recolour(Label1, LinkKind::Mail, LinkEvent::MouseUp);
}
void TAboutBox::Label2MouseUp(ui::MouseButton, ui::ShiftState, int32_t, int32_t) {
    Recolour(Label2, LinkKind::Web, LinkEvent::MouseUp);
}

void TAboutBox::Label1MouseLeave() { Recolour(Label1, LinkKind::Mail, LinkEvent::MouseLeave); }
void TAboutBox::Label2MouseLeave() { Recolour(Label2, LinkKind::Web, LinkEvent::MouseLeave); }

void TAboutBox::FormKeyDown(ui::Word& key, ui::ShiftState) {
    if (key == ui::winapi::VK_ESCAPE) Close();
}

// The layer reports this only when another window of ours becomes active; switching to another
// program leaves the box open until the user comes back to one of our windows.
void TAboutBox::FormDeactivate() { Close(); }

}  // namespace vemto
