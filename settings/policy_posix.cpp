// Policies' folders on POSIX systems (policy.h).
#include "settings/encoding.h"
#include "settings/policy.h"
#include "settings/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

// Closes a file descriptor when it goes.
struct Descriptor {
    // Owns one descriptor. A negative fd, as a failed openInFolder returns, is not closed, and
    // copying is deleted so the descriptor is closed once.
    int fd;
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

// Why what `status` describes may not hold policies, or empty: a user who
// can write it could set them.
std::string ownerProblem(const struct stat& status, uid_t trustedOwner) {
    // The owner must be trustedOwner exactly. A mismatch is reported first, naming root for 0 and
    // the user id otherwise.
    if (status.st_uid != trustedOwner) {
        return trustedOwner == 0 ? "not owned by root"
                                 : "not owned by user " + std::to_string(trustedOwner);
    }
    if ((status.st_mode & S_IWOTH) != 0) {
        return "writable by others";
    }
    return {};
}

// Opens a file of the folder without following a link, but a link to a file
// in the same folder; without waiting on a FIFO.
int openInFolder(int folder, const std::string& name, std::string& problem) {
    // O_NOFOLLOW makes opening a symbolic link fail with ELOOP, which is handled below. O_NONBLOCK
    // lets a FIFO open at once instead of waiting for a writer, so readPolicyFile can refuse it as
    // not a regular file.
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = openat(folder, name.c_str(), flags);
    // Success, or any failure other than ELOOP, is final; problem is emptied on success.
    if (fd >= 0 || errno != ELOOP) {
        problem = fd >= 0 ? "" : std::strerror(errno);
        return fd;
    }
    char target[256];
    const ssize_t length = readlinkat(folder, name.c_str(), target, sizeof target);
    // readlinkat adds no NUL and truncates without saying so, so a target filling the whole buffer
    // is refused as possibly cut short. Any '/' refuses the target, which covers both absolute
    // targets and "../x.conf".
    if (length <= 0 || length == sizeof target ||
        std::string_view(target, static_cast<std::size_t>(length)).find('/') !=
            std::string_view::npos) {
        problem = "a link out of the folder";
        return -1;
    }
    // The target is opened with the same flags, so a target that is itself a link fails with
    // ELOOP: one link is followed, never a chain.
    const int linked =
        openat(folder, std::string(target, static_cast<std::size_t>(length)).c_str(), flags);
    problem = linked >= 0 ? "" : errno == ELOOP ? "a link to a link" : std::strerror(errno);
    return linked;
}

// The file's text, or a problem.
std::string readPolicyFile(int fd, uid_t trustedOwner, std::string& problem) {
    struct stat status {};
    // fstat on the open descriptor checks the very file read below, not whatever the name points
    // to by then.
    if (fstat(fd, &status) != 0) {
        problem = std::strerror(errno);
        return {};
    }
    if (!S_ISREG(status.st_mode)) {
        problem = "not a regular file";
        return {};
    }
    if (problem = ownerProblem(status, trustedOwner); !problem.empty()) {
        return {};
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        // Reads 64 KiB pieces until read returns 0, retrying a read interrupted by a signal.
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            problem = std::strerror(errno);
            return {};
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        // Checked after each piece, so reading stops soon after the limit instead of loading a
        // larger file whole. A file of exactly maxFileSize bytes is accepted.
        if (text.size() > maxFileSize) {
            problem = "larger than " + std::string(maxFileSizeText);
            return {};
        }
    }
    if (!isValidUtf8(text)) {
        // The text is still returned, but the caller uses it only when problem is empty.
        problem = "not UTF-8";
    }
    return text;
}

} // namespace

Policies readPolicyFolder(const std::string& folder, uid_t trustedOwner) {
    Policies policies;
    // O_DIRECTORY makes a path that is not a folder fail. Only ENOENT, a folder that is not there,
    // passes without a reason.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            policies.ignored.push_back({folder, std::strerror(errno)});
        }
        return policies;
    }
    // On success, fdopendir takes over fd, and closedir later closes it. On failure, fd is still
    // this function's to close.
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        policies.ignored.push_back({folder, std::strerror(errno)});
        close(fd);
        return policies;
    }
    struct stat status {};
    if (fstat(fd, &status) == 0) {
        // A folder that fails the owner rule yields only its own reason, and none of its files is
        // read.
        if (const std::string problem = ownerProblem(status, trustedOwner); !problem.empty()) {
            policies.ignored.push_back({folder, problem});
            closedir(dir);
            return policies;
        }
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        // Hidden names, including ".conf" alone, are skipped, and so are names not ending in
        // ".conf", none with a reason.
        if (name.size() > 5 && name.ends_with(".conf") && name.front() != '.') {
            names.emplace_back(name);
        }
    }
    // readdir's order is unspecified, so the names are sorted. This byte order puts "10-base.conf"
    // before "20-site.conf", but also "9-x.conf" after both, since '9' sorts after '1'.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string path = folder;
        // The path only names the file in sources and reasons; the file itself is opened relative
        // to fd, the folder already checked.
        path.append("/").append(name);
        std::string problem;
        // Closed at the end of each iteration. On a failed open, problem already says why.
        const Descriptor file(openInFolder(fd, name, problem));
        std::string text;
        if (file.fd >= 0) {
            text = readPolicyFile(file.fd, trustedOwner, problem);
        }
        if (problem.empty()) {
            addPolicyKeyFile(text, path, policies);
        } else {
            policies.ignored.push_back({path, problem});
        }
    }
    closedir(dir); // closes fd too
    return policies;
}

} // namespace settings
