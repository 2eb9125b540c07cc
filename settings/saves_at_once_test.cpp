// Several programs saving at once, whatever another program put at the lock
// path: each round they all read the file, then save together, each expecting
// the version it read. At most one may succeed, so the saves that succeed form
// a chain, each replacing what the one before wrote; the others are told that
// the file changed or that another save is busy, never a bare system error.
// The programs saving are this test program itself, started again with
// --save-on-cue; on every system.
#include "settings/settings.h"
#include "settings/test_dir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using settings::test::record;

// A saving program's side: at 'r' it reads the file and answers "ready"; at
// 'g' it saves `name` and the round, expecting what it read, and answers
// "saved", "changed", "busy" or the failure's message. Ends at end of input.
int saveOnCue(std::FILE* cues, std::FILE* answers, const std::string& path,
              const std::string& name) {
    for (int round = 0; std::fgetc(cues) == 'r'; ++round) {
        const settings::FileVersion seen = settings::readSettings(path).found;
        std::fputs("ready\n", answers);
        std::fflush(answers);
        if (std::fgetc(cues) != 'g') {
            return 1;
        }
        std::string answer = "saved";
        try {
            settings::writeSettings(path, record(name + " " + std::to_string(round)), seen);
        } catch (const settings::FileChanged&) {
            answer = "changed";
        } catch (const settings::SaveBusy&) {
            answer = "busy";
        } catch (const settings::WriteError& e) {
            answer = e.what();
        }
        std::fprintf(answers, "%s\n", answer.c_str());
        std::fflush(answers);
    }
    return 0;
}

// Another program saving on cue, started at once; it ends when this goes.
class Saver {
  public:
#ifdef _WIN32
    Saver(const std::string& path, const std::string& name) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE cueRead = nullptr;
        HANDLE answerWrite = nullptr;
        CreatePipe(&cueRead, &cues_, &inherited, 0);
        CreatePipe(&answers_, &answerWrite, &inherited, 0);
        SetHandleInformation(cues_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(answers_, HANDLE_FLAG_INHERIT, 0);
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring line = L"\"" + std::wstring(self) + L"\" --save-on-cue \"" +
                            fs::path(path).wstring() + L"\" \"" + fs::path(name).wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = cueRead;
        startup.hStdOutput = answerWrite;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION info{};
        if (CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                           &info)) {
            CloseHandle(info.hThread);
            process_ = info.hProcess;
        }
        CloseHandle(cueRead);
        CloseHandle(answerWrite);
    }
    ~Saver() {
        CloseHandle(cues_);
        if (process_ != nullptr) {
            WaitForSingleObject(process_, INFINITE);
            CloseHandle(process_);
        }
        CloseHandle(answers_);
    }
    void cue(char c) {
        DWORD written = 0;
        WriteFile(cues_, &c, 1, &written, nullptr);
    }
    // The next line it answers, or "(ended)".
    std::string answer() {
        std::string line;
        char c = 0;
        DWORD got = 0;
        while (ReadFile(answers_, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
            if (c != '\r') {
                line += c;
            }
        }
        return got == 1 ? line : "(ended)";
    }

  private:
    HANDLE process_ = nullptr;
    HANDLE cues_ = nullptr;
    HANDLE answers_ = nullptr;
#else
    Saver(const std::string& path, const std::string& name) {
        int cues[2] = {-1, -1};
        int answers[2] = {-1, -1};
        if (::pipe(cues) != 0 || ::pipe(answers) != 0) {
            return;
        }
        std::fflush(nullptr); // nothing buffered here is written twice
        pid_ = ::fork();
        if (pid_ == 0) {
            // Its cues and answers on its standard input and output, and no
            // other saver's pipes, whose ends would then never close.
            ::dup2(cues[0], 0);
            ::dup2(answers[1], 1);
            ::close_range(3, ~0U, 0);
            ::_exit(saveOnCue(stdin, stdout, path, name));
        }
        ::close(cues[0]);
        ::close(answers[1]);
        cues_ = cues[1];
        answers_ = ::fdopen(answers[0], "r");
    }
    ~Saver() {
        ::close(cues_);
        if (pid_ > 0) {
            ::waitpid(pid_, nullptr, 0);
        }
        if (answers_ != nullptr) {
            std::fclose(answers_);
        }
    }
    void cue(char c) {
        (void)!::write(cues_, &c, 1);
    }
    std::string answer() {
        std::string line;
        for (int c = std::fgetc(answers_); c != '\n'; c = std::fgetc(answers_)) {
            if (c == EOF) {
                return "(ended)";
            }
            line += static_cast<char>(c);
        }
        return line;
    }

  private:
    pid_t pid_ = -1;
    int cues_ = -1;
    std::FILE* answers_ = nullptr;
#endif
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;
};

