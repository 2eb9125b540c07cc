// The settings file on POSIX systems: its place under the XDG configuration
// directory, and reading and atomically replacing it.
#include "settings/file.h"
#include "settings/settings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace settings {

namespace {

std::string systemMessage(int error) {
    return std::generic_category().message(error);
}

// Closes a descriptor on scope exit.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// Creates the missing directories of `dir`, each with mode 0700.
void createDirectories(const std::filesystem::path& dir, const std::string& path) {
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path p = dir; !p.empty(); p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            break;
        }
        if (errno != ENOENT) {
            throw WriteError(path, systemMessage(errno));
        }
        missing.push_back(p);
        if (p == p.parent_path()) {
            break;
        }
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0) {
            const int error = errno;
            struct stat st {};
            if (error == EEXIST && ::stat(it->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                continue; // made by someone else meanwhile: not ours to chmod
            }
            throw WriteError(path, systemMessage(error));
        }
        // mkdir's mode is reduced by the umask; this one is exact.
        if (::chmod(it->c_str(), 0700) != 0) {
            throw WriteError(path, systemMessage(errno));
        }
    }
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category());
        }
        if (written == 0) {
            throw std::system_error(EIO, std::generic_category());
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// ---- the save lock and temporary files left by a kill ---------------------------
//
// Saves exclude each other with an exclusive flock on the settings folder
// itself, held from before a save compares the file with the version it read
// until its temporary file has been renamed over the file. Nothing beside the
// file can take that lock away: a lock on what is at some path is lost as soon
// as something else is renamed to that path, and another program may put
// anything at a path beside the file (a link, a FIFO, a folder, another
// user's file), whereas the folder is the one every save into it writes in.
// The lock is advisory: no other program's use of the folder is held up.
//
// Older versions lock the file .tarvelin.dat.lock beside the settings file
// instead. A save takes that lock too, after the folder's (older versions
// take only the file, so the order cannot deadlock), so that an older version
// saving at the same moment waits for this save and this one for it. What is
// at that path and is not a lock file of the user's is replaced by one, as
// older versions do; only they can race that replacement now, as saves of this
// version make it under the folder lock. Where the path holds something that
// cannot be replaced (a folder with files in it), saves of this version are
// still excluded by the folder lock, and older ones go on without a lock, as
// they always did there.
//
// The writer of a temporary file holds an flock on it until it has been
// renamed, and makes and locks it under the folder lock. A save that holds
// both locks removes the other temporary files except those that a writer
// holds: what is left was left by a save that was killed, as a kill releases
// the locks with the process, or by an older version that cannot be writing
// now, as it would hold the lock file.
//
// A lock rather than O_TMPFILE and linkat: linkat cannot replace the old file,
// so the unnamed file needs a name of its own before the rename, and a kill
// between the two leaves it behind just the same. Telling such a leftover from
// the file of a save that is still running needs a lock either way, and the
// lock alone also works where O_TMPFILE does not (systems other than Linux,
// file systems that refuse it). The lock file holds nothing and stays.

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isOwnRegularFile(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// A new temporary file beside the settings file, named "." + name + ".tmp-"
// and six letters and digits, locked; -1 with errno when none can be made.
FileDescriptor makeTemporary(const std::filesystem::path& dir, const std::string& name,
                             std::string& temp) {
    temp = (dir / ("." + name + "." + std::string(temporaryMark) + "XXXXXX")).string();
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() >= 0 && ::fchmod(fd.get(), 0600) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return FileDescriptor(-1);
    }
    // Where the file system has no locks, no save removes anything.
    if (fd.get() >= 0) {
        ::flock(fd.get(), LOCK_EX | LOCK_NB);
    }
    return fd;
}

// Takes the exclusive flock on `fd`, waiting for its holder until `giveUp`
// (then SaveBusy); false where the file system has no locks.
bool waitForLock(int fd, std::chrono::steady_clock::time_point giveUp, const std::string& path) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno == EWOULDBLOCK) {
            if (std::chrono::steady_clock::now() >= giveUp) {
                throw SaveBusy(path);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else if (errno != EINTR) {
            return false;
        }
    }
}

