// Saves killed at random moments, and saves of two running programs at once:
// the settings file is always one of the versions saved, whole, and the
// temporary files of killed saves do not pile up.
#include "settings/settings.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Large enough that a kill often lands in the middle of writing it.
settings::Settings version(char mark) {
    settings::Settings s;
    s.message = std::string(std::size_t{64} * 1024, mark);
    s.titleBar = std::string(1, mark);
    s.fontName = "Arial";
    s.fontSize = 12;
    s.passFlag = settings::passwordSet;
    s.password = "a salted hash";
    s.interval = "10";
    return s;
}

class KilledSaves : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarvelin-kill-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir = pattern;
        path = (dir / "tarvelin.dat").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string fileBytes() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Temporary files of saves beside the settings file.
    int temporaries() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            count += name.starts_with(".tarvelin.dat.") && name != ".tarvelin.dat.lock" ? 1 : 0;
        }
        return count;
    }

    // A child that saves the two versions in turn, `saves` times or until it
    // is killed; it exits with status 1 at the first save that fails.
    pid_t saveInAChild(int saves) const {
        const pid_t child = ::fork();
        if (child == 0) {
            for (int i = 0; saves < 0 || i < saves; ++i) {
                try {
                    settings::writeSettings(path, version(i % 2 == 0 ? 'b' : 'a'));
                } catch (const settings::WriteError&) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
        return child;
    }

    fs::path dir;
    std::string path;
    const std::string a = settings::formatSettings(version('a'));
    const std::string b = settings::formatSettings(version('b'));
};

TEST_F(KilledSaves, LeaveAWholeFileAndAtMostTheirOwnTemporary) {
    settings::writeSettings(path, version('a'));
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, 4000); // microseconds

    int interrupted = 0; // kills that left the temporary of their save
    for (int kill = 0; kill < 200; ++kill) {
        const pid_t child = saveInAChild(-1);
        ASSERT_GT(child, 0) << std::strerror(errno);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "a save failed before the kill " << kill;

        const std::string bytes = fileBytes();
        ASSERT_TRUE(bytes == a || bytes == b)
            << "kill " << kill << ": " << bytes.size() << " bytes";
        const int left = temporaries();
        ASSERT_LE(left, 1) << "after kill " << kill;
        interrupted += left;
    }
    RecordProperty("interrupted", interrupted);

    settings::writeSettings(path, version('a'));
    EXPECT_EQ(temporaries(), 0) << "the next save removes what the last kill left";
}

// Neither program takes the other's temporary file for a leftover.
TEST_F(KilledSaves, TwoProgramsSavingAtOnceBothSucceed) {
    settings::writeSettings(path, version('a'));
    const pid_t child = saveInAChild(60);
    ASSERT_GT(child, 0) << std::strerror(errno);
    int failures = 0;
    for (int i = 0; i < 60; ++i) {
        try {
            settings::writeSettings(path, version(i % 2 == 0 ? 'a' : 'b'));
        } catch (const settings::WriteError& e) {
            ++failures;
            ADD_FAILURE() << e.what();
        }
        const std::string bytes = fileBytes();
        ASSERT_TRUE(bytes == a || bytes == b);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save of the other failed";
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(temporaries(), 0);
}

// A program stopped in the middle of a save keeps its lock; the next save
// says so instead of waiting for it, and the file stays as it was.
TEST_F(KilledSaves, ASaveStoppedHalfwayMakesTheNextFailNotHang) {
    settings::writeSettings(path, version('a'));
    const int held = ::open((dir / ".tarvelin.dat.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0) << std::strerror(errno);
    ASSERT_EQ(::flock(held, LOCK_EX), 0) << std::strerror(errno);
    try {
        settings::writeSettings(path, version('b'));
        ADD_FAILURE() << "saved while another save held the lock";
    } catch (const settings::WriteError& e) {
        EXPECT_NE(std::string(e.what()).find("try again"), std::string::npos) << e.what();
    }
    ::close(held);
    EXPECT_EQ(fileBytes(), a);
    EXPECT_EQ(temporaries(), 0);
}

} // namespace
