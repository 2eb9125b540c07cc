// The settings file's places and disk access on Windows (file_windows.cpp),
// on real files in a temporary folder that %APPDATA%, %LOCALAPPDATA% and
// %ProgramData% point into.
#include "settings/settings.h"
#include "settings/test_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

namespace fs = std::filesystem;

using settings::test::namesIn;
using settings::test::readBytes;
using settings::test::writeBytes;

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

settings::Settings record() {
    settings::Settings s;
    s.message = "Caf\xC3\xA9";
    s.titleBar = "Tarvelin";
    s.fontName = "Arial";
    s.fontSize = 12;
    s.interval = "5";
    return s;
}

class WindowsFiles : public testing::Test {
  protected:
    void SetUp() override {
        dir = settings::test::makeTempDir();
        SetEnvironmentVariableW(L"APPDATA", (dir / "Roaming").wstring().c_str());
        SetEnvironmentVariableW(L"LOCALAPPDATA", (dir / "Local").wstring().c_str());
        SetEnvironmentVariableW(L"ProgramData", (dir / "ProgramData").wstring().c_str());
        wchar_t windows[MAX_PATH] = {};
        GetWindowsDirectoryW(windows, MAX_PATH);
        windowsDir = windows;
    }
    void TearDown() override {
        if (madeInWindowsDir) {
            fs::remove(windowsDir / "tarvelin.dat");
        }
        fs::remove_all(dir);
    }

    fs::path appDataFile() const { return dir / "Roaming" / "Tarvelin" / "tarvelin.dat"; }
    fs::path virtualStoreFile() const {
        return dir / "Local" / "VirtualStore" / windowsDir.relative_path() / "tarvelin.dat";
    }
    fs::path programDataFile() const { return dir / "ProgramData" / "Tarvelin" / "tarvelin.dat"; }
    // Only a file of this test's own: another one there is left alone.
    void makeWindowsDirFile() {
        if (fs::exists(windowsDir / "tarvelin.dat")) {
            GTEST_SKIP() << "the Windows directory already holds a settings file";
        }
        writeBytes(windowsDir / "tarvelin.dat", "windows");
        madeInWindowsDir = true;
    }

    // The settings file holding "old", opened by a reader that does not share
    // deletion, as indexers and virus scanners do.
    HANDLE oldFileReader() const {
        writeBytes(appDataFile(), "old");
        return CreateFileW(appDataFile().wstring().c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    fs::path dir;
    fs::path windowsDir;
    bool madeInWindowsDir = false;
};

// The places in the order they are read, from the last: each one that holds a
// file is read in place of those after it, and a folder there does not count.
TEST_F(WindowsFiles, ReadsAppDataThenTheVirtualStoreThenProgramDataThenTheWindowsDirectory) {
    makeWindowsDirFile();
    EXPECT_EQ(settings::settingsPaths().readFrom(), utf8(windowsDir / "tarvelin.dat"));
    fs::path reads = windowsDir / "tarvelin.dat";
    for (const fs::path& place : {programDataFile(), virtualStoreFile(), appDataFile()}) {
        SCOPED_TRACE(utf8(place));
        fs::create_directories(place);
        EXPECT_EQ(settings::settingsPaths().readFrom(), utf8(reads));
        fs::remove(place);
        writeBytes(place, utf8(place.parent_path().filename()));
        EXPECT_EQ(settings::settingsPaths().readFrom(), utf8(place));
        reads = place;
    }
}

// Saves always go to the user's own folder, which is read once it has a file;
// the greeting for every user stays as it is.
TEST_F(WindowsFiles, SavesToTheUsersOwnFileAndLeavesProgramDataAlone) {
    settings::Settings everyone;
    everyone.message = "Welcome, all";
    const std::string everyones = settings::formatSettings(everyone);
    writeBytes(programDataFile(), everyones);
    const settings::Paths paths = settings::settingsPaths();
    EXPECT_EQ(settings::readSettings(paths.readFrom()).settings.message, "Welcome, all");
    EXPECT_EQ(paths.saveTo(), utf8(appDataFile()));
    settings::writeSettings(paths.saveTo(), record());
    EXPECT_EQ(paths.readFrom(), utf8(appDataFile()));
    EXPECT_EQ(readBytes(appDataFile()), settings::formatSettings(record()));
    EXPECT_EQ(readBytes(programDataFile()), everyones);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(programDataFile().parent_path())) {
        names.push_back(utf8(entry.path().filename()));
    }
    EXPECT_EQ(names, std::vector<std::string>{"tarvelin.dat"});
}

TEST_F(WindowsFiles, WithNoFileTheSettingsAreTheUsersOwn) {
    if (fs::exists(windowsDir / "tarvelin.dat")) {
        GTEST_SKIP() << "the Windows directory already holds a settings file";
    }
    const settings::Paths paths = settings::settingsPaths();
    EXPECT_EQ(paths.readFrom(), utf8(appDataFile()));
    EXPECT_EQ(paths.saveTo(), utf8(appDataFile()));
}

TEST_F(WindowsFiles, ReadsFilesThatAreNotUtf8InTheAnsiCodePage) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "the cases are written for code page 1252";
    }
    writeBytes(appDataFile(), "\"Caf\xE9\"\r\n\"\x80\"\r\n");
    settings::SettingsRead read = settings::readSettings(utf8(appDataFile()));
    EXPECT_EQ(read.settings.message, "Caf\xC3\xA9");
    EXPECT_EQ(read.settings.titleBar, "\xE2\x82\xAC");
    // UTF-8 (after a BOM too) is taken as it is.
    writeBytes(appDataFile(), "\xEF\xBB\xBF\"Caf\xC3\xA9\"\r\n");
    read = settings::readSettings(utf8(appDataFile()));
    EXPECT_EQ(read.settings.message, "Caf\xC3\xA9");
}

