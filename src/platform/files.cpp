#include "files.h"

#include <filesystem>
#include <system_error>

namespace ui {

bool FileSystem::CreateFolders(const std::string& path) {
    // Through a UTF-8 text, so that a folder name outside the 8-bit code page survives on Windows too.
    const std::filesystem::path folder(std::u8string(path.begin(), path.end()));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return !error && std::filesystem::is_directory(folder, error);
}

std::string WorkingFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return {};
    const std::u8string text = folder.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace ui
