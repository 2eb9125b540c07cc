// Policies: each value's rule, the key file's syntax, and a folder of key
// files on a real file system, with the files a user could have written.
#include "settings/policy.h"
#include "settings/test_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using settings::IgnoredPolicy;
using settings::Policies;
using settings::PolicyValue;
namespace fs = std::filesystem;

TEST(Policy, EachValueIsCheckedByItsPolicysRule) {
    // Exactly maxFileSize bytes: the longest text a free-text policy accepts.
    const std::string longest(settings::maxFileSize, 'x');
    const struct {
        const char* name;
        std::string text;
        bool good;
    } cases[] = {
        {"Message", "Library closes at 6\ntoday", true},
        {"Message", "", true},
        {"Message", longest, true},
        {"Message", longest + "x", false},
        {"TitleBarText", "Front desk", true},
        {"FontName", "DejaVu Sans", true},
        {"FontSize", "14.25", true},
        {"FontSize", "2048", true},
        {"FontSize", "2048.5", false},
        {"FontSize", "0", false},
        {"FontSize", "14,25", false},
        {"FontSize", "nan", false},
        {"FontSize", "1e2", false},
        {"FontBold", "1", true},
        {"FontItalic", "0", true},
        {"FontUnderline", "true", false},
        {"FontStrikethrough", "2", false},
        {"TextColour", "#00a0FF", true},
        {"TextColour", "#00A0F", false},
        {"TextColour", "00A0FF0", false},
        {"TextColour", "#00A0FG", false},
        {"AutoClose", "1", true},
        {"AutoClose", "yes", false},
        {"AutoCloseSeconds", "2.5", true},
        {"AutoCloseSeconds", "0", true},
        {"AutoCloseSeconds", "2147483.647", true},
        {"AutoCloseSeconds", "2147483.648", false},
        {"AutoCloseSeconds", "-1", false},
        {"AutoCloseSeconds", "2,5", false},
        {"AutoCloseSeconds", "", false},
        {"Password", "", true},
        {"Password", "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA", true},
        {"Password", "secret", false},
        {"Password", "$argon2id$v=19 m", false},
        {"SettingsDialog", "enabled", true},
        {"SettingsDialog", "disabled", true},
        {"SettingsDialog", "Disabled", false},
        {"Colour", "#000000", false},
    };
    // The problem is computed a second time only to print it when the expectation fails.
    for (const auto& c : cases) {
        // Only 40 characters go into the trace, since the longest cases are maxFileSize bytes.
        SCOPED_TRACE(std::string(c.name) + "=" + c.text.substr(0, 40));
        EXPECT_EQ(settings::policyValueProblem(c.name, c.text).empty(), c.good)
            << settings::policyValueProblem(c.name, c.text);
    }
}

TEST(Policy, KeyFileSetsItsPolicyGroupsValuesAndSaysWhatItIgnored) {
    Policies policies;
    settings::addPolicyKeyFile("# The library's greeting\n"
                               "[Policy]\n"
                               "Message = Library closes at 6\\ntoday\\s\n"
                               "TitleBarText=Front desk\r\n"
                               "FontSize=12\n"
                               "FontSize=14.25\n"
                               "Colour=#FF0000\n"
                               "TextColour=red\n"
                               "FontName=C:\\Fonts\n"
                               "just words\n"
                               "[Other]\n"
                               "FontBold=1\n"
                               "[Policy]\n"
                               "AutoClose=1\n",
                               "a.conf", policies);
    EXPECT_EQ(policies.values, (std::map<std::string, PolicyValue, std::less<>>{
                                   {"Message", {"Library closes at 6\ntoday ", "a.conf:3"}},
                                   {"TitleBarText", {"Front desk", "a.conf:4"}},
                                   {"FontSize", {"14.25", "a.conf:6"}},
                                   {"AutoClose", {"1", "a.conf:14"}},
                               }));
    EXPECT_EQ(policies.ignored,
              (std::vector<IgnoredPolicy>{
                  {"a.conf:7", "Colour: not a policy's name"},
                  {"a.conf:8", "TextColour: not a colour as #RRGGBB"},
                  {"a.conf:9", "FontName: an escape other than \\n \\t \\r \\s \\\\"},
                  {"a.conf:10", "not a Name=Value line"},
                  {"a.conf:11", "a group other than [Policy]"},
              }));
}

