#include "scale/help_pages.h"

namespace vemto {

namespace {

std::string InFolder(std::string_view folder, const std::string& relative) {
    std::string path(folder);
    path += ui::kPathSeparator;
    path += relative;
    return path;
}

}  // namespace

std::string HelpPageRelative(bool troubleshooting) {
    std::string path = "help";
    path += ui::kPathSeparator;
    if (troubleshooting) {
        path += "problems";
        path += ui::kPathSeparator;
    }
    path += "index.html";
    return path;
}

std::string FindHelpPage(ui::FileSystem& files, std::string_view workingFolder, std::string_view programFolder,
                         bool troubleshooting) {
    const std::string relative = HelpPageRelative(troubleshooting);
    for (std::string_view folder : {workingFolder, programFolder}) {
        if (folder.empty()) continue;
        std::string page = InFolder(folder, relative);
        if (files.FileExists(page)) return page;
    }
    return workingFolder.empty() ? relative : InFolder(workingFolder, relative);
}

}  // namespace vemto
