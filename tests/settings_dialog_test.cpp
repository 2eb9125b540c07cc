// The settings dialog and the password gate in front of it.
#include "settings/password.h"
#include "tests/form_fixture.h"

#include <csignal>
#include <deque>
#include <fstream>
#include <optional>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace tests {
namespace {

using toolkit::CheckBox;
using toolkit::Echo;
using toolkit::Font;
using toolkit::fake::FakeToolkit;
using toolkit::fake::FontChoice;

// Fixture for the dialog tests. It adds to FormTest only a helper that shows what the font chooser
// was opened with, since the dialog has no other control that shows its font.
class SettingsDialog : public FormTest {
  protected:
    // What the font chooser opens on, cancelled.
    FakeToolkit::FontChooserOpened fontChooserOpens(const SettingsView& d) {
        // An empty answer makes the chooser return as cancelled, so opening it records the font
        // and colour it started on and changes nothing.
        tk.fontAnswers.emplace_back(std::nullopt);
        tk.click(d.fontButton);
        // ASSERT cannot be used in a function that returns a value, so this check reports a
        // chooser that never opened but does not stop the test.
        EXPECT_FALSE(tk.fontChoosersOpened.empty());
        return tk.fontChoosersOpened.back();
    }
};

// With no settings file, every control shows the form's design values and no password is asked
// for.
TEST_F(SettingsDialog, WithNoFileShowsItsDesign) {
    start();
    const SettingsView d = openDialog();
    EXPECT_EQ(d.window.caption(), "Settings");
    EXPECT_TRUE(d.window.visible());
    // The dialog opens as a frame whose fields are spoken as each takes the focus, not as a
    // message the toolkit announces.
    EXPECT_FALSE(tk.toldMessage(d.window)) << "a frame, its fields spoken as they take the focus";
    EXPECT_EQ(d.messageText.text(), "");
    EXPECT_EQ(d.titleText.text(), "");
    EXPECT_TRUE(d.autoCloseOff.value());
    EXPECT_FALSE(d.autoCloseOn.value());
    EXPECT_EQ(d.intervalText.text(), "10");
    EXPECT_TRUE(d.intervalText.enabled());
    EXPECT_EQ(d.usePassword.value(), CheckBox::unchecked);
    EXPECT_TRUE(tk.prompts.empty()) << "no file, no password";
    // The design font, read through the chooser because no other control shows it.
    EXPECT_EQ(fontChooserOpens(d).font, (Font{"Times New Roman", 14.25F}));
}

TEST_F(SettingsDialog, LoadsAFullFile) {
    writeFile(fullFile());
    start();
    const SettingsView d = openDialog();
    // The CRLF inside the stored message survives loading into the text box.
    EXPECT_EQ(d.messageText.text(), "Good morning\r\nfriend");
    EXPECT_EQ(d.titleText.text(), "Hello");
    EXPECT_EQ(d.intervalText.text(), "2");
    EXPECT_TRUE(d.autoCloseOn.value());
    EXPECT_FALSE(d.autoCloseOff.value());
    EXPECT_TRUE(d.intervalText.enabled());
    EXPECT_EQ(d.usePassword.value(), CheckBox::unchecked);
    const auto chooser = fontChooserOpens(d);
    EXPECT_EQ(chooser.font, (Font{"Courier New", 20.5F, true, false, true, true}));
    EXPECT_EQ(chooser.color, 255);
}

// Keeping the first twelve of the thirteen lines drops only the interval. Even so, the message
// that is present stays at its design value, so a file that lacks any value is not used at all.
TEST_F(SettingsDialog, PartialFileKeepsTheDesign) {
    auto lines = fullFile();
    lines.resize(12);
    writeFile(lines);
    start();
    const SettingsView d = openDialog();
    EXPECT_EQ(d.messageText.text(), "");
    EXPECT_EQ(d.intervalText.text(), "10");
    EXPECT_TRUE(d.autoCloseOff.value());
}

// The auto-close options switch the interval field: Off disables it and On enables it again.
TEST_F(SettingsDialog, OptionsEnableTheInterval) {
    start();
    const SettingsView d = openDialog();
    tk.click(d.autoCloseOff);
    EXPECT_FALSE(d.intervalText.enabled());
    tk.click(d.autoCloseOn);
    EXPECT_TRUE(d.intervalText.enabled());
}

// OK writes the thirteen values and applies message, title and timer.
struct DialogState {
    const char* name;
    const char* message;
    const char* title;
    bool on;
    const char* interval;
    // The whole file expected after OK, with CRLF after each of the thirteen lines.
    std::string bytes;
    bool timerEnabled;
    // The close timer's interval after OK: "2" seconds becomes 2000, and with Off it stays 0.
    int interval_ms;
};
void PrintTo(const DialogState& c, std::ostream* os) {
    *os << c.name;
}

class SettingsDialogOk : public SettingsDialog,
                         public ::testing::WithParamInterface<DialogState> {};

// Types into the fields, picks an option, presses OK, then checks the file bytes, the applied
// captions and the timer.
TEST_P(SettingsDialogOk, WritesTheFileAndAppliesIt) {
    const auto& c = GetParam();
    start();
    const SettingsView d = openDialog();
    tk.type(d.messageText, c.message);
    tk.type(d.titleText, c.title);
    tk.click(c.on ? d.autoCloseOn : d.autoCloseOff);
    // After Off the interval field is disabled (see OptionsEnableTheInterval), so its text is set
    // directly instead of typed.
    d.intervalText.setText(c.interval);
    tk.click(d.okButton);

    EXPECT_EQ(fileBytes(), c.bytes);
    EXPECT_TRUE(tk.messages.empty());
    EXPECT_EQ(message().caption(), c.message);
    EXPECT_EQ(welcomeWindow().caption(), c.title);
    EXPECT_EQ(closeTimer().enabled(), c.timerEnabled);
    EXPECT_EQ(closeTimer().interval(), c.interval_ms);
    EXPECT_FALSE(d.window.visible());
    // OK only hides the dialog. The same dialog, with its values, is what the next open shows.
    EXPECT_TRUE(settingsLoaded()) << "OK keeps the dialog loaded";
}

// The seven font lines of the design font: name, size 14.25, four booleans and colour 0. Each is
// ended by CRLF, as in the file.
const std::string fontLines =
    "\"Times New Roman\"\r\n14.25\r\n#FALSE#\r\n#FALSE#\r\n#FALSE#\r\n#FALSE#\r\n0\r\n";

// Between the font and auto-close lines sit the password flag #FALSE# and an empty password.
// OffKeepsAnyText shows that with auto-close off, "soon" is written as typed rather than refused
// as it is with On.
INSTANTIATE_TEST_SUITE_P(Table, SettingsDialogOk,
                         ::testing::Values(DialogState{"OnTwoSeconds", "Hi", "Hello", true, "2",
                                                       "\"Hi\"\r\n\"Hello\"\r\n" + fontLines +
                                                           "#FALSE#\r\n\"\"\r\n#TRUE#\r\n\"2\"\r\n",
                                                       true, 2000},
                                           DialogState{
                                               "OffKeepsAnyText", "Hi", "T", false, "soon",
                                               "\"Hi\"\r\n\"T\"\r\n" + fontLines +
                                                   "#FALSE#\r\n\"\"\r\n#FALSE#\r\n\"soon\"\r\n",
                                               false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second open after OK shows the dialog as it was left, even though the file changed on disk in
// between.
TEST_F(SettingsDialog, OkKeepsTheDialogSoReopeningShowsItsValues) {
    start();
    const SettingsView d = openDialog();
    tk.type(d.messageText, "kept");
    tk.click(d.okButton);
    writeFile(fullFile());
    const SettingsView again = openDialog();
    EXPECT_EQ(&again.window, &d.window);
    EXPECT_EQ(again.messageText.text(), "kept") << "the file is not read again";
    // The count is still two after the second open, so the dialog was not created again.
    EXPECT_EQ(tk.windowsCreated, 2);
}

// Cancel unloads the dialog without writing. The timer stays stopped as the gate left it, and the
// next open reads the file anew.
TEST_F(SettingsDialog, CancelDiscardsTheDialogAndWritesNothing) {
    start();
    const SettingsView d = openDialog();
    tk.type(d.messageText, "lost");
    tk.click(d.cancelButton);
    EXPECT_FALSE(settingsLoaded()) << "unloaded";
    EXPECT_FALSE(fileExists());
    EXPECT_FALSE(closeTimer().enabled()) << "the gate stopped the timer";
    writeFile(fullFile());
    EXPECT_EQ(openDialog().messageText.text(), "Good morning\r\nfriend") << "loaded afresh";
}

// An administrator's file is read until the user saves their own; from then
// on the user's own is read, though the places were found at start.
TEST_F(SettingsDialog, ReadsTheSharedFileUntilTheUserSavesTheirOwn) {
    // The shared file is set in paths before start(), because the places to read are fixed when
    // the program starts.
    const auto shared = dir / "xdg" / "tarvelin.dat";
    writeFile(fullFile(), shared);
    const auto sharedSize = std::filesystem::file_size(shared);
    paths.shared = shared.string();
    start();
    EXPECT_EQ(welcomeWindow().caption(), "Hello");
    const SettingsView d = openDialog();
    EXPECT_EQ(d.messageText.text(), "Good morning\r\nfriend");
    tk.type(d.messageText, "mine");
    tk.click(d.okButton);
    ASSERT_TRUE(fileExists()) << "saved to the user's own";
    // The shared file's size is unchanged, so OK wrote only to the user's own file.
    EXPECT_EQ(std::filesystem::file_size(shared), sharedSize) << "left as it was";

    // Cancel unloads the dialog, so the next open reads from disk again, now from the user's file
    // rather than the shared one.
    tk.click(openDialog().cancelButton);
    EXPECT_EQ(openDialog().messageText.text(), "mine") << "loaded afresh from the user's own";
}

TEST_F(SettingsDialog, ClosingByTheFrameIsLikeCancel) {
    writeFile(fullFile());
    start();
    const SettingsView d = openDialog();
    const auto before = fileBytes();
    tk.closeByFrame(d.window);
    EXPECT_FALSE(settingsLoaded());
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(closeTimer().enabled());
    // Closing the dialog by its frame does not end the program.
    EXPECT_FALSE(tk.ended());
}

// A chosen font is applied to the label at once, but only OK writes it.
TEST_F(SettingsDialog, FontChoiceAppliesToTheLabelAtOnce) {
    start();
    const SettingsView d = openDialog();
    const Font chosen{"DejaVu Sans", 30.0F, false, true, false, true};
    tk.fontAnswers.emplace_back(FontChoice{chosen, 0x00FF00});
    tk.click(d.fontButton);
    ASSERT_EQ(tk.fontChoosersOpened.size(), 1U);
    EXPECT_EQ(tk.fontChoosersOpened[0].flags, toolkit::FontDialog::effects);
    EXPECT_EQ(message().font(), chosen);
    EXPECT_EQ(message().foreColor(), 0x00FF00);
    EXPECT_FALSE(fileExists()) << "only OK saves the font";

    tk.click(d.okButton);
    // The colour 0x00FF00 is written as the decimal 65280, and size 30.0 as "30".
    EXPECT_NE(fileBytes().find(
                  "\"DejaVu Sans\"\r\n30\r\n#FALSE#\r\n#TRUE#\r\n#FALSE#\r\n#TRUE#\r\n65280\r\n"),
              std::string::npos);
}

TEST_F(SettingsDialog, FontChooserCancelChangesNothing) {
    start();
    const SettingsView d = openDialog();
    tk.fontAnswers.emplace_back(std::nullopt);
    tk.click(d.fontButton);
    EXPECT_EQ(tk.fontChoosersOpened.size(), 1U);
    EXPECT_EQ(message().font(), (Font{"Times New Roman", 14.25F}));
    EXPECT_FALSE(tk.ended());
}

// Size 5000 is refused. The name is applied, the size stays 14.25 and the colour stays 0 rather
// than 255, so applying stops at the size. The chooser still reopens on 5000.
TEST_F(SettingsDialog, RefusedFontSizeStopsApplyingButKeepsTheChoice) {
    start();
    const SettingsView d = openDialog();
    tk.fontAnswers.emplace_back(FontChoice{Font{"DejaVu Sans", 5000.0F, true}, 255});
    tk.click(d.fontButton);
    EXPECT_EQ(message().font(), (Font{"DejaVu Sans", 14.25F})) << "name applied, size refused";
    EXPECT_EQ(message().foreColor(), 0);
    EXPECT_EQ(fontChooserOpens(d).font.size, 5000.0F) << "the chooser keeps the choice";
}

// ---- The password gate --------------------------------------------------

class SettingsGate : public SettingsDialog {
  protected:
    // Index 9 holds the password flag and index 10 the stored password. The rest of fullFile is
    // kept, so the timer is running after start().
    void startWithPassword(const std::string& storedPassword) {
        auto lines = fullFile();
        lines[9] = "\"true\"";
        lines[10] = "\"" + storedPassword + "\"";
        writeFile(lines);
        start();
    }
    // Queues the answer to the next input prompt.
    void answer(const std::string& text) { tk.inputAnswers.push_back(text); }
};

// The file sets no password, yet opening the dialog still stops the close timer, and no prompt
// appears.
TEST_F(SettingsGate, StopsTheTimerFirstEveryTime) {
    writeFile(fullFile());
    start();
    ASSERT_TRUE(closeTimer().enabled());
    openDialog();
    EXPECT_FALSE(closeTimer().enabled());
    EXPECT_TRUE(tk.prompts.empty());
}

// Which answers match is the password's own rule (settings/password_test.cpp);
// here, what the gate does with a right and a wrong one.
struct GateCase {
    const char* name;
    const char* stored; // empty: a hash of `password` is stored
    const char* password;
    const char* answer;
    bool opens;
};
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsGateAnswer : public SettingsGate, public ::testing::WithParamInterface<GateCase> {};

TEST_P(SettingsGateAnswer, AdmitsOnlyTheRightPassword) {
    const auto& c = GetParam();
    // An empty stored field fails this test, and a hash of c.password is stored instead. Otherwise
    // the text is stored as given.
    startWithPassword(*c.stored ? c.stored : settings::hashPassword(c.password));
    answer(c.answer);
    clickSettings();
    ASSERT_EQ(tk.prompts.size(), 1U);
    EXPECT_EQ(tk.prompts[0].text, "Input the password.");
    EXPECT_EQ(tk.prompts[0].echo, Echo::Password);
    // The dialog is loaded only for the right answer. A wrong one shows exactly one message.
    EXPECT_EQ(settingsLoaded(), c.opens);
    if (!c.opens) {
        EXPECT_EQ(tk.messages, std::vector<std::string>{"That is not the correct password."});
    }
    // The timer stays stopped whether or not the gate opens.
    EXPECT_FALSE(closeTimer().enabled());
}

// KeptInTheClearRight stores "plain" as it is, and the answer "plain" still opens the gate.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsGateAnswer,
    ::testing::Values(GateCase{"Right", "", "Open sesame", "Open sesame", true},
                      GateCase{"Wrong", "", "Open sesame", "open", false},
                      GateCase{"KeptInTheClearRight", "plain", "", "plain", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two answers for two clicks: the first is refused and the second opens, so a wrong answer does
// not lock the dialog.
TEST_F(SettingsGate, WrongPasswordMayBeTriedAgain) {
    startWithPassword(settings::hashPassword("pw"));
    answer("nope");
    answer("pw");
    clickSettings();
    clickSettings();
    EXPECT_TRUE(settingsLoaded());
}

// A password ticked and confirmed this run does not gate this run. Only after a fresh start() does
// the gate ask for it.
TEST_F(SettingsGate, PasswordSetThisRunIsAskedOnlyFromTheNextStart) {
    start();
    const SettingsView d = openDialog();
    d.usePassword.setValue(CheckBox::checked);
    answer("pw");
    answer("pw");
    tk.click(d.okButton);
    openDialog();
    // The reopen asks nothing. The only two prompts come from OK asking for the new password
    // twice.
    EXPECT_EQ(tk.prompts.size(), 2U) << "only the two new-password prompts";

    // Resetting the welcome form ends this run, so start() builds a new one that reads the saved
    // file.
    welcome.reset();
    tk.prompts.clear();
    answer("pw");
    start();
    clickSettings();
    ASSERT_EQ(tk.prompts.size(), 1U);
    EXPECT_TRUE(settingsLoaded());
}

TEST_F(SettingsGate, SettingsWhileOpenAsksAgainAndBringsTheSameDialogForward) {
    startWithPassword(settings::hashPassword("pw"));
    answer("pw");
    clickSettings();
    toolkit::Window* first = &settingsDialog().window;
    // The timer is switched back on by hand, to show that the second gate stops it again.
    closeTimer().setEnabled(true);
    answer("pw");
    clickSettings();
    EXPECT_EQ(tk.prompts.size(), 2U);
    EXPECT_FALSE(closeTimer().enabled());
    EXPECT_EQ(&settingsDialog().window, first);
    EXPECT_TRUE(first->visible());
    // Still two windows: the same dialog is shown again, not a new one.
    EXPECT_EQ(tk.windowsCreated, 2);
}

// ---- Saving the password ----------------------------------------------------

TEST_F(SettingsDialog, NewPasswordIsTypedTwiceMaskedAndStoredAsAHash) {
    start();
    const SettingsView d = openDialog();
    d.usePassword.setValue(CheckBox::checked);
    // The first pair differs, which gives one message and a new pair of prompts. The second pair
    // agrees: four prompts in all.
    tk.inputAnswers = {"first", "frist", "second", "second"};
    tk.click(d.okButton);

    ASSERT_EQ(tk.prompts.size(), 4U);
    EXPECT_EQ(tk.prompts[0].text, "Input the password you would like to use.");
    for (const auto& p : tk.prompts) {
        EXPECT_EQ(p.echo, Echo::Password);
    }
    EXPECT_EQ(tk.messages.size(), 1U) << "the mismatch is reported";
    // Reads the saved file back to inspect the stored flag and password.
    const settings::SettingsRead saved = settings::readSettings(file.string());
    ASSERT_TRUE(saved.complete());
    EXPECT_EQ(saved.settings.passFlag, settings::passwordSet);
    const std::string& stored = saved.settings.password;
    EXPECT_EQ(stored.find("second"), std::string::npos) << "never in the clear";
    // The stored value matches "second" and not the first, mismatched attempt.
    EXPECT_TRUE(settings::passwordMatches("second", stored));
    EXPECT_FALSE(settings::passwordMatches("first", stored));
}

// Only one answer is queued, an empty one at the first prompt. OK still saves, with the flag set
// and a stored value that matches the empty password.
TEST_F(SettingsDialog, CancelAtTheNewPasswordPromptMeansAnEmptyPassword) {
    start();
    const SettingsView d = openDialog();
    d.usePassword.setValue(CheckBox::checked);
    tk.inputAnswers = {""};
    tk.click(d.okButton);
    const settings::SettingsRead saved = settings::readSettings(file.string());
    ASSERT_TRUE(saved.complete());
    EXPECT_EQ(saved.settings.passFlag, settings::passwordSet);
    EXPECT_TRUE(settings::passwordMatches("", saved.settings.password));
}

TEST_F(SettingsDialog, CancelAtTheConfirmPromptCancelsTheOk) {
    writeFile(fullFile());
    start();
    const auto before = fileBytes();
    const SettingsView d = openDialog();
    tk.type(d.messageText, "typed");
    d.usePassword.setValue(CheckBox::checked);
    // An empty answer at the confirm prompt abandons OK. There is no mismatch message, nothing is
    // written or applied, and the dialog keeps what was typed and the ticked box.
    tk.inputAnswers = {"pw", ""};
    tk.click(d.okButton);

    EXPECT_EQ(tk.prompts.size(), 2U);
    EXPECT_TRUE(tk.messages.empty()) << "no \"not the same\"";
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(message().caption(), "Good morning\r\nfriend");
    EXPECT_TRUE(d.window.visible());
    EXPECT_EQ(d.messageText.text(), "typed");
    EXPECT_EQ(d.usePassword.value(), CheckBox::checked);
}

// The about box resumes the close timer while the dialog is open; the timer
// may then end the program while a box of OK is open. OK must not go on.
struct EndedInABox {
    const char* name;
    // Answers queued for the prompts that come before the box the timer fires in.
    std::deque<std::optional<std::string>> answers;
    // The text of the box during which the close timer ticks.
    const char* box;
};
void PrintTo(const EndedInABox& c, std::ostream* os) {
    *os << c.name;
}

class SettingsDialogEndedInABox : public SettingsDialog,
                                  public ::testing::WithParamInterface<EndedInABox> {};

TEST_P(SettingsDialogEndedInABox, WritesAndAppliesNothing) {
    const auto& c = GetParam();
    writeFile(fullFile());
    start();
    const auto before = fileBytes();
    // The about box is opened first. Closing it while the dialog is open resumes the timer.
    clickAbout();
    const SettingsView d = openDialog();
    tk.click(aboutBox().okButton);
    ASSERT_TRUE(closeTimer().enabled()) << "resumed by the about box";

    tk.type(d.messageText, "new");
    tk.type(d.titleText, "new title");
    d.usePassword.setValue(CheckBox::checked);
    tk.inputAnswers = c.answers;
    // The hook runs for every box OK opens. It ticks the timer only in the named box, which ends
    // the program while that box is open.
    tk.whileBoxOpen = [&](const std::string& box) {
        if (box == c.box) {
            tk.tick(closeTimer());
        }
    };
    tk.click(d.okButton);

    // The program ended without failing, and OK then wrote and applied nothing.
    EXPECT_TRUE(tk.ended());
    EXPECT_FALSE(tk.failed());
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(message().caption(), "Good morning\r\nfriend");
    EXPECT_EQ(welcomeWindow().caption(), "Hello");
}

// Each case feeds just enough answers to reach its box. NotTheSameMessage gives two different
// passwords to reach the mismatch message.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsDialogEndedInABox,
    ::testing::Values(
        EndedInABox{"NewPasswordPrompt", {}, "Input the password you would like to use."},
        EndedInABox{"ConfirmPrompt", {"pw"}, "Input the password again to confirm it."},
        EndedInABox{"NotTheSameMessage",
                    {"pw", "wp"},
                    "The two passwords are not the same. Please input the password again."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialog, EndedInTheFontChooserAppliesNothing) {
    writeFile(fullFile());
    start();
    const Font before = message().font();
    clickAbout();
    const SettingsView d = openDialog();
    tk.click(aboutBox().okButton);
    tk.fontAnswers.emplace_back(FontChoice{Font{"DejaVu Sans", 30.0F}, 255});
    // Here the timer ticks in any box, which includes the font chooser.
    tk.whileBoxOpen = [&](const std::string&) { tk.tick(closeTimer()); };
    tk.click(d.fontButton);
    EXPECT_TRUE(tk.ended());
    // The font chosen in the chooser is not applied once the program has ended.
    EXPECT_EQ(message().font(), before);
}

// A flag line of "true" ticks Use password when the dialog loads. The queued empty answer is the
// gate's.
TEST_F(SettingsGate, LoadTicksUsePasswordForTheTextTrue) {
    auto lines = fullFile();
    lines[9] = "\"true\"";
    lines[10] = "\"\"";
    writeFile(lines);
    start();
    answer("");
    clickSettings();
    EXPECT_EQ(settingsDialog().usePassword.value(), CheckBox::checked);
}

// ---- Values the dialog cannot take ---------------------------------------------

// A file with a password and a 30-second auto-close, and one value the dialog
// cannot take. OK without a change keeps every other value.
struct UntakableValue {
    const char* name;
    // Numbered from 1, as in the file, so index c.line - 1 is changed.
    int line;
    const char* value;
    const char* saved; // what OK writes for that line: the design value
};
void PrintTo(const UntakableValue& c, std::ostream* os) {
    *os << c.name;
}

class SettingsDialogUntakableValue : public SettingsGate,
                                     public ::testing::WithParamInterface<UntakableValue> {};

TEST_P(SettingsDialogUntakableValue, LeavesOnlyItsOwnControlAtTheDesignValue) {
    const auto& c = GetParam();
    auto lines = fullFile();
    lines[9] = "\"true\"";
    lines[10] = "\"" + settings::hashPassword("pw") + "\"";
    lines[12] = "\"30\"";
    // The copy is taken before the bad value goes in, so the expected file differs only on that
    // line, which holds the design value.
    auto expectedLines = lines;
    lines[c.line - 1] = c.value;
    expectedLines[c.line - 1] = c.saved;
    writeFile(lines);
    start();
    tk.inputAnswers = {"pw", "pw", "pw"}; // the gate, then the new password twice
    clickSettings();
    ASSERT_TRUE(settingsLoaded());
    tk.click(settingsDialog().okButton);
    // The streamed message is evaluated only when the assertion fails, that is, when a message
    // exists.
    ASSERT_TRUE(tk.messages.empty()) << tk.messages[0];

    std::string expectedBytes;
    for (const auto& line : expectedLines) {
        expectedBytes += line + "\r\n";
    }
    settings::Values saved;
    settings::Values expected;
    // parseSettings returns how many values it took, so both files must give all of them.
    ASSERT_EQ(settings::parseSettings(fileBytes(), saved), settings::valueCount);
    ASSERT_EQ(settings::parseSettings(expectedBytes, expected), settings::valueCount);
    for (std::size_t i = 0; i < settings::valueCount; ++i) {
        // Index 10 is skipped. OK stored a new password from the prompts, so that line is checked
        // by matching "pw" rather than byte for byte.
        if (i != 10) {
            EXPECT_EQ(saved[i].toText(), expected[i].toText()) << "line " << i + 1;
        }
    }
    EXPECT_TRUE(settings::passwordMatches("pw", saved[10].toText()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsDialogUntakableValue,
    ::testing::Values(UntakableValue{"FontSizeTheLabelRefuses", 4, "5000", "14.25"},
                      UntakableValue{"BoldNotABoolean", 5, "\"maybe\"", "#FALSE#"},
                      UntakableValue{"ColourNotANumber", 9, "\"red\"", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- What OK refuses ----------------------------------------------------------

TEST_F(SettingsDialog, AnIntervalTheTimerCannotTakeIsExplainedAndNothingIsWrittenOrApplied) {
    writeFile(fullFile());
    start();
    const auto before = fileBytes();
    const SettingsView d = openDialog();
    tk.type(d.messageText, "new");
    tk.type(d.intervalText, "soon");
    tk.click(d.okButton);

    // The message names the typed text and the range a number must fall in.
    EXPECT_EQ(tk.messages, std::vector<std::string>{
                               "The interval \"soon\" is not a number of seconds the window can "
                               "wait.\n\nType a number from 0 to 2147483.647, such as 10 or 2.5. "
                               "With 0 the window stays open."});
    // The focus goes back to the interval field so the user can correct it.
    EXPECT_EQ(tk.focus, &d.intervalText);
    EXPECT_TRUE(d.window.visible());
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(message().caption(), "Good morning\r\nfriend");
    EXPECT_FALSE(tk.ended());
}

#ifdef _WIN32
// Saves fail while a reader holds the file open without sharing its deletion:
// Windows refuses to replace it.
class SavesFail {
  public:
    // On Windows, holding the file open through an ifstream is enough to make its replacement
    // fail.
    explicit SavesFail(const std::filesystem::path& file) : reader_(file) {}

  private:
    std::ifstream reader_;
};
constexpr const char* failReason = "";
#else
// Writes past a small size limit fail as on a full disk, for any user.
class SavesFail {
  public:
    explicit SavesFail(const std::filesystem::path& /*file*/) {
        // SIGXFSZ is ignored, so a write past the limit fails with an error instead of killing the
        // test process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The old limit is kept so the destructor can restore it.
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        // At 16 bytes, every write of a settings file goes past the limit.
        small.rlim_cur = 16; // smaller than any settings file
        setrlimit(RLIMIT_FSIZE, &small);
    }
    // Restores the limit. Copying is deleted so that only one object restores it.
    ~SavesFail() { setrlimit(RLIMIT_FSIZE, &old_); }
    SavesFail(const SavesFail&) = delete;
    SavesFail& operator=(const SavesFail&) = delete;

  private:
    rlimit old_{};
};
// Text that the error message is expected to contain on this platform.
constexpr const char* failReason = "too large";
#endif

TEST_F(SettingsDialog, UnwritableFileIsReportedAndTheDialogStaysOpen) {
    writeFile(fullFile());
    start();
    const auto before = fileBytes();
    const SettingsView d = openDialog();
    // A 200-character message makes the saved file well beyond the limit.
    tk.type(d.messageText, std::string(200, 'x'));
    {
        // The limit holds only for this click. The scope ends it before the checks read the file.
        const SavesFail failing(file);
        tk.click(d.okButton);
    }
    ASSERT_EQ(tk.messages.size(), 1U);
    EXPECT_NE(tk.messages[0].find(file.string()), std::string::npos) << tk.messages[0];
    // The message names the file and the reason the write failed.
    EXPECT_NE(tk.messages[0].find(failReason), std::string::npos) << tk.messages[0];
    EXPECT_TRUE(d.window.visible());
    EXPECT_EQ(d.messageText.text(), std::string(200, 'x'));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(message().caption(), "Good morning\r\nfriend");
    // The failed OK leaves the timer stopped, as the gate left it.
    EXPECT_FALSE(closeTimer().enabled());
    EXPECT_FALSE(tk.ended());
}

} // namespace
} // namespace tests
