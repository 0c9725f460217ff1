// The About box: the program's picture, the author and two links.
#pragma once

#include "about/link_colours.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/form.h"

namespace vemto {

class TAboutBox : public ui::Form {
public:
    // The box with the embedded picture.
    TAboutBox();
    // The box with this picture; an empty one leaves the button-face background showing.
    explicit TAboutBox(ui::Bitmap picture);

    // Bottom of the stacking order first: the picture lies beneath the four text lines.
    ui::Image Image1;
    ui::Label Label1;  // e-mail link
    ui::Label Label2;  // web link
    ui::Label Label4;  // author line
    ui::Label Label7;  // location line

    // Makes the box visible; nothing changes if it is visible already.
    void ShowBox();

    void Image1Click();
    void Label1Click();
    void Label2Click();
    void Label4Click();
    void Label7Click();
    void Label1MouseMove(ui::ShiftState shift, int32_t x, int32_t y);
    void Label2MouseMove(ui::ShiftState shift, int32_t x, int32_t y);
    void Label1MouseDown(ui::MouseButton button, ui::ShiftState shift, int32_t x, int32_t y);
    void Label2MouseDown(ui::MouseButton button, ui::ShiftState shift, int32_t x, int32_t y);
    void Label1MouseUp(ui::MouseButton button, ui::ShiftState shift, int32_t x, int32_t y);
    void Label2MouseUp(ui::MouseButton button, ui::ShiftState shift, int32_t x, int32_t y);
    void Label1MouseLeave();
    void Label2MouseLeave();
    void FormKeyDown(ui::Word& key, ui::ShiftState shift);
    void FormDeactivate();

private:
    void PlaceLabel(ui::Label& label, int32_t left, int32_t top, const char* text, bool bold, bool underline);
    static void Recolour(ui::Label& label, LinkKind kind, LinkEvent event);

    bool placed_ = false;
};

}  // namespace vemto
