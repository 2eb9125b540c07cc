// Saves that take nothing that is not theirs: only their own temporary files
// are removed, and a file changed since it was read is not replaced unasked.
// On every system.
#include "settings/settings.h"
#include "settings/test_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>
#ifndef _WIN32
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

using settings::FileVersion;
using settings::test::namesIn;
using settings::test::readBytes;
using settings::test::record;
using settings::test::writeBytes;

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

class Saves : public testing::Test {
  protected:
    void SetUp() override {
        dir = settings::test::makeTempDir();
        file = dir / "tarvelin.dat";
        path = utf8(file);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // What a dialog would remember when it opens.
    FileVersion read() const { return settings::readSettings(path).found; }

    fs::path dir;
    fs::path file;
    std::string path;
};

// ---- temporary files ----------------------------------------------------------

TEST_F(Saves, RemoveOnlyTheirOwnTemporaryFiles) {
    // Only ".tarvelin.dat.tmp-" and six letters or digits is a save's.
    const std::vector<std::string> kept = {
        ".tarvelin.dat.backup",       ".tarvelin.dat.old123",      "tarvelin.dat.bak",
        ".tarvelin.dat.tmp-12345",    ".tarvelin.dat.tmp-1234567", ".tarvelin.dat.tmp-ab_12c",
        ".tarvelin.dat.tmp-abc12c.x", ".tarvelin.dat.4242.0.tmp",  ".tarvelin.dat.aB3xY9",
        ".other.dat.tmp-aB3xY9",      "tarvelin.dat.tmp-aB3xY9",
    };
    for (const std::string& name : kept) {
        writeBytes(dir / name, name);
    }
    writeBytes(dir / ".tarvelin.dat.tmp-aB3xY9", "half a fi");
    writeBytes(dir / ".tarvelin.dat.tmp-000000", "half a fi");
    settings::writeSettings(path, record("hello"));

    std::vector<std::string> expected = kept;
    expected.push_back("tarvelin.dat");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir), expected);
    for (const std::string& name : kept) {
        EXPECT_EQ(readBytes(dir / name), name);
    }
}

// A temporary file that its writer still holds is not a leftover, whatever
// the save that cleans up may think.
TEST_F(Saves, LeaveATemporaryFileThatIsStillBeingWritten) {
    const settings::test::HeldLock writing(dir / ".tarvelin.dat.tmp-wr1t1n");
    ASSERT_TRUE(writing.held());
    writeBytes(dir / ".tarvelin.dat.tmp-k1LLed", "half a fi");
    settings::writeSettings(path, record("hello"));
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{".tarvelin.dat.tmp-wr1t1n", "tarvelin.dat"}));
}

// ---- a file changed since it was read -------------------------------------------

struct ChangeCase {
    const char* name;
    const char* before; // nullptr: no file when the dialog reads
    const char* after;  // nullptr: no file when the dialog saves
    bool changed;
};
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveAfterRead : public Saves, public testing::WithParamInterface<ChangeCase> {};

