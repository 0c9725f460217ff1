// How often clients read the screen, counted by the X server's RECORD extension: their GetImage and
// MIT-SHM GetImage requests, by the place they read.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Screen reads per second of every client but our own over `seconds`: the two busiest places read
// (the two magnifiers' patches), most first; 0 where there are fewer.
std::vector<double> CountScreenReads(const std::string& displayName, double seconds);

}  // namespace bench
