// Where the two help pages are found: "help/index.html" and "help/problems/index.html", looked up
// in the working folder first, as they always were, then in the program's own folder, where an
// installed program keeps them (a program started from a menu works in the user's home folder).
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace vemto {

// The page as a path relative to a folder ("help/index.html" with this system's separator).
std::string HelpPageRelative(bool troubleshooting);

// The absolute path of the first copy of the page that exists; when there is none, the working
// folder's (which then opens nothing). An empty folder name is skipped.
std::string FindHelpPage(ui::FileSystem& files, std::string_view workingFolder, std::string_view programFolder,
                         bool troubleshooting);

}  // namespace vemto