TEST_P(SaveAfterRead, ReplacesOnlyTheVersionItRead) {
    const ChangeCase& c = GetParam();
    const auto put = [&](const char* bytes) {
        if (bytes != nullptr) {
            writeBytes(file, bytes);
        } else {
            fs::remove(file);
        }
    };
    put(c.before);
    const FileVersion seen = read();
    put(c.after);
    const std::string mine = settings::formatSettings(record("mine"));
    if (!c.changed) {
        settings::writeSettings(path, record("mine"), seen);
        EXPECT_EQ(readBytes(file), mine);
        return;
    }
    std::optional<FileVersion> found;
    try {
        settings::writeSettings(path, record("mine"), seen);
    } catch (const settings::FileChanged& e) {
        found = e.found;
        EXPECT_EQ(e.path, path);
    }
    ASSERT_TRUE(found) << "replaced a file changed since it was read";
    EXPECT_EQ(fs::exists(file), c.after != nullptr);
    if (c.after != nullptr) {
        EXPECT_EQ(readBytes(file), c.after);
    }
    EXPECT_EQ(namesIn(dir), (c.after != nullptr ? std::vector<std::string>{"tarvelin.dat"}
                                                : std::vector<std::string>{}));
    // Told to replace what is there now, the save does.
    settings::writeSettings(path, record("mine"), found);
    EXPECT_EQ(readBytes(file), mine);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaveAfterRead,
    testing::Values(ChangeCase{"Untouched", "\"old\"\r\n", "\"old\"\r\n", false},
                    ChangeCase{"StillAbsent", nullptr, nullptr, false},
                    ChangeCase{"RewrittenTheSame", "\"old\"\r\n", "\"old\"\r\n", false},
                    ChangeCase{"SavedElsewhere", "\"old\"\r\n", "\"theirs\"\r\n", true},
                    ChangeCase{"PasswordSetElsewhere", "\"old\"\r\n#FALSE#\r\n",
                               "\"old\"\r\n\"true\"\r\n", true},
                    ChangeCase{"MadeElsewhere", nullptr, "\"theirs\"\r\n", true},
                    ChangeCase{"RemovedElsewhere", "\"old\"\r\n", nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A file over the size limit is not read; a save replaces it only when told
// that this is the file it may replace.
TEST_F(Saves, AFileOverTheLimitIsUnreadAndKeptUntilConfirmed) {
    const std::string big(settings::maxFileSize + 1, 'x');
    writeBytes(file, big);
    const FileVersion seen = read();
    EXPECT_EQ(seen.state, FileVersion::State::Unread);
    EXPECT_LT(seen.seen.size(), 1000U) << "what was not read is not kept";
    writeBytes(file, big + "y");
    EXPECT_THROW(settings::writeSettings(path, record("mine"), seen), settings::FileChanged);
    EXPECT_EQ(fs::file_size(file), big.size() + 1);
    settings::writeSettings(path, record("mine"), read());
    EXPECT_EQ(readBytes(file), settings::formatSettings(record("mine")));
}

TEST_F(Saves, AFolderAtThePathIsUnread) {
    fs::create_directories(file / "inside");
    EXPECT_EQ(read().state, FileVersion::State::Unread);
    EXPECT_EQ(FileVersion{}.state, FileVersion::State::Absent);
    fs::remove_all(file);
    EXPECT_EQ(read(), FileVersion{});
}

// ---- what the lock path may hold -------------------------------------------------

#ifndef _WIN32
// Whatever is at the lock path, a save neither follows nor writes through
// it, and never waits on it. A path the program may replace (its own name)
// becomes a lock file of the user's, so the save can clean up after killed
// saves; a folder with files in it stays, and the save goes ahead under the
// lock of the settings folder alone.
struct LockPathCase {
    const char* name;
    void (*make)(const fs::path& lock, const fs::path& victim);
    bool replaced;
};
void PrintTo(const LockPathCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveLockPath : public Saves, public testing::WithParamInterface<LockPathCase> {};

TEST_P(SaveLockPath, IsNeverFollowedAndReplacedWherePossible) {
    const LockPathCase& c = GetParam();
    const fs::path lock = dir / ".tarvelin.dat.lock";
    const fs::path elsewhere = settings::test::makeTempDir();
    const fs::path victim = elsewhere / "victim";
    writeBytes(victim, "the victim's");
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    c.make(lock, victim);
    if (IsSkipped()) {
        return;
    }
    writeBytes(dir / ".tarvelin.dat.tmp-k1LLed", "half a fi");

    settings::writeSettings(path, record("mine"));

    EXPECT_EQ(readBytes(file), settings::formatSettings(record("mine")));
    EXPECT_EQ(readBytes(victim), "the victim's");
    EXPECT_EQ(fs::status(victim).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(namesIn(elsewhere), std::vector<std::string>{"victim"});
    struct stat st {};
    ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
    if (c.replaced) {
        EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_uid == ::geteuid());
        EXPECT_EQ(st.st_mode & 07777U, 0600U);
        EXPECT_EQ(namesIn(dir), std::vector<std::string>{"tarvelin.dat"}) << "cleaned up";
    } else {
        EXPECT_TRUE(S_ISDIR(st.st_mode));
    }
    fs::remove_all(elsewhere);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaveLockPath,
    testing::Values(
        LockPathCase{
            "LinkToAFile",
            [](const fs::path& lock, const fs::path& victim) { fs::create_symlink(victim, lock); },
            true},
        LockPathCase{"LinkToNothing",
                     [](const fs::path& lock, const fs::path& victim) {
                         fs::create_symlink(victim.parent_path() / "made", lock);
                     },
                     true},
        LockPathCase{"LinkToAFolder",
                     [](const fs::path& lock, const fs::path& victim) {
                         fs::create_directory_symlink(victim.parent_path(), lock);
                     },
                     true},
        LockPathCase{"EmptyFolder",
                     [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); },
                     true},
        LockPathCase{"Fifo",
                     [](const fs::path& lock, const fs::path&) {
                         ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
                     },
                     true},
        LockPathCase{"Socket",
                     [](const fs::path& lock, const fs::path&) {
                         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                         sockaddr_un address{};
                         address.sun_family = AF_UNIX;
                         ASSERT_LT(lock.string().size(), sizeof address.sun_path);
                         std::strcpy(address.sun_path, lock.c_str());
                         ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address),
                                          sizeof address),
                                   0);
                         ::close(fd);
                     },
                     true},
        LockPathCase{"AnotherUsersFile",
                     [](const fs::path& lock, const fs::path&) {
                         if (::geteuid() != 0) {
                             GTEST_SKIP() << "only root can give a file away";
                         }
                         writeBytes(lock, "");
                         ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
                         ::chmod(lock.c_str(), 0666);
                     },
                     true},
        LockPathCase{
            "FolderWithFiles",
            [](const fs::path& lock, const fs::path&) { writeBytes(lock / "notes", "kept"); },
            false}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

} // namespace
