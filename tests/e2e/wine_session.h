// The suite's Wine session for the Windows build: one prefix shared by every Windows test, made once,
// and its server, which belongs to one X display at a time and so is ended before each program.
#pragma once

#include <chrono>
#include <string>

namespace e2e::wine {

using namespace std::chrono_literals;

// Wine starts slowly, the first time in a prefix most of all.
constexpr auto kTimeout = 60s;

// Makes the prefix at VEMTO_WINEPREFIX once, under a lock, on this display (a fatal test failure when
// it cannot be made).
void EnsurePrefix(const std::string& display);

// Ends the prefix's server and waits until it has gone, so the next program starts a new one.
void StopServer();

}  // namespace e2e::wine
