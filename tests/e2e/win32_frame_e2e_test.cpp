// The Windows build as today's Windows sets it up: taller captions and more dots per inch must not
// reach the shaped windows, Alt+F4 closes as "Закрыть" does, and the executable says what it needs.
#include "dialog_steps.h"
#include "file_text.h"
#include "harness.h"
#include "vemto_expect.h"
#include "win32_wine.h"

#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#ifdef VEMTO_WIN32_EXECUTABLE

namespace {

using namespace std::chrono_literals;
using namespace e2e::win32;
namespace fs = std::filesystem;
using e2e::kNoWindow;
using e2e::Rect;
using e2e::Slurp;
using e2e::XWindow;

// A prefix made from the suite's own with one registry value changed, as the user's system has it.
struct Metrics {
    const char* name;
    const char* key;
    const char* value;
    const char* type;
    const char* data;
    // How the value reads in the prefix's user.reg once it is there.
    const char* stored;
    // Half the caption's height in pixels where the value sets it (0: not known here).
    int halfCaption;
};

// Windows 10 and 11 draw 22-pixel captions at 100 % (the size is given in twips, negated: 330 / 15);
// 144 dots per inch is the 150 % many laptops come with.
const Metrics kCaption22{.name = "caption22",
                         .key = R"(HKCU\Control Panel\Desktop\WindowMetrics)",
                         .value = "CaptionHeight",
                         .type = "REG_SZ",
                         .data = "-330",
                         .stored = R"("CaptionHeight"="-330")",
                         .halfCaption = 11};
const Metrics kDpi144{.name = "dpi144",
                      .key = R"(HKCU\Control Panel\Desktop)",
                      .value = "LogPixels",
                      .type = "REG_DWORD",
                      .data = "144",
                      .stored = R"("LogPixels"=dword:00000090)",
                      .halfCaption = 0};

// Names the prefix in the test's parameter.
void PrintTo(const Metrics& metrics, std::ostream* out) { *out << metrics.name; }

class InMetricsPrefix : public WindowsBuild {
protected:
    virtual const Metrics& PrefixMetrics() const = 0;
    fs::path Prefix() const override { return SuitePrefix().string() + "-" + PrefixMetrics().name; }

