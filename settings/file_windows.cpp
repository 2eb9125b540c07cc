// The settings file on Windows.
//
// Read from the first regular file of
//   %APPDATA%\Tarvelin\tarvelin.dat
//   %LOCALAPPDATA%\VirtualStore\<Windows directory>\tarvelin.dat
//   %ProgramData%\Tarvelin\tarvelin.dat
//   <Windows directory>\tarvelin.dat
// and written always to the first, which a standard user may write. Older
// versions wrote to the Windows directory; without administrator rights
// Windows silently redirected those writes into the VirtualStore, so both
// places keep an older greeting and its password showing. The VirtualStore
// holds what the user saved, and comes before the administrator's greeting
// for every user in %ProgramData%; that one comes before the Windows
// directory's, the greeting for every user of older versions, which it takes
// over. Only the first is ever written.
#include "platform/windows_text.h"
#include "settings/file.h"
#include "settings/settings.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <shlobj.h>
#include <string>
#include <utility>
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
    Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&&) = delete;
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

// A folder the environment variable `name` gives, else the shell's `csidl`.
std::wstring knownFolder(const wchar_t* name, int csidl) {
    std::wstring dir = environment(name);
    if (dir.empty()) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) {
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
    throw WriteError(toUtf8(path), platform::systemMessage(error));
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

// ---- the save lock and temporary files left by a kill ---------------------------
//
// Saves exclude each other by opening what is at the lock path beside the
// settings file, .tarvelin.dat.lock, without sharing it, from before a save
// compares the file with the version it read until its temporary file has been
// moved into place. While one save holds it so, Windows lets no one else open,
// delete, rename or replace it: no other save can come to hold something else
// at that path, whatever another program put there, so the lock cannot be
// taken away. (On Linux any path's object can be renamed over at any moment;
// saves there lock the folder instead.) Older versions open the same lock file
// without sharing, so they and this version wait for each other.
//
// The lock is normally an empty file of its own. Anything else there (a
// folder, a link, a read-only file, a file this user may not open) is
// replaced by one, as older versions do, and opened again; a replacement
// that fails because another save made it first then finds the other's lock
// held and waits. What cannot be replaced (a folder with files in it) is held
// as it is, opened without following a link, which still excludes the saves of
// this version; older ones go on without a lock there, as they always did.
//
// Whoever holds a lock file knows that every other temporary file there was
// left by a save that was killed, as older versions also write only while they
// hold it, and removes it; Windows closes the handle of a killed process. A
// save that holds anything else removes nothing. The lock file holds nothing
// and stays.

// A new temporary file beside the settings file, named "." + name + ".tmp-"
// and six letters and digits, and its name; an invalid handle when none can
// be made (GetLastError says why).
Handle makeTemporary(const std::wstring& dir, const std::wstring& name, std::wstring& temp) {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring letter(temporaryLetters, L'\0');
        for (wchar_t& c : letter) {
            c = static_cast<wchar_t>(letters[pick(random)]);
        }
        temp = dir + L"\\." + name + L"." + toUtf16(std::string(temporaryMark)) + letter;
        Handle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid() || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return Handle(INVALID_HANDLE_VALUE);
}

// What is at the lock path, opened without sharing it and without following
// a link; a new lock file where nothing is. GetLastError says why not:
// ERROR_SHARING_VIOLATION while another save holds it.
Handle openLockPath(const std::wstring& lockPath) {
    return Handle(CreateFileW(lockPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT |
                                  FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr));
}

// Whether what is open is a lock file that older versions can open too: a
// file on the disk, not a folder, a link or read-only.
bool isLockFile(const Handle& lock) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(lock.get()) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(lock.get(), &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                     FILE_ATTRIBUTE_READONLY)) == 0;
}

