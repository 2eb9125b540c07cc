// The settings file's places and disk access on Windows (file_windows.cpp),
// on real files in a temporary folder that %APPDATA% and %LOCALAPPDATA% point
// into.
#include "settings/settings.h"
#include "settings/test_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>
#include <windows.h>

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What a folder holds besides the saves' lock file, which stays.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename() != ".tarvelin.dat.lock") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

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
    // Only a file of this test's own: another one there is left alone.
    void makeWindowsDirFile() {
        if (fs::exists(windowsDir / "tarvelin.dat")) {
            GTEST_SKIP() << "the Windows directory already holds a settings file";
        }
        writeBytes(windowsDir / "tarvelin.dat", "windows");
        madeInWindowsDir = true;
    }

    fs::path dir;
    fs::path windowsDir;
    bool madeInWindowsDir = false;
};

TEST_F(WindowsFiles, ReadsAppDataThenTheVirtualStoreThenTheWindowsDirectory) {
    makeWindowsDirFile();
    EXPECT_EQ(settings::settingsPath(), utf8(windowsDir / "tarvelin.dat"));
    writeBytes(virtualStoreFile(), "redirected");
    EXPECT_EQ(settings::settingsPath(), utf8(virtualStoreFile()));
    writeBytes(appDataFile(), "own");
    EXPECT_EQ(settings::settingsPath(), utf8(appDataFile()));
    // Saves always go to the user's own folder.
    EXPECT_EQ(settings::configDir, utf8(dir / "Roaming" / "Tarvelin"));
}

TEST_F(WindowsFiles, WithNoFileTheSettingsAreTheUsersOwn) {
    if (fs::exists(windowsDir / "tarvelin.dat")) {
        GTEST_SKIP() << "the Windows directory already holds a settings file";
    }
    EXPECT_EQ(settings::settingsPath(), utf8(appDataFile()));
    EXPECT_EQ(settings::configDir, utf8(dir / "Roaming" / "Tarvelin"));
}

TEST_F(WindowsFiles, ReadsFilesThatAreNotUtf8InTheAnsiCodePage) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "the cases are written for code page 1252";
    }
    settings::Values values;
    writeBytes(appDataFile(), "\"Caf\xE9\"\r\n\"\x80\"\r\n");
    ASSERT_FALSE(settings::readSettings(utf8(appDataFile()), values));
    EXPECT_EQ(values[0], settings::Value("Caf\xC3\xA9"));
    EXPECT_EQ(values[1], settings::Value("\xE2\x82\xAC"));
    // UTF-8 (after a BOM too) is taken as it is.
    writeBytes(appDataFile(), "\xEF\xBB\xBF\"Caf\xC3\xA9\"\r\n");
    ASSERT_FALSE(settings::readSettings(utf8(appDataFile()), values));
    EXPECT_EQ(values[0], settings::Value("Caf\xC3\xA9"));
}

TEST_F(WindowsFiles, WritesIntoANewFolderAndReplacesTheOldFile) {
    // The windows join the folder and the name with a slash.
    const std::string path = utf8(dir / "Roaming" / "Tarvelin") + "/tarvelin.dat";
    settings::writeSettings(path, record());
    writeBytes(appDataFile(), "old");
    settings::writeSettings(path, record());
    EXPECT_EQ(readBytes(appDataFile()), settings::formatSettings(record()));
    EXPECT_EQ(namesIn(appDataFile().parent_path()), std::vector<std::string>{"tarvelin.dat"});
}

TEST_F(WindowsFiles, ASaveRemovesWhatAKilledSaveLeftBehind) {
    writeBytes(appDataFile().parent_path() / ".tarvelin.dat.4242.0.tmp", "half a fi");
    writeBytes(appDataFile().parent_path() / "notes.tmp", "kept");
    settings::writeSettings(utf8(appDataFile()), record());
    EXPECT_EQ(namesIn(appDataFile().parent_path()),
              (std::vector<std::string>{"notes.tmp", "tarvelin.dat"}));
}

TEST_F(WindowsFiles, AFailedReplaceLeavesTheOldFileWholeAndNamesThePath) {
    writeBytes(appDataFile(), "old");
    // A reader that does not share deletion: Windows refuses to replace the file.
    HANDLE reader = CreateFileW(appDataFile().wstring().c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::string message;
    try {
        settings::writeSettings(utf8(dir / "Roaming" / "Tarvelin") + "/tarvelin.dat", record());
    } catch (const settings::WriteError& e) {
        message = e.what();
    }
    CloseHandle(reader);
    EXPECT_EQ(message.rfind("Could not save the settings to " + utf8(appDataFile()) + ": ", 0), 0U)
        << message;
    EXPECT_EQ(readBytes(appDataFile()), "old");
    EXPECT_EQ(namesIn(appDataFile().parent_path()), std::vector<std::string>{"tarvelin.dat"});
}

TEST_F(WindowsFiles, AFolderInThePlaceOfTheFileFails) {
    fs::create_directories(appDataFile() / "inside");
    EXPECT_THROW(settings::writeSettings(utf8(appDataFile()), record()), settings::WriteError);
    EXPECT_TRUE(fs::is_directory(appDataFile() / "inside"));
    EXPECT_EQ(namesIn(appDataFile().parent_path()), std::vector<std::string>{"tarvelin.dat"});
}

} // namespace
