// The settings dialog and the About box of the real program, used with the mouse and the keyboard.
#include "harness.h"
#include "vemto_windows.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include "art/about_picture.h"

namespace e2e::vemto {
namespace {

using namespace std::chrono_literals;

// Rows of the context menu the keyboard steps through (the disabled flip item is skipped).
constexpr int kContextSettings = 3;
// Rows of the tray menu.
constexpr int kTrayAbout = 3;

// Client positions of the dialog's controls: the page's controls sit 4 right of and 27 below the
// dialog's corner (inside the page control), each inside its group box.
struct Spot {
  int x, y;
};
constexpr Spot kFullLengthBox{20 + 6, 91 + 8};        // "Разворачивать во всю длину..." on the first page
constexpr Spot kFastStepField{188 + 12, 172 + 10};     // "Длина быстрого шага" field
constexpr Spot kUnitsPage{110, 12};                    // the "Единицы" tab
constexpr Spot kCentimetres{188 + 8, 59 + 8};          // "Сантиметры"
constexpr Spot kLookPage{192, 12};                     // the "Оформление" tab
constexpr Spot kBlackPanel{4 + 272 + 12, 27 + 72 + 48 + 12};  // the black colour panel
constexpr Spot kApply{272 + 37, 232 + 12};             // "Применить"

class DialogAboutE2e : public E2eTest {
 protected:
  void Start() {
    StartVemto(StartWith(Settings{}));
    w.emplace(*x);
    ASSERT_TRUE(w->Find());
    ASSERT_NE(x->WaitForTrayIcon(), kNoWindow);
  }
  void ClickIn(XWindow window, Spot spot) {
    const Geometry g = x->GeometryOf(window);
    x->Click(g.x + spot.x, g.y + spot.y);
  }
  std::optional<Windows> w;
};

TEST_F(DialogAboutE2e, SettingsDialogChangesTheWindowsAndTheFileAtOnce) {
  Start();
  const Geometry scale = x->GeometryOf(w->scale);
  const XWindow menu = OpenMenu(*x, [&] { x->Click(scale.x + 300, scale.y + 20, 3); });
  ASSERT_NE(menu, kNoWindow);
  ASSERT_TRUE(ChooseItem(*x, menu, kContextSettings));
  const XWindow dialog = x->WaitForMappedForm("Form3");
  ASSERT_NE(dialog, kNoWindow) << "Настройка... did not open the dialog";
  EXPECT_EQ(x->GeometryOf(dialog).width, 354);
  EXPECT_EQ(x->GeometryOf(dialog).height, 264);

  // First page: the full-length box and a new fast step.
  ClickIn(dialog, kFullLengthBox);
  ClickIn(dialog, kFastStepField);
  x->Key(XK_a, kControl);
  x->Type("7");
  // Second page: centimetres. Third page: the black slider.
  ClickIn(dialog, kUnitsPage);
  ClickIn(dialog, kCentimetres);
  ClickIn(dialog, kLookPage);
  ClickIn(dialog, kBlackPanel);
  ClickIn(dialog, kApply);

  EXPECT_TRUE(WaitUntil([&] { return x->GeometryOf(w->scale).width == 1024; })) << "the scale did not grow to 1024";
  const std::string expected = "S11)0\r\nS12)1\r\nS13)0\r\nS14)7\r\nS21)1\r\nS22)28\r\nS31)0\r\nS32)3\r\n";
  EXPECT_TRUE(WaitUntil([&] { return vemto->ReadSettings() == expected; }))
      << "file: " << vemto->ReadSettings().value_or("(none)");
  // The slider's box turned black: a point of its box away from the reading and the magnifier.
  const Geometry slider = x->GeometryOf(w->slider);
  EXPECT_TRUE(WaitUntil([&] { return x->Screenshot().AtRoot(slider.x + 60, slider.y + 45) == Rgb{0, 0, 0}; }))
      << "the slider is not black";
  // The dialog stays open after "Применить".
  EXPECT_TRUE(x->Viewable(dialog));
}

TEST_F(DialogAboutE2e, AboutBoxFromTheTrayShowsItsPictureAndClosesOnEscAndOnAClick) {
  Start();
  const ui::Bitmap picture = ::vemto::AboutPicture();
  ASSERT_EQ(picture.Width(), 330);
  for (const bool byEsc : {true, false}) {
    SCOPED_TRACE(byEsc ? "Esc" : "click on the picture");
    const XWindow menu = OpenMenu(*x, [&] { x->ClickTrayIcon(3); });
    ASSERT_NE(menu, kNoWindow);
    ASSERT_TRUE(ChooseItem(*x, menu, kTrayAbout));
    const XWindow box = x->WaitForMappedForm("AboutBox");
    ASSERT_NE(box, kNoWindow);
    ASSERT_TRUE(WaitUntil([&] { return x->Viewable(box); }));
    const Geometry place = x->GeometryOf(box);
    EXPECT_EQ(place.x, (1024 - 330) / 2);
    EXPECT_EQ(place.y, (768 - 250) / 2);
    // Above the text lines the box shows its picture exactly; the texts darken the white part.
    int mismatches = 0;
    EXPECT_TRUE(WaitUntil([&] {
      const Image shot = x->Screenshot(place);
      mismatches = 0;
      for (int y = 0; y < 185; ++y)
        for (int px = 0; px < 330; ++px)
          if (!(shot.At(px, y) == RgbOf(picture.At(px, y)))) ++mismatches;
      return mismatches == 0;
    })) << mismatches << " pixels differ from the picture";
    const Image texts = x->Screenshot(Rect{place.x, place.y + 190, 330, 50});
    int dark = 0;
    for (int y = 0; y < texts.height(); ++y)
      for (int px = 0; px < texts.width(); ++px)
        if (texts.At(px, y).r < 80 && texts.At(px, y).g < 80) ++dark;
    EXPECT_GT(dark, 100) << "no text lines on the white part";

    if (byEsc) {
      x->Focus(box);
      x->Key(XK_Escape);
    } else {
      x->Click(place.x + 100, place.y + 60);
    }
    EXPECT_TRUE(WaitUntil([&] { return !x->Viewable(box); })) << "the box stayed open";
  }
}

}  // namespace
}  // namespace e2e::vemto