// The lock file, opened without following a link and without waiting: -1
// when the path holds anything but a regular file of this user's (a link, a
// directory, a socket, a FIFO, another user's file) or cannot be opened.
FileDescriptor openLockFile(const std::filesystem::path& lockPath) {
    struct stat before {};
    if (::lstat(lockPath.c_str(), &before) == 0 && !isOwnRegularFile(before)) {
        return FileDescriptor(-1);
    }
    FileDescriptor fd(::open(
        lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    struct stat st {};
    if (fd.get() >= 0 && (::fstat(fd.get(), &st) != 0 || !isOwnRegularFile(st))) {
        return FileDescriptor(-1);
    }
    return fd;
}

// Puts a new, empty lock file of this user's in place of what is at the lock
// path: the name is the program's own. A link is replaced, never followed; an
// empty directory is removed first; anything else the program may not remove
// stays. Whether the path now holds a new lock file.
bool replaceLockPath(const std::filesystem::path& dir, const std::string& name,
                     const std::filesystem::path& lockPath) {
    std::string temp;
    const FileDescriptor fd = makeTemporary(dir, name, temp);
    if (fd.get() < 0) {
        return false;
    }
    if (::rename(temp.c_str(), lockPath.c_str()) == 0 ||
        (errno == EISDIR && ::rmdir(lockPath.c_str()) == 0 &&
         ::rename(temp.c_str(), lockPath.c_str()) == 0)) {
        return true;
    }
    ::unlink(temp.c_str());
    return false;
}

// Older versions' lock file, taken as they take it; -1 where the lock path
// cannot be made a lock file of the user's, or the file system has no locks.
FileDescriptor takeLockFile(const std::filesystem::path& dir, const std::string& name,
                            const std::string& path, std::chrono::steady_clock::time_point giveUp) {
    const std::filesystem::path lockPath = dir / ("." + name + ".lock");
    // Each pass either locks the file or finds the path changed under it (by
    // an older version replacing it at the same moment).
    for (int changes = 0; changes < 8; ++changes) {
        FileDescriptor fd = openLockFile(lockPath);
        if (fd.get() < 0) {
            if (!replaceLockPath(dir, name, lockPath)) {
                return fd;
            }
            continue;
        }
        if (!waitForLock(fd.get(), giveUp, path)) {
            return FileDescriptor(-1);
        }
        struct stat held {};
        struct stat now {};
        if (::fstat(fd.get(), &held) == 0 && ::lstat(lockPath.c_str(), &now) == 0 &&
            sameFile(held, now)) {
            return fd;
        }
    }
    return FileDescriptor(-1);
}

// The locks a save holds until it ends.
struct SaveLock {
    FileDescriptor folder;
    FileDescriptor file;
    // Whether no other save can be writing a temporary file it does not hold
    // locked: then what is there was left by a kill.
    bool mayClean() const { return folder.get() >= 0 && file.get() >= 0; }
};

// Another save holds the locks for the few milliseconds of one write; one that
// holds them longer than `patience` (a stopped process) makes this save fail
// rather than hang. A folder that cannot be locked (a file system without
// locks) leaves the save to go on as older versions did there.
SaveLock takeSaveLock(const std::filesystem::path& dir, const std::string& name,
                      const std::string& path, std::chrono::milliseconds patience) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    FileDescriptor folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC));
    const bool locked = folder.get() >= 0 && waitForLock(folder.get(), giveUp, path);
    return {locked ? std::move(folder) : FileDescriptor(-1), takeLockFile(dir, name, path, giveUp)};
}

// Removes the temporary files of earlier saves, and nothing else: never one
// that its writer holds locked.
void removeLeftovers(const std::filesystem::path& dir, const std::string& name) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isTemporaryName(it->path().filename().string(), name) ||
            it->symlink_status(ec).type() != std::filesystem::file_type::regular) {
            continue;
        }
        const FileDescriptor fd(
            ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            continue;
        }
        ::unlink(it->path().c_str());
    }
}

// What the system tells of a thing that was not read, to tell it from what
// may replace it: its kind and owner, where it is, its size and times.
std::string describe(const struct stat& st) {
    return std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + " " +
           std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + " " +
           std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ctim.tv_sec) + "." +
           std::to_string(st.st_ctim.tv_nsec);
}

FileVersion unread(const struct stat& st) {
    return {FileVersion::State::Unread, describe(st)};
}

} // namespace

// ---- the path ---------------------------------------------------------------