TEST_F(WindowsFiles, WritesIntoANewFolderAndReplacesTheOldFile) {
    const std::string path = utf8(appDataFile());
    settings::writeSettings(path, record());
    writeBytes(appDataFile(), "old");
    settings::writeSettings(path, record());
    EXPECT_EQ(readBytes(appDataFile()), settings::formatSettings(record()));
    EXPECT_EQ(namesIn(appDataFile().parent_path()), std::vector<std::string>{"tarvelin.dat"});
}

// What the lock path may hold instead of the lock file; a save replaces it
// with its own and then removes what a killed save left.
struct LockPathCase {
    const char* name;
    void (*make)(const fs::path& lock);
};
void PrintTo(const LockPathCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowsLockPath : public WindowsFiles, public testing::WithParamInterface<LockPathCase> {};

TEST_P(WindowsLockPath, IsReplacedAndTheSaveCleansUp) {
    const fs::path folder = appDataFile().parent_path();
    GetParam().make(folder / ".tarvelin.dat.lock");
    writeBytes(folder / ".tarvelin.dat.tmp-k1LLed", "half a fi");
    settings::writeSettings(utf8(appDataFile()), record());
    EXPECT_EQ(readBytes(appDataFile()), settings::formatSettings(record()));
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"tarvelin.dat"});
    EXPECT_TRUE(fs::is_regular_file(folder / ".tarvelin.dat.lock"));
    // (Wine run by root opens a read-only file for writing and keeps it.)
    SetFileAttributesW((folder / ".tarvelin.dat.lock").wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowsLockPath,
    testing::Values(
        LockPathCase{"Missing",
                     [](const fs::path& lock) { fs::create_directories(lock.parent_path()); }},
        LockPathCase{"EmptyFolder", [](const fs::path& lock) { fs::create_directories(lock); }},
        LockPathCase{"ReadOnlyFile",
                     [](const fs::path& lock) {
                         writeBytes(lock, "");
                         SetFileAttributesW(lock.wstring().c_str(), FILE_ATTRIBUTE_READONLY);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowsFiles, AFolderWithFilesAtTheLockPathStaysAndTheSaveGoesAhead) {
    const fs::path folder = appDataFile().parent_path();
    writeBytes(folder / ".tarvelin.dat.lock" / "notes.txt", "kept");
    settings::writeSettings(utf8(appDataFile()), record());
    EXPECT_EQ(readBytes(appDataFile()), settings::formatSettings(record()));
    EXPECT_EQ(readBytes(folder / ".tarvelin.dat.lock" / "notes.txt"), "kept");
}

TEST_F(WindowsFiles, AFailedReplaceLeavesTheOldFileWholeAndNamesThePath) {
    // Windows refuses to replace the file while this reader has it open.
    HANDLE reader = oldFileReader();
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::optional<settings::WriteError> error;
    try {
        settings::writeSettings(utf8(appDataFile()), record());
    } catch (const settings::WriteError& e) {
        error = e;
    }
    CloseHandle(reader);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, utf8(appDataFile()));
    EXPECT_FALSE(error->reason.empty());
    EXPECT_EQ(readBytes(appDataFile()), "old");
    EXPECT_EQ(namesIn(appDataFile().parent_path()), std::vector<std::string>{"tarvelin.dat"});
}

// Indexers and virus scanners open a new file for a moment; a save waits
// that moment out.
TEST_F(WindowsFiles, AReaderThatLetsGoSoonDoesNotFailTheSave) {
    HANDLE reader = oldFileReader();
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread letGo([reader] {
        Sleep(40);
        CloseHandle(reader);
    });
    EXPECT_NO_THROW(settings::writeSettings(utf8(appDataFile()), record()));
    letGo.join();
    EXPECT_EQ(readBytes(appDataFile()), settings::formatSettings(record()));
}

TEST_F(WindowsFiles, AFolderInThePlaceOfTheFileFails) {
    fs::create_directories(appDataFile() / "inside");
    EXPECT_THROW(settings::writeSettings(utf8(appDataFile()), record()), settings::WriteError);
    EXPECT_TRUE(fs::is_directory(appDataFile() / "inside"));
    EXPECT_EQ(namesIn(appDataFile().parent_path()), std::vector<std::string>{"tarvelin.dat"});
}

} // namespace
