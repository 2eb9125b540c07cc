// The settings dialog's OK against other programs' saves: a file changed
// since the dialog read it, or one it could not read, is replaced only when
// the user says so, and a save held up by another one's lock keeps the
// dialog responsive and gives up with a message that says what to do.
#include "settings/test_dir.h"
#include "tests/form_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tests {
namespace {

namespace fs = std::filesystem;
using toolkit::fake::YesNo;

class DialogSave : public FormTest {
  protected:
    // The user's own typing, which a refused save must keep.
    void typeMine(const SettingsView& d) {
        tk.type(d.messageText, "mine");
        tk.type(d.titleText, "my title");
    }
    // The dialog saved what was typed, applied it and hid.
    void expectSaved(const SettingsView& d) {
        EXPECT_NE(fileBytes().find("\"mine\""), std::string::npos);
        EXPECT_EQ(message().caption(), "mine");
        EXPECT_FALSE(d.window.visible());
    }
    // Nothing written or applied; the dialog is open with what was typed.
    void expectKept(const SettingsView& d, const std::string& bytes) {
        EXPECT_EQ(fileBytes(), bytes);
        EXPECT_TRUE(d.window.visible());
        EXPECT_EQ(d.messageText.text(), "mine");
        EXPECT_EQ(d.titleText.text(), "my title");
        EXPECT_NE(message().caption(), "mine");
        EXPECT_TRUE(d.okButton.enabled());
    }
    fs::path lockPath() const { return file.parent_path() / ".tarvelin.dat.lock"; }