// Puts a new, empty lock file in place of what is at the lock path: the name
// is the program's own. A link is replaced, never followed; a read-only file
// loses that attribute, an empty folder is removed first; anything else the
// program may not remove stays, and so does a lock another save holds.
void replaceLockPath(const std::wstring& dir, const std::wstring& name,
                     const std::wstring& lockPath) {
    std::wstring temp;
    if (!makeTemporary(dir, name, temp).valid()) {
        return;
    }
    const DWORD attributes = GetFileAttributesW(lockPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SetFileAttributesW(lockPath.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
    const auto move = [&] {
        return MoveFileExW(temp.c_str(), lockPath.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    };
    if (!move() && !(RemoveDirectoryW(lockPath.c_str()) && move())) {
        DeleteFileW(temp.c_str());
    }
}

// The lock, and whether it is a lock file (see above). Another save holds it
// for the few milliseconds of one write; one that holds it longer than
// `patience` makes this save fail, as does a lock path that can be neither
// opened nor replaced for as long.
struct SaveLock {
    Handle handle;
    bool mayClean;
};
SaveLock takeSaveLock(const std::wstring& dir, const std::wstring& name, const std::wstring& path,
                      std::chrono::milliseconds patience) {
    const std::wstring lockPath = dir + L"\\." + name + L".lock";
    const auto giveUp = GetTickCount64() + static_cast<ULONGLONG>(patience.count());
    for (bool replaced = false;;) {
        Handle lock = openLockPath(lockPath);
        const DWORD error = GetLastError();
        if (lock.valid()) {
            const bool lockFile = isLockFile(lock);
            if (lockFile || replaced) {
                return {std::move(lock), lockFile};
            }
            lock.close();
        }
        if (!replaced && error != ERROR_SHARING_VIOLATION) {
            replaceLockPath(dir, name, lockPath);
            replaced = true;
        } else if (GetTickCount64() < giveUp) {
            Sleep(10);
        } else if (error == ERROR_SHARING_VIOLATION) {
            throw SaveBusy(toUtf8(path));
        } else {
            fail(path, error);
        }
    }
}

// Removes the temporary files of earlier saves, and nothing else.
void removeLeftovers(const std::wstring& dir, const std::wstring& name) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((dir + L"\\." + name + L".*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                0 &&
            isTemporaryName(toUtf8(found.cFileName), toUtf8(name))) {
            DeleteFileW((dir + L"\\" + found.cFileName).c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Moves the new file over the old one. A file that has just been written is
// often held open for a moment by an indexer or a virus scanner, which makes
// the move fail; it is tried again for about 150 ms before that counts.
bool moveIntoPlace(const std::wstring& temp, const std::wstring& target) {
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(temp.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = GetLastError();
        if (attempt == 5 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
            SetLastError(error);
            return false;
        }
        Sleep(30);
    }
}

std::string fileTimeText(const FILETIME& t) {
    return std::to_string((ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime);
}

// What Windows tells of a thing that was not read, to tell it from what may
// replace it: its attributes, size and times.
FileVersion unread(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return {FileVersion::State::Unread, platform::systemMessage(GetLastError())};
    }
    return {FileVersion::State::Unread,
            std::to_string(data.dwFileAttributes) + " " +
                std::to_string((ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow) + " " +
                fileTimeText(data.ftCreationTime) + " " + fileTimeText(data.ftLastWriteTime)};
}

} // namespace

// ---- the path ---------------------------------------------------------------

Paths settingsPaths() {
    Paths paths;
    const std::wstring own = knownFolder(L"APPDATA", CSIDL_APPDATA) + L"\\Tarvelin\\" + fileName;
    paths.own = toUtf8(own);
    const std::wstring programData = knownFolder(L"ProgramData", CSIDL_COMMON_APPDATA);
    const std::wstring windowsDir = windowsDirectory();
    for (const std::wstring& shared :
         {virtualStoreFile(windowsDir),
          programData.empty() ? std::wstring() : programData + L"\\Tarvelin\\" + fileName,
          windowsDir + L"\\" + fileName}) {
        if (!shared.empty() && isFile(shared)) {
            paths.shared = toUtf8(shared);
            break;
        }
    }
    return paths;
}

std::string Paths::readFrom() const {
    return shared.empty() || isFile(toUtf16(own)) ? own : shared;
}

// ---- reading and writing ----------------------------------------------------

FileVersion readFile(const std::string& path, std::size_t limit) {
    const std::wstring native = toUtf16(path);
    const Handle file(CreateFileW(native.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return {};
        }
        return unread(native);
    }
    // Only a file on a disk: a pipe or a device could make the read wait
    // or never end.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        return unread(native);
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            return unread(native);
        }
        if (got == 0) {
            return {FileVersion::State::Read, std::move(bytes)};
        }
        bytes.append(buffer, got);
        if (bytes.size() > limit) {
            return unread(native);
        }
    }
}

void replaceFile(const std::string& path, std::string_view bytes,
                 const std::optional<FileVersion>& expected, std::chrono::milliseconds patience) {
    const std::wstring target = toUtf16(path);
    const std::size_t cut = target.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut + 1 == target.size()) {
        fail(target, ERROR_INVALID_NAME);
    }
    const std::wstring dir = target.substr(0, cut);
    const std::wstring name = target.substr(cut + 1);
    createDirectories(dir, target);

    const SaveLock lock = takeSaveLock(dir, name, target, patience);
    if (lock.mayClean) {
        removeLeftovers(dir, name);
    }
    if (expected) {
        FileVersion now = readFile(toUtf8(target), maxFileSize);
        if (now != *expected) {
            throw FileChanged(toUtf8(target), std::move(now));
        }
    }

    // A temporary file beside the target, so that the move never crosses a
    // volume and so replaces the old file whole or not at all.
    std::wstring temp;
    Handle file = makeTemporary(dir, name, temp);
    if (!file.valid()) {
        fail(target, GetLastError());
    }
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
    if (error == ERROR_SUCCESS && !moveIntoPlace(temp, target)) {
        error = GetLastError();
    }
    if (error != ERROR_SUCCESS) {
        DeleteFileW(temp.c_str());
        fail(target, error);
    }
}

} // namespace settings
