// The Windows build as today's Windows sets it up: taller captions and more dots per inch must not
// reach the shaped windows, Alt+F4 closes as "Закрыть" does, and the executable says what it needs.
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
};

// Windows 10 and 11 draw 22-pixel captions at 100 % (the size is given in twips, negated: 330 / 15);
// 144 dots per inch is the 150 % many laptops come with.
const Metrics kCaption22{"caption22",
                         R"(HKCU\Control Panel\Desktop\WindowMetrics)",
                         "CaptionHeight",
                         "REG_SZ",
                         "-330",
                         R"("CaptionHeight"="-330")"};
const Metrics kDpi144{"dpi144", R"(HKCU\Control Panel\Desktop)", "LogPixels", "REG_DWORD", "144",
                      R"("LogPixels"=dword:00000090)"};

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class WindowsBuildMetrics : public WindowsBuild, public ::testing::WithParamInterface<std::pair<Metrics, const char*>> {
protected:
    fs::path Prefix() const override { return SuitePrefix().string() + "-" + GetParam().first.name; }

    // Copies the suite's prefix once and writes the value with Wine's own registry tool.
    void PreparePrefix() override {
        EnsureWinePrefix(x->name());
        const Metrics& metrics = GetParam().first;
        const fs::path prefix = Prefix();
        const int lock = open((prefix.string() + ".lock").c_str(), O_CREAT | O_RDWR, 0600);
        ASSERT_GE(lock, 0);
        flock(lock, LOCK_EX);
        if (FileText(prefix / "user.reg").find(metrics.stored) == std::string::npos) {
            std::error_code ignored;
            fs::remove_all(prefix, ignored);
            fs::copy(SuitePrefix(), prefix, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
            const std::vector<std::string> env =
                e2e::Environment({"DISPLAY=" + x->name(), "WINEPREFIX=" + prefix.string(), "WINEDEBUG=-all"});
            e2e::Process add({.argv = {"wine", "reg", "add", metrics.key, "/v", metrics.value, "/t", metrics.type,
                                       "/d", metrics.data, "/f"},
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
        ASSERT_NE(FileText(prefix / "user.reg").find(metrics.stored), std::string::npos)
            << metrics.value << " is not in " << prefix;
    }
};

TEST_P(WindowsBuildMetrics, ShowsExactlyTheQtBuildsClientPixels) { ExpectTheQtBuildsClientPixels(GetParam().second); }

INSTANTIATE_TEST_SUITE_P(TallCaptionAndHighDpi, WindowsBuildMetrics,
                         ::testing::Values(std::pair{kCaption22, "1"}, std::pair{kCaption22, "3"},
                                           std::pair{kDpi144, "1"}, std::pair{kDpi144, "4"}),
                         [](const auto& info) {
                             return std::string(info.param.first.name) + "_orientation" + info.param.second;
                         });

}  // namespace

#endif  // VEMTO_WIN32_EXECUTABLE