std::string configDirFrom(const char* xdgConfigHome, const char* home,
                          const std::function<const char*()>& userDatabaseHome) {
    // Trailing slashes go, except that the root stays "/".
    const auto stripped = [](std::string dir) {
        while (dir.size() > 1 && dir.back() == '/') {
            dir.pop_back();
        }
        return dir;
    };
    // A home of "/" gives "/.config", not "//.config".
    const auto underHome = [&](const char* h) {
        std::string dir = stripped(h);
        if (dir == "/") {
            dir.clear();
        }
        return dir + "/.config";
    };
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        return stripped(xdgConfigHome);
    }
    if (home != nullptr && home[0] != '\0') {
        return underHome(home);
    }
    const char* passwdHome = userDatabaseHome();
    if (passwdHome != nullptr && passwdHome[0] != '\0') {
        return underHome(passwdHome);
    }
    return {};
}

Paths settingsPaths() {
    const std::string dir =
        configDirFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), []() -> const char* {
            const passwd* pw = ::getpwuid(::getuid());
            return pw != nullptr ? pw->pw_dir : nullptr;
        });
    Paths paths;
    // Without a directory the file sits at the root.
    paths.own = (dir == "/" ? "" : dir) + "/tarvelin.dat";
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string_view rest = dirs != nullptr && dirs[0] != '\0' ? dirs : "/etc/xdg";
    while (!rest.empty()) {
        const std::size_t colon = std::min(rest.find(':'), rest.size());
        const std::string shared = std::string(rest.substr(0, colon)) + "/tarvelin.dat";
        rest.remove_prefix(std::min(colon + 1, rest.size()));
        struct stat st {};
        if (shared.starts_with('/') && ::stat(shared.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            paths.shared = shared;
            break;
        }
    }
    return paths;
}

// Anything at all at the user's own path is theirs: a file there that cannot
// be read leaves the design values, not an administrator's.
std::string Paths::readFrom() const {
    struct stat st {};
    return shared.empty() || ::stat(own.c_str(), &st) == 0 ? own : shared;
}

// ---- reading and writing ----------------------------------------------------

FileVersion readFile(const std::string& path, std::size_t limit) {
    // O_NONBLOCK: opening a FIFO with no writer would wait for one forever.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0) {
        const int error = errno;
        if (::stat(path.c_str(), &st) == 0) {
            return unread(st);
        }
        if (errno == ENOENT) {
            return {};
        }
        return {FileVersion::State::Unread, systemMessage(error)};
    }
    if (::fstat(fd.get(), &st) != 0) {
        return {FileVersion::State::Unread, systemMessage(errno)};
    }
    if (!S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > limit) {
        return unread(st);
    }
    // The file may grow while it is read: never read more than one byte past
    // the limit, which tells a file that grew beyond it.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size) + 1);
    std::array<char, 16384> buffer{};
    while (bytes.size() <= limit) {
        const std::size_t want = std::min(buffer.size(), limit + 1 - bytes.size());
        const ssize_t got = ::read(fd.get(), buffer.data(), want);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return unread(st);
        }
        if (got == 0) {
            return {FileVersion::State::Read, std::move(bytes)};
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::fstat(fd.get(), &st);
    return unread(st);
}

void replaceFile(const std::string& path, std::string_view bytes,
                 const std::optional<FileVersion>& expected, std::chrono::milliseconds patience) {
    const std::filesystem::path target(path);
    const std::filesystem::path name = target.filename();
    if (name.empty()) {
        throw WriteError(path, systemMessage(EISDIR));
    }
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) {
        dir = ".";
    }
    createDirectories(dir, path);

    const SaveLock lock = takeSaveLock(dir, name.string(), path, patience);
    if (lock.mayClean()) {
        removeLeftovers(dir, name.string());
    }
    if (expected) {
        FileVersion now = readFile(path, maxFileSize);
        if (now != *expected) {
            throw FileChanged(path, std::move(now));
        }
    }
    std::string temp;
    FileDescriptor fd = makeTemporary(dir, name.string(), temp);
    if (fd.get() < 0) {
        throw WriteError(path, systemMessage(errno));
    }
    try {
        writeAll(fd.get(), bytes);
        while (::fsync(fd.get()) != 0) {
            if (errno != EINTR) {
                throw std::system_error(errno, std::generic_category());
            }
        }
        // Still open, and so locked, while it is renamed; after fsync, close
        // has nothing left to report.
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            throw std::system_error(errno, std::generic_category());
        }
    } catch (const std::system_error& e) {
        const int error = e.code().value();
        ::unlink(temp.c_str());
        throw WriteError(path, systemMessage(error));
    }

    // Make the rename itself durable; the file is in place either way.
    const FileDescriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0) {
        ::fsync(dirFd.get());
    }
}

} // namespace settings
