// The document opener the Wine suite registers for .html pages in its prefix, as a browser is on a
// user's Windows: "vemto_opened LOG DOCUMENT" appends DOCUMENT, as the shell handed it over, to the
// file LOG in UTF-8, one line each, so the suite sees what the program asked the shell to open.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 1;
    const std::wstring document = argv[2];
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, document.c_str(), int(document.size()), nullptr, 0, nullptr, nullptr);
    std::string line(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, document.c_str(), int(document.size()), line.data(), length, nullptr, nullptr);
    line += '\n';
    HANDLE log =
        CreateFileW(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return 2;
    DWORD written = 0;
    const bool ok = WriteFile(log, line.data(), DWORD(line.size()), &written, nullptr) && written == line.size();
    CloseHandle(log);
    return ok ? 0 : 3;
}
