#include "wine_session.h"

#include "harness.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace e2e::wine {

namespace fs = std::filesystem;

namespace {
// Making a prefix takes half a minute; a slow machine gets more.
constexpr auto kPrefixTimeout = 180s;
constexpr auto kServerTimeout = 30s;
}  // namespace

void EnsurePrefix(const std::string& display) {
    const fs::path prefix = VEMTO_WINEPREFIX;
    fs::create_directories(prefix.parent_path());
    const int lock = open((prefix.string() + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    flock(lock, LOCK_EX);
    if (!fs::exists(prefix / "system.reg")) {
        Process boot({.argv = {"wineboot", "-i"},
                      .env = Environment({"DISPLAY=" + display, "WINEPREFIX=" + prefix.string(), "WINEDEBUG=-all"}),
                      .cwd = {},
                      .stdoutPath = {},
                      .stderrPath = {},
                      .passFds = {}});
        EXPECT_TRUE(boot.Wait(kPrefixTimeout).has_value()) << "wineboot did not finish";
        // wineboot returns before the prefix's registry is flushed; the server's end writes it.
        StopServer();
    }
    flock(lock, LOCK_UN);
    close(lock);
    ASSERT_TRUE(fs::exists(prefix / "system.reg")) << "no Wine prefix at " << prefix;
}

void StopServer() {
    for (const char* step : {"-k", "-w"}) {
        Process run({.argv = {"wineserver", step},
                     .env = Environment({std::string("WINEPREFIX=") + VEMTO_WINEPREFIX}),
                     .cwd = {},
                     .stdoutPath = {},
                     .stderrPath = {},
                     .passFds = {}});
        run.Wait(kServerTimeout);
    }
}

}  // namespace e2e::wine