// What another program may put at the lock path instead of a lock file.
struct LockPathCase {
    const char* name;
    void (*make)(const fs::path& lock);
};
void PrintTo(const LockPathCase& c, std::ostream* os) {
    *os << c.name;
}

class SavesAtOnce : public testing::TestWithParam<LockPathCase> {
  protected:
    void SetUp() override {
        dir = settings::test::makeTempDir();
        // Nothing here reads them, nor may the saving programs.
#ifdef _WIN32
        SetEnvironmentVariableW(L"APPDATA", dir.wstring().c_str());
        SetEnvironmentVariableW(L"LOCALAPPDATA", dir.wstring().c_str());
#else
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", dir.c_str(), 1);
        ::setenv("HOME", dir.c_str(), 1);
        ::setenv("LC_ALL", "C", 1);
#endif
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dir;
};

TEST_P(SavesAtOnce, OfOneVersionOnlyOneSucceeds) {
    constexpr int savers = 4;
#ifdef _WIN32
    constexpr int rounds = 100; // each save is slower under Wine
#else
    constexpr int rounds = 200;
#endif
    const fs::path file = dir / "tarvelin.dat";
    const fs::path lock = dir / ".tarvelin.dat.lock";
    const std::string path = file.string();
    settings::writeSettings(path, record("first"));
    std::string last = settings::formatSettings(record("first"));

    std::vector<std::unique_ptr<Saver>> programs;
    for (int k = 0; k < savers; ++k) {
        programs.push_back(std::make_unique<Saver>(path, "saver " + std::to_string(k)));
    }
    for (int round = 0; round < rounds; ++round) {
        for (const auto& p : programs) {
            p->cue('r');
        }
        for (const auto& p : programs) {
            ASSERT_EQ(p->answer(), "ready") << "round " << round;
        }
        std::error_code ec; // a read-only file is removed only once writable
        fs::permissions(lock, fs::perms::owner_write, fs::perm_options::add, ec);
        fs::remove_all(lock);
        GetParam().make(lock);
        if (IsSkipped()) {
            return;
        }
        for (const auto& p : programs) {
            p->cue('g');
        }
        int saved = 0;
        for (int k = 0; k < savers; ++k) {
            const std::string answer = programs[k]->answer();
            if (answer == "saved") {
                ++saved;
                last = settings::formatSettings(
                    record("saver " + std::to_string(k) + " " + std::to_string(round)));
            } else if (answer != "changed" && answer != "busy") {
                ADD_FAILURE() << "round " << round << ", saver " << k << ": " << answer;
            }
        }
        ASSERT_LE(saved, 1) << "round " << round << ": saves of the same version both succeeded";
        ASSERT_EQ(settings::test::readBytes(file), last) << "round " << round;
    }
}

const LockPathCase lockPathCases[] = {
#ifdef _WIN32
    {"ReadOnlyFile",
     [](const fs::path& lock) {
         settings::test::writeBytes(lock, "");
         SetFileAttributesW(lock.wstring().c_str(), FILE_ATTRIBUTE_READONLY);
     }},
#else
    {"Link",
     [](const fs::path& lock) { fs::create_symlink(lock.parent_path() / "elsewhere", lock); }},
    {"Fifo", [](const fs::path& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
    {"AnotherUsersFile",
     [](const fs::path& lock) {
         if (::geteuid() != 0) {
             GTEST_SKIP() << "only root can give a file away";
         }
         settings::test::writeBytes(lock, "");
         ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
     }},
#endif
    {"EmptyFolder", [](const fs::path& lock) { fs::create_directory(lock); }},
    {"FolderWithFiles",
     [](const fs::path& lock) { settings::test::writeBytes(lock / "notes", "kept"); }},
};

INSTANTIATE_TEST_SUITE_P(Table, SavesAtOnce, testing::ValuesIn(lockPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--save-on-cue") == 0) {
        return saveOnCue(stdin, stdout, argv[2], argv[3]);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