    // The dialog open on a full file, with the user's typing; `before` holds
    // the file's bytes.
    SettingsView openOnAFullFileAndTypeMine() {
        writeFile(fullFile());
        start();
        const SettingsView d = openDialog();
        typeMine(d);
        before = fileBytes();
        return d;
    }
    std::string before;
};

// ---- another program's save while the dialog is open -----------------------------

struct ChangeCase {
    const char* name;
    bool replace; // the user's answer
};
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::string> theirs() {
    auto lines = fullFile();
    lines[0] = "\"theirs\"";
    lines[9] = "\"true\""; // they set a password
    lines[10] = "\"$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA\"";
    return lines;
}

class DialogSaveAfterChange : public DialogSave, public testing::WithParamInterface<ChangeCase> {};

TEST_P(DialogSaveAfterChange, AsksBeforeReplacingAndKeepsTheirsOnNoUntilTheNextOk) {
    const ChangeCase& c = GetParam();
    writeFile(fullFile());
    start();
    const SettingsView d = openDialog();
    typeMine(d);
    writeFile(theirs());
    const std::string before = fileBytes();
    tk.yesNoAnswers.push_back(c.replace ? YesNo::Yes : YesNo::No);
    tk.click(d.okButton);

    ASSERT_EQ(tk.questions.size(), 1U);
    EXPECT_EQ(tk.questions[0], "The settings file " + file.string() +
                                   " was changed by another program after this dialog read "
                                   "it.\n\nReplace it with the settings in this dialog?");
    EXPECT_TRUE(tk.messages.empty());
    if (c.replace) {
        expectSaved(d);
    } else {
        expectKept(d, before);
        // A second OK asks again, and Yes replaces it.
        tk.yesNoAnswers.push_back(YesNo::Yes);
        tk.click(d.okButton);
        EXPECT_EQ(tk.questions.size(), 2U);
        expectSaved(d);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DialogSaveAfterChange,
                         testing::Values(ChangeCase{"No", false}, ChangeCase{"Yes", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogSave, NoQuestionWhileTheFileIsAsReadOrAsThisDialogSavedIt) {
    writeFile(fullFile());
    start();
    const SettingsView d = openDialog();
    typeMine(d);
    tk.click(d.okButton);
    expectSaved(d);
    // The dialog stays loaded; its next OK replaces what it saved itself.
    clickSettings();
    tk.type(d.messageText, "mine again");
    tk.click(d.okButton);
    EXPECT_TRUE(tk.questions.empty());
    EXPECT_NE(fileBytes().find("\"mine again\""), std::string::npos);
}

// ---- a file the dialog could not read ----------------------------------------------

TEST_F(DialogSave, OverAFileItCouldNotReadSaysSoWhenItOpensAndReplacesItOnlyOnYes) {
    settings::test::writeBytes(file, std::string(settings::maxFileSize * 2, 'x'));
    start();
    const SettingsView d = openDialog();
    ASSERT_EQ(tk.messages.size(), 1U);
    const std::string notRead = "The settings file " + file.string() +
                                " was not read: it is larger than 1 MiB, is not a regular file "
                                "or cannot be opened.";
    EXPECT_EQ(tk.messages[0], notRead + " This dialog shows its own values instead; OK asks "
                                        "before it replaces the file.");
    EXPECT_EQ(d.messageText.text(), "") << "design values";
    typeMine(d);

    tk.yesNoAnswers.push_back(YesNo::No);
    tk.click(d.okButton);
    ASSERT_EQ(tk.questions.size(), 1U);
    EXPECT_EQ(tk.questions[0], notRead + "\n\nReplace it with the settings in this dialog?");
    EXPECT_TRUE(d.window.visible());
    EXPECT_EQ(d.messageText.text(), "mine");
    EXPECT_EQ(fs::file_size(file), settings::maxFileSize * 2) << "not replaced";

    tk.yesNoAnswers.push_back(YesNo::Yes);
    tk.click(d.okButton);
    EXPECT_EQ(tk.questions.size(), 2U);
    EXPECT_EQ(tk.messages.size(), 1U);
    expectSaved(d);
}

// ---- another save's lock --------------------------------------------------------------

TEST_F(DialogSave, WaitsForAnotherSavesLockWithoutBlockingAndThenSaves) {
    const SettingsView d = openOnAFullFileAndTypeMine();
    settings::test::HeldLock other(lockPath());
    ASSERT_TRUE(other.held());
    tk.click(d.okButton); // returns at once: the dialog goes on repainting

    EXPECT_TRUE(d.lockWaitTimer.enabled());
    EXPECT_FALSE(d.okButton.enabled()) << "no second save while the first waits";
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(d.window.visible());
    tk.tick(d.lockWaitTimer);
    EXPECT_TRUE(d.lockWaitTimer.enabled());
    other.release();
    tk.tick(d.lockWaitTimer);
    EXPECT_FALSE(d.lockWaitTimer.enabled());
    EXPECT_TRUE(d.okButton.enabled());
    EXPECT_TRUE(tk.messages.empty());
    expectSaved(d);
}

TEST_F(DialogSave, GivesUpOnALockHeldForThreeSecondsAndSaysWhatToDo) {
    const SettingsView d = openOnAFullFileAndTypeMine();
    const settings::test::HeldLock stopped(lockPath());
    tk.click(d.okButton);
    int ticks = 0;
    while (d.lockWaitTimer.enabled() && ticks < 1000) {
        tk.tick(d.lockWaitTimer);
        ++ticks;
    }
    EXPECT_EQ(ticks * d.lockWaitTimer.interval(), 3000);
    ASSERT_EQ(tk.messages.size(), 1U);
    EXPECT_EQ(tk.messages[0],
              "Could not save the settings: another Tarvelin began saving them more than 3 "
              "seconds ago and has not finished; it may be stopped or not responding.\n\nClose "
              "or end that Tarvelin, then press OK again. Your changes are still in this dialog.");
    expectKept(d, before);
}

TEST_F(DialogSave, CancelWhileWaitingForTheLockWritesNothing) {
    const SettingsView d = openOnAFullFileAndTypeMine();
    settings::test::HeldLock other(lockPath());
    tk.click(d.okButton);
    ASSERT_TRUE(d.lockWaitTimer.enabled());
    tk.click(d.cancelButton);
    other.release();
    EXPECT_FALSE(settingsLoaded()) << "unloaded";
    EXPECT_EQ(fileBytes(), before);
}

} // namespace
} // namespace tests
