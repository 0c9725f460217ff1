#include "files.h"

#include <filesystem>
#include <system_error>

#include "utf8_path.h"

namespace ui {

bool FileSystem::CreateFolders(const std::string& path) {
    const std::filesystem::path folder = PathFromUtf8(path);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return !error && std::filesystem::is_directory(folder, error);
}

std::string WorkingFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return {};
    return Utf8FromPath(folder);
}

}  // namespace ui
