// The screen reads clients ask an X server for, counted by its RECORD extension.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Screen reads per second of every client but our own over the given time (core GetImage and
// MIT-SHM GetImage requests), by the rectangle read: the two busiest sources, most first (0 where
// there are fewer).
std::vector<double> CountScreenReads(const std::string& displayName, double seconds);

}  // namespace bench
