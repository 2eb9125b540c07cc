// Saves killed at random moments, and saves of two running programs at once:
// the settings file is always one of the versions saved, whole, and the
// temporary files of killed saves do not pile up. On every system: the
// program saving is this test program itself, started again with
// --save-loop, and killed the way each system kills.
#include "settings/settings.h"
#include "settings/test_dir.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <thread>
#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// Saves the two versions in turn, `saves` times or for ever (negative);
// after the first, makes `started` beside the file. The exit status is 1
// after the first save that fails.
int saveInALoop(const std::string& path, int saves) {
    for (int i = 0; saves < 0 || i < saves; ++i) {
        try {
            settings::writeSettings(path, version(i % 2 == 0 ? 'b' : 'a'));
        } catch (const settings::WriteError&) {
            return 1;
        }
        if (i == 0) {
            settings::test::writeBytes(fs::path(path).parent_path() / "started", "");
        }
    }
    return 0;
}

// Another program saving to `path`, started at once.
class SavingProgram {
  public:
#ifdef _WIN32
    SavingProgram(const std::string& path, int saves) {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring line = L"\"" + std::wstring(self) + L"\" --save-loop \"" +
                            fs::path(path).wstring() + L"\" " + std::to_wstring(saves);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &info)) {
            CloseHandle(info.hThread);
            process_ = info.hProcess;
        }
    }
    ~SavingProgram() {
        if (process_ != nullptr) {
            CloseHandle(process_);
        }
    }
    bool running() const {
        return process_ != nullptr;
    }
    // Kills it at once; whether it was still running then.
    bool kill() {
        const bool alive = WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
        TerminateProcess(process_, killedStatus);
        WaitForSingleObject(process_, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(process_, &status);
        return alive && status == killedStatus;
    }
    // Waits for its end; whether every save succeeded.
    bool succeeded() {
        WaitForSingleObject(process_, INFINITE);
        DWORD status = 1;
        GetExitCodeProcess(process_, &status);
        return status == 0;
    }

  private:
    static constexpr UINT killedStatus = 137;
    HANDLE process_ = nullptr;
#else
    SavingProgram(const std::string& path, int saves) : pid_(::fork()) {
        if (pid_ == 0) {
            ::_exit(saveInALoop(path, saves));
        }
    }
    bool running() const {
        return pid_ > 0;
    }
    bool kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return WIFSIGNALED(status);
    }
    bool succeeded() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

  private:
    pid_t pid_;
#endif
};

class KilledSaves : public testing::Test {
  protected:
    void SetUp() override {
        dir = settings::test::makeTempDir();
        path = (dir / "tarvelin.dat").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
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

    // Waits until the program has saved once, at most ten seconds.
    bool startedSaving() const {
        for (int i = 0; i < 1000 && !fs::exists(dir / "started"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return fs::exists(dir / "started");
    }

    fs::path dir;
    std::string path;
    const std::string a = settings::formatSettings(version('a'));
    const std::string b = settings::formatSettings(version('b'));
};

TEST_F(KilledSaves, LeaveAWholeFileAndAtMostTheirOwnTemporary) {
#ifdef _WIN32
    // Every start of a program under Wine costs a good part of a second, so
    // each kill comes only after the program has begun saving.
    constexpr int kills = 25;
    constexpr bool afterTheFirstSave = true;
    std::uniform_int_distribution<int> moment(0, 40000); // microseconds
#else
    constexpr int kills = 200;
    constexpr bool afterTheFirstSave = false;
    std::uniform_int_distribution<int> moment(0, 4000);
#endif
    settings::writeSettings(path, version('a'));
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    int interrupted = 0; // kills that left the temporary of their save
    for (int kill = 0; kill < kills; ++kill) {
        fs::remove(dir / "started");
        SavingProgram program(path, -1);
        ASSERT_TRUE(program.running()) << std::strerror(errno);
        if (afterTheFirstSave) {
            ASSERT_TRUE(startedSaving()) << "kill " << kill;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ASSERT_TRUE(program.kill()) << "a save failed before the kill " << kill;

        const std::string bytes = settings::test::readBytes(path);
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
    SavingProgram program(path, 60);
    ASSERT_TRUE(program.running()) << std::strerror(errno);
    ASSERT_TRUE(startedSaving());
    int failures = 0;
    for (int i = 0; i < 60; ++i) {
        try {
            settings::writeSettings(path, version(i % 2 == 0 ? 'a' : 'b'));
        } catch (const settings::WriteError& e) {
            ++failures;
            ADD_FAILURE() << e.what();
        }
#ifndef _WIN32
        // (On Windows a reader without delete sharing would hold up the
        // other program's move.)
        const std::string bytes = settings::test::readBytes(path);
        ASSERT_TRUE(bytes == a || bytes == b);
#endif
    }
    EXPECT_TRUE(program.succeeded()) << "a save of the other failed";
    EXPECT_EQ(failures, 0);
    const std::string bytes = settings::test::readBytes(path);
    EXPECT_TRUE(bytes == a || bytes == b);
    EXPECT_EQ(temporaries(), 0);
}

// A program stopped in the middle of a save keeps its lock; the next save
// says so, and what the user can do, instead of waiting for it, and the file
// stays as it was.
TEST_F(KilledSaves, ASaveStoppedHalfwayMakesTheNextFailNotHang) {
    settings::writeSettings(path, version('a'));
    const settings::test::HeldLock held(dir / ".tarvelin.dat.lock");
    ASSERT_TRUE(held.held());
    try {
        settings::writeSettings(path, version('b'), std::nullopt, std::chrono::milliseconds(200));
        ADD_FAILURE() << "saved while another save held the lock";
    } catch (const settings::SaveBusy& e) {
        EXPECT_EQ(e.path, path);
    }
    EXPECT_EQ(settings::test::readBytes(path), a);
    EXPECT_EQ(temporaries(), 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--save-loop") == 0) {
        return saveInALoop(argv[2], std::atoi(argv[3]));
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