    // Copies the suite's prefix once and writes the value with Wine's own registry tool.
    void PreparePrefix() override {
        EnsureWinePrefix(x->name());
        const Metrics& metrics = PrefixMetrics();
        const fs::path prefix = Prefix();
        const int lock = open((prefix.string() + ".lock").c_str(), O_CREAT | O_RDWR, 0600);
        ASSERT_GE(lock, 0);
        flock(lock, LOCK_EX);
        if (Slurp(prefix / "user.reg").find(metrics.stored) == std::string::npos) {
            std::error_code ignored;
            fs::remove_all(prefix, ignored);
            fs::copy(SuitePrefix(), prefix, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
            const std::vector<std::string> env =
                e2e::Environment({"DISPLAY=" + x->name(), "WINEPREFIX=" + prefix.string(), "WINEDEBUG=-all"});
            e2e::Process add({.argv = {"wine", "reg", "add", metrics.key, "/v", metrics.value, "/t", metrics.type, "/d",
                                       metrics.data, "/f"},
                              .env = env,
                              .cwd = {},
                              .stdoutPath = {},
                              .stderrPath = {},
                              .passFds = {}});
            EXPECT_TRUE(add.Wait(kWineTimeout).has_value()) << "reg add did not finish";
            // The server writes the registry out as it ends.
            StopWineServer(prefix);
        }
        flock(lock, LOCK_UN);
        close(lock);
        ASSERT_NE(Slurp(prefix / "user.reg").find(metrics.stored), std::string::npos)
            << metrics.value << " is not in " << prefix;
    }
};

class WindowsBuildMetrics : public InMetricsPrefix,
                            public ::testing::WithParamInterface<std::pair<Metrics, const char*>> {
protected:
    const Metrics& PrefixMetrics() const override { return GetParam().first; }
};

TEST_P(WindowsBuildMetrics, ShowsExactlyTheQtBuildsClientPixels) { ExpectTheQtBuildsClientPixels(GetParam().second); }

// The framed settings dialog is centred on the screen by its whole window, frame and caption
// included, whatever size the system gives them.
class WindowsBuildDialogPlace : public InMetricsPrefix, public ::testing::WithParamInterface<Metrics> {
protected:
    const Metrics& PrefixMetrics() const override { return GetParam(); }
};

TEST_P(WindowsBuildDialogPlace, CentresTheDialogByItsFrame) {
    StartWindows();
    const XWindow scale = WaitForScale();
    ASSERT_NE(scale, kNoWindow) << vemto->Stderr();
    // Past "Отразить вертикально", "...горизонтально", "Поставить перпендикулярно" to "Настройка...".
    ChooseContextCommand(*x, scale, 4);
    const XWindow dialog = x->WaitForTitle("Настройка", 15s);
    ASSERT_NE(dialog, kNoWindow) << "the settings dialog did not open";
    // Without a window manager Wine's X window is the client area: the system's frame lies around
    // it, as wide at each side and at the bottom, with the caption on top. Centred by the whole
    // window, the client area is centred across and lies half a caption below the middle.
    const Rect client = x->GeometryOf(dialog);
    ASSERT_EQ(client.width, e2e::dialog::kClientWidth);
    ASSERT_EQ(client.height, e2e::dialog::kClientHeight);
    EXPECT_EQ(client.x, (x->screenWidth() - client.width) / 2);
    const int below = client.y - (x->screenHeight() - client.height) / 2;
    EXPECT_GT(below, 0);
    if (GetParam().halfCaption > 0) {
        EXPECT_EQ(below, GetParam().halfCaption);
    }
}

INSTANTIATE_TEST_SUITE_P(TallCaptionAndHighDpi, WindowsBuildDialogPlace, ::testing::Values(kCaption22, kDpi144),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(TallCaptionAndHighDpi, WindowsBuildMetrics,
                         ::testing::Values(std::pair{kCaption22, "1"}, std::pair{kCaption22, "3"},
                                           std::pair{kDpi144, "1"}, std::pair{kDpi144, "4"}),
                         [](const auto& info) {
                             return std::string(info.param.first.name) + "_orientation" + info.param.second;
                         });

// Alt+F4 on the scale closes the program as "Закрыть" does, with the close's save: the scale
// turned before it is the orientation saved. (On the slider it closes too, but XTest's Alt+F4
// reaches it under Wine only now and then.)
TEST_F(WindowsBuild, AltF4OnTheScaleClosesWithTheCloseSave) {
    StartWindows(SettingsWithOrientation("2"));
    const XWindow scale = WaitForScale();
    const XWindow slider = WaitForSlider();
    ASSERT_NE(scale, kNoWindow) << vemto->Stderr();
    ASSERT_NE(slider, kNoWindow);
    x->SetNumLock(true);
    // A click on the slider's box makes it the active window; a Wine that has just started may
    // drop the first key, and a second keypad 6 on a turned scale changes nothing.
    bool turned = false;
    for (int attempt = 0; attempt < 3 && !turned; ++attempt) {
        const Rect place = OuterOf(*x, slider);
        x->Click(place.x + 4 + 50, place.y + 23 + 60);
        x->KeypadDigit(6);
        turned = e2e::WaitUntil([&] { return OuterOf(*x, scale).height == 400 + 27; }, 4s);
    }
    ASSERT_TRUE(turned);

    // A click on the bar, where no picture lies, makes the scale the active window.
    const Rect place = OuterOf(*x, scale);
    x->Click(place.x + 4 + 100, place.y + 23 + 200);
    x->Key(XK_F4, e2e::kAlt);
    ASSERT_TRUE(vemto->WaitForExit(kWineTimeout).has_value()) << "Alt+F4 did not end the program";
    EXPECT_EQ(vemto->ReadSettings(), SettingsWithOrientation("3"));
}

// What the system reads from the executable before it runs a line of it: the manifest asks for
// the common controls of version 6, declares per-monitor DPI awareness and the systems from Vista
// to 11; the version record names the product; the header asks for Vista, whose functions it calls.
TEST_F(WindowsBuild, TheExecutableDeclaresItsManifestVersionAndSystem) {
    EnsureWinePrefix(x->name());
    const std::string exe = VEMTO_WIN32_EXECUTABLE;
    const std::string resources = RunProbe(*x, {"resources", "Z:" + exe});
    EXPECT_NE(resources.find("ProductName=Вемто\n"), std::string::npos) << resources;
    EXPECT_NE(resources.find("FileVersion=4.1\n"), std::string::npos) << resources;
    EXPECT_NE(resources.find("ProductVersion=4.1\n"), std::string::npos) << resources;
    EXPECT_NE(resources.find("FileDescription=Вемто"), std::string::npos) << resources;
    EXPECT_NE(resources.find(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"), std::string::npos);
    EXPECT_NE(resources.find("PerMonitorV2"), std::string::npos);
    // The compatibility identifiers of Windows Vista, 7, 8, 8.1, and 10 and 11.
    for (const char* id : {"{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
                           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        EXPECT_NE(resources.find(std::string(R"(<supportedOS Id=")") + id + "\""), std::string::npos) << id;

    // The optional header's operating system and subsystem versions (offsets 40 and 48 in it, the
    // same in PE32 and PE32+).
    const std::string bytes = Slurp(exe);
    ASSERT_GT(bytes.size(), 0x40u);
    const auto word = [&](std::size_t at) {
        return unsigned(uint8_t(bytes.at(at))) | unsigned(uint8_t(bytes.at(at + 1))) << 8;
    };
    const std::size_t pe = word(0x3C) | std::size_t(word(0x3E)) << 16;
    ASSERT_EQ(bytes.substr(pe, 4), std::string("PE\0\0", 4));
    const std::size_t optional = pe + 24;
    EXPECT_EQ(word(optional + 40), 6u) << "major operating system version";
    EXPECT_EQ(word(optional + 42), 0u);
    EXPECT_EQ(word(optional + 48), 6u) << "major subsystem version";
    EXPECT_EQ(word(optional + 50), 0u);
}

}  // namespace

#endif  // VEMTO_WIN32_EXECUTABLE
