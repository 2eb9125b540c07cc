// The settings file on Windows.
//
// Read from the first that exists of
//   %APPDATA%\Tarvelin\tarvelin.dat
//   %LOCALAPPDATA%\VirtualStore\<Windows directory>\tarvelin.dat
//   <Windows directory>\tarvelin.dat
// and written always to the first, which a standard user may write. Older
// versions wrote to the Windows directory; without administrator rights
// Windows silently redirected those writes into the VirtualStore, so both
// places keep an older greeting and its password showing. The Windows
// directory is never written.
//
// Files that are not UTF-8 were written in the system's ANSI code page and are
// read in it (legacyTextToUtf8).
#include "platform/windows_text.h"
#include "settings/file.h"
#include "settings/settings.h"

#include <algorithm>
#include <shlobj.h>
#include <string>
#include <vector>
#include <windows.h>

namespace settings {

namespace {

using platform::toUtf16;
using platform::toUtf8;

constexpr wchar_t fileName[] = L"tarvelin.dat";

// Closes a handle on scope exit.
class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    bool close() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h == INVALID_HANDLE_VALUE || CloseHandle(h) != 0;
    }

  private:
    HANDLE h_;
};

std::wstring environment(const wchar_t* name) {
    const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) {
        return {};
    }
    std::wstring value(n, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), n));
    return value;
}

std::wstring withoutTrailingSeparators(std::wstring dir) {
    while (dir.size() > 3 && (dir.back() == L'\\' || dir.back() == L'/')) {
        dir.pop_back();
    }
    return dir;
}

// The user's roaming application data: %APPDATA%, else the shell's.
std::wstring roamingAppData() {
    std::wstring dir = environment(L"APPDATA");
    if (dir.empty()) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(
                SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) {
            dir = path;
        }
    }
    return withoutTrailingSeparators(dir);
}

std::wstring windowsDirectory() {
    std::vector<wchar_t> buffer(MAX_PATH);
    UINT n = GetWindowsDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = GetWindowsDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
    }
    return withoutTrailingSeparators(std::wstring(buffer.data(), n));
}

// Where Windows redirected an older version's writes into the Windows
// directory: the same path without its drive, under the VirtualStore.
std::wstring virtualStoreFile(const std::wstring& windowsDir) {
    const std::wstring localAppData = withoutTrailingSeparators(environment(L"LOCALAPPDATA"));
    if (localAppData.empty() || windowsDir.size() < 2 || windowsDir[1] != L':') {
        return {};
    }
    return localAppData + L"\\VirtualStore" + windowsDir.substr(2) + L"\\" + fileName;
}

bool isFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

[[noreturn]] void fail(const std::wstring& path, DWORD error) {
    failToSave(toUtf8(path), platform::systemMessage(error));
}

// Creates `dir` and its missing parents.
void createDirectories(const std::wstring& dir, const std::wstring& path) {
    if (dir.empty() || GetFileAttributesW(dir.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return;
    }
    const std::size_t cut = dir.find_last_of(L'\\');
    if (cut != std::wstring::npos && cut > 2) {
        createDirectories(dir.substr(0, cut), path);
    }
    if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        fail(path, GetLastError());
    }
}

// ---- temporary files left by a kill -------------------------------------------
//
// A save holds a lock file beside the settings file open without sharing it,
// from before it creates its temporary file until that file has been moved.
// Whoever holds it knows that every other temporary file there was left by a
// save that was killed, and removes it; Windows closes the handle of a killed
// process. The lock file holds nothing and stays.

// The lock, or an invalid handle where it cannot be had (the save then goes
// on and removes nothing). Another save holds it for the few milliseconds of
// one write; one that holds it for seconds makes this save fail.
Handle takeSaveLock(const std::wstring& lockPath, const std::wstring& path) {
    const auto giveUp = GetTickCount64() + lockPatienceMilliseconds;
    for (;;) {
        HANDLE h = CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) {
            return Handle(h);
        }
        if (GetTickCount64() >= giveUp) {
            failToSave(toUtf8(path), savingElsewhere);
        }
        Sleep(10);
    }
}

// Removes the temporary files of earlier saves: `prefix` followed by what
// replaceFile puts after it, ending in ".tmp".
void removeLeftovers(const std::wstring& dir, const std::wstring& prefix) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((dir + L"\\" + prefix + L"*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            DeleteFileW((dir + L"\\" + found.cFileName).c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace

// ---- the path ---------------------------------------------------------------

Paths settingsPaths() {
    Paths paths;
    const std::wstring own = roamingAppData() + L"\\Tarvelin\\" + fileName;
    paths.own = toUtf8(own);
    const std::wstring windowsDir = windowsDirectory();
    for (const std::wstring& older :
         {virtualStoreFile(windowsDir), windowsDir + L"\\" + fileName}) {
        if (!older.empty() && isFile(older)) {
            paths.shared = toUtf8(older);
            break;
        }
    }
    return paths;
}

std::string Paths::readFrom() const {
    return shared.empty() || isFile(toUtf16(own)) ? own : shared;
}

// ---- reading and writing ----------------------------------------------------

std::optional<std::string> readFile(const std::string& path, std::size_t limit) {
    const Handle file(CreateFileW(toUtf16(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Only a file on a disk: a pipe or a device could make the read wait
    // or never end.
    if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, got);
        if (bytes.size() > limit) {
            return std::nullopt;
        }
    }
    return bytes;
}

// Files written before this version, in the ANSI code page.
std::string legacyTextToUtf8(std::string_view bytes) {
    return platform::ansiToUtf8(bytes);
}

void replaceFile(const std::string& path, std::string_view bytes) {
    const std::wstring target = toUtf16(path);
    const std::size_t cut = target.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut + 1 == target.size()) {
        fail(target, ERROR_INVALID_NAME);
    }
    const std::wstring dir = target.substr(0, cut);
    createDirectories(dir, target);

    const std::wstring prefix = L"." + target.substr(cut + 1) + L".";
    const Handle lock = takeSaveLock(dir + L"\\" + prefix + L"lock", target);
    if (lock.valid()) {
        removeLeftovers(dir, prefix);
    }

    // A temporary file beside the target, so that the move never crosses a
    // volume and so replaces the old file whole or not at all.
    std::wstring temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = dir + L"\\" + prefix + std::to_wstring(GetCurrentProcessId()) + L"." +
               std::to_wstring(attempt) + L".tmp";
        h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
        if (h == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt >= 100)) {
            fail(target, GetLastError());
        }
    }
    Handle file(h);
    DWORD error = ERROR_SUCCESS;
    while (!bytes.empty() && error == ERROR_SUCCESS) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 20));
        if (!WriteFile(file.get(), bytes.data(), chunk, &written, nullptr)) {
            error = GetLastError();
        } else if (written == 0) {
            error = ERROR_WRITE_FAULT;
        }
        bytes.remove_prefix(written);
    }
    if (error == ERROR_SUCCESS && !FlushFileBuffers(file.get())) {
        error = GetLastError();
    }
    if (!file.close() && error == ERROR_SUCCESS) {
        error = GetLastError();
    }
    if (error == ERROR_SUCCESS &&
        !MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != ERROR_SUCCESS) {
        DeleteFileW(temp.c_str());
        fail(target, error);
    }
}

} // namespace settings