class PolicyFolder : public ::testing::Test {
  protected:
    // Each test gets a fresh folder with mode 0755, so only what a test changes breaks the owner
    // rule.
    void SetUp() override {
        folder_ = settings::test::makeTempDir();
        fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const std::string& name, std::string_view text) {
        settings::test::writeBytes(folder_ / name, text);
        // Files are written 0644, not writable by others unless a test adds it.
        fs::permissions(folder_ / name, fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::others_read);
    }
    // The test user is taken as the trusted owner, since a test not run as root cannot make
    // root-owned files.
    Policies read() const { return settings::readPolicyFolder(folder_.string(), getuid()); }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

// 10-base.conf is read before 20-site.conf, so the site's Message wins while the base's
// TitleBarText stands. The .txt file and the file named just ".conf" are skipped without a reason,
// so nothing is reported.
TEST_F(PolicyFolder, FilesAreReadInNameOrderALaterOneWinning) {
    write("20-site.conf", "[Policy]\nMessage=From the site\nFontBold=1\n");
    write("10-base.conf", "[Policy]\nMessage=From the base\nTitleBarText=Base\n");
    write("30-notes.txt", "[Policy]\nMessage=Not a .conf\n");
    write(".conf", "[Policy]\nMessage=No name\n");
    const Policies policies = read();
    EXPECT_EQ(policies.values.at("Message"),
              (PolicyValue{"From the site", path("20-site.conf") + ":2"}));
    EXPECT_EQ(policies.values.at("TitleBarText").text, "Base");
    EXPECT_EQ(policies.values.at("FontBold").text, "1");
    EXPECT_TRUE(policies.ignored.empty());
}

TEST_F(PolicyFolder, AFileAUserCouldHaveWrittenOrThatIsNoKeyFileIsIgnoredWithItsReason) {
    write("10-good.conf", "[Policy]\nTitleBarText=Kept\n");
    write("20-open.conf", "[Policy]\nMessage=Anyone's\n");
    // Adds others' write permission to this one file only.
    fs::permissions(folder_ / "20-open.conf", fs::perms::others_write, fs::perm_options::add);
    // A FIFO named like a key file. Opened read-only without O_NONBLOCK, it would wait for a
    // writer.
    ASSERT_EQ(mkfifo(path("30-pipe.conf").c_str(), 0644), 0);
    fs::create_directory(folder_ / "40-folder.conf");
    const fs::path outside = settings::test::makeTempDir();
    settings::test::writeBytes(outside / "x.conf", "[Policy]\nMessage=From elsewhere\n");
    // Three links: one to an absolute path outside the folder, one to a relative path leaving it,
    // and one to a file beside it. Only the last is followed.
    fs::create_symlink(outside / "x.conf", folder_ / "50-out.conf");
    fs::create_symlink("../x.conf", folder_ / "51-up.conf");
    fs::create_symlink("10-good.conf", folder_ / "52-same.conf");
    // With the header and key before them, the filler bytes push this file past maxFileSize.
    write("60-huge.conf", "[Policy]\nMessage=" + std::string(settings::maxFileSize, 'x'));
    // The byte \xe9 followed by a newline is not valid UTF-8.
    write("70-latin1.conf", "[Policy]\nMessage=Caf\xe9\n");
    const Policies policies = read();
    // The outside folder is removed only after reading, so 50-out.conf pointed at an existing file
    // when it was refused.
    fs::remove_all(outside);

    // 52-same.conf reads 10-good.conf again. Sorted later, it replaces that file's value with its
    // own path as source.
    EXPECT_EQ(policies.values, (std::map<std::string, PolicyValue, std::less<>>{
                                   {"TitleBarText", {"Kept", path("52-same.conf") + ":2"}}}));
    // One reason for each refused file in name order. 10-good.conf and 52-same.conf give none.
    EXPECT_EQ(policies.ignored, (std::vector<IgnoredPolicy>{
                                    {path("20-open.conf"), "writable by others"},
                                    {path("30-pipe.conf"), "not a regular file"},
                                    {path("40-folder.conf"), "not a regular file"},
                                    {path("50-out.conf"), "a link out of the folder"},
                                    {path("51-up.conf"), "a link out of the folder"},
                                    {path("60-huge.conf"), "larger than 1 MiB"},
                                    {path("70-latin1.conf"), "not UTF-8"},
                                }));
}

TEST_F(PolicyFolder, AFolderAUserCouldWriteHoldsNoPoliciesAndAMissingOneNone) {
    write("10-good.conf", "[Policy]\nMessage=Hello\n");
    // Others' write permission on the folder itself.
    fs::permissions(folder_, fs::perms::others_write, fs::perm_options::add);
    // One reason, for the folder alone, though 10-good.conf in it would pass.
    EXPECT_EQ(read().ignored,
              (std::vector<IgnoredPolicy>{{folder_.string(), "writable by others"}}));
    EXPECT_TRUE(read().values.empty());

    // A folder that is not there gives neither values nor reasons.
    const Policies none = settings::readPolicyFolder(path("missing"), getuid());
    EXPECT_TRUE(none.values.empty());
    EXPECT_TRUE(none.ignored.empty());
}

TEST_F(PolicyFolder, OnlyRootsFilesArePoliciesOfTheSystem) {
    write("10-users.conf", "[Policy]\nMessage=Hello\n");
    // The default trusted owner, root; read before the branch, while the test user still owns the
    // file.
    const Policies asRoot = settings::readPolicyFolder(folder_.string());
    if (getuid() == 0) {
        // Root owns the folder: the file is what a user could have given.
        ASSERT_EQ(chown(path("10-users.conf").c_str(), 65534, 65534), 0);
        EXPECT_EQ(settings::readPolicyFolder(folder_.string()).ignored,
                  (std::vector<IgnoredPolicy>{{path("10-users.conf"), "not owned by root"}}));
    } else {
        // Not run as root, the test user's folder is refused as a whole, before any file is read.
        EXPECT_EQ(asRoot.ignored,
                  (std::vector<IgnoredPolicy>{{folder_.string(), "not owned by root"}}));
    }
}

} // namespace
