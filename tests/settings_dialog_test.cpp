// The settings dialog and the password gate in front of it.
#include "forms/settings_dialog.h"
#include "settings/password.h"
#include "tests/form_fixture.h"

#include <csignal>
#include <sys/resource.h>

namespace tests {
namespace {

using toolkit::CheckBox;
using toolkit::Echo;
using toolkit::Font;
using toolkit::fake::FontChoice;

class SettingsDialog : public FormTest {
  protected:
    // Settings on the welcome window's menu, with no password asked.
    forms::Form2& openDialog() {
        tk.click(form1->mnuChange);
        EXPECT_TRUE(form1->form2) << "the dialog opened";
        return *form1->form2;
    }
};

TEST_F(SettingsDialog, WithNoFileShowsItsDesign) {
    start();
    auto& d = openDialog();
    EXPECT_EQ(d.window->caption(), "Settings");
    EXPECT_TRUE(d.window->visible());
    EXPECT_EQ(d.messageText.text(), "");
    EXPECT_EQ(d.titleText.text(), "");
    EXPECT_TRUE(d.off_option.value());
    EXPECT_FALSE(d.on_option.value());
    EXPECT_EQ(d.time_text.text(), "10");
    EXPECT_TRUE(d.time_text.enabled());
    EXPECT_EQ(d.passCheck.value(), CheckBox::unchecked);
    EXPECT_EQ(d.CommonDialog1->font, (Font{"Times New Roman", 14.25F}));
    EXPECT_TRUE(tk.prompts.empty()) << "no file, no password";
}

TEST_F(SettingsDialog, LoadsAFullFile) {
    writeFile(fullFile());
    start();
    auto& d = openDialog();
    EXPECT_EQ(d.messageText.text(), "Good morning\r\nfriend");
    EXPECT_EQ(d.titleText.text(), "Hello");
    EXPECT_EQ(d.CommonDialog1->font, (Font{"Courier New", 20.5F, true, false, true, true}));
    EXPECT_EQ(d.CommonDialog1->color, 255);
    EXPECT_EQ(d.time_text.text(), "2");
    EXPECT_TRUE(d.on_option.value());
    EXPECT_FALSE(d.off_option.value());
    EXPECT_TRUE(d.time_text.enabled());
    EXPECT_TRUE(d.autoOn);
    EXPECT_EQ(d.passCheck.value(), CheckBox::unchecked);
}

TEST_F(SettingsDialog, PartialFileKeepsTheDesign) {
    auto lines = fullFile();
    lines.resize(12);
    writeFile(lines);
    start();
    auto& d = openDialog();
    EXPECT_EQ(d.messageText.text(), "");
    EXPECT_EQ(d.time_text.text(), "10");
    EXPECT_TRUE(d.off_option.value());
}

TEST_F(SettingsDialog, OptionsEnableTheInterval) {
    start();
    auto& d = openDialog();
    tk.click(d.off_option);
    EXPECT_FALSE(d.time_text.enabled());
    tk.click(d.on_option);
    EXPECT_TRUE(d.time_text.enabled());
    EXPECT_FALSE(d.off_option.value());
}

// OK writes the thirteen values and applies message, title and timer.
struct DialogState {
    const char* name;
    const char* message;
    const char* title;
    bool on;
    const char* interval;
    std::string bytes;
    bool timerEnabled;
    int interval_ms;
};
void PrintTo(const DialogState& c, std::ostream* os) {
    *os << c.name;
}

class SettingsDialogOk : public SettingsDialog,
                         public ::testing::WithParamInterface<DialogState> {};

TEST_P(SettingsDialogOk, WritesTheFileAndAppliesIt) {
    const auto& c = GetParam();
    auto& f = start();
    auto& d = openDialog();
    tk.type(d.messageText, c.message);
    tk.type(d.titleText, c.title);
    tk.click(c.on ? d.on_option : d.off_option);
    d.time_text.setText(c.interval);
    tk.click(d.Command1);

    EXPECT_EQ(fileBytes(), c.bytes);
    EXPECT_TRUE(tk.messages.empty());
    EXPECT_EQ(f.msgLabel.caption(), c.message);
    EXPECT_EQ(f.window->caption(), c.title);
    EXPECT_EQ(f.Timer1.enabled(), c.timerEnabled);
    EXPECT_EQ(f.Timer1.interval(), c.interval_ms);
    EXPECT_FALSE(d.window->visible());
    EXPECT_TRUE(f.form2) << "OK keeps the dialog loaded";
}

const std::string fontLines =
    "\"Times New Roman\"\r\n14.25\r\n#FALSE#\r\n#FALSE#\r\n#FALSE#\r\n#FALSE#\r\n0\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsDialogOk,
    ::testing::Values(DialogState{"OnTwoSeconds", "Hi", "Hello", true, "2",
                                  "\"Hi\"\r\n\"Hello\"\r\n" + fontLines +
                                      "#FALSE#\r\n\"\"\r\n#TRUE#\r\n\"2\"\r\n",
                                  true, 2000},
                      DialogState{"OnFractional", "Two\nlines", "", true, "2.5",
                                  "\"Two\nlines\"\r\n\"\"\r\n" + fontLines +
                                      "#FALSE#\r\n\"\"\r\n#TRUE#\r\n\"2.5\"\r\n",
                                  true, 2500},
                      DialogState{"OnZeroNeverFires", "Hi", "T", true, "0",
                                  "\"Hi\"\r\n\"T\"\r\n" + fontLines +
                                      "#FALSE#\r\n\"\"\r\n#TRUE#\r\n\"0\"\r\n",
                                  true, 0},
                      DialogState{"OffKeepsAnyText", "Hi", "T", false, "soon",
                                  "\"Hi\"\r\n\"T\"\r\n" + fontLines +
                                      "#FALSE#\r\n\"\"\r\n#FALSE#\r\n\"soon\"\r\n",
                                  false, 0},
                      DialogState{"QuotesSurvive", "Say \"hi\"", "\"T\"", false, "10",
                                  "\"Say \"\"hi\"\"\"\r\n\"\"\"T\"\"\"\r\n" + fontLines +
                                      "#FALSE#\r\n\"\"\r\n#FALSE#\r\n\"10\"\r\n",
                                  false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialog, OkKeepsTheDialogSoReopeningShowsItsValues) {
    start();
    auto& d = openDialog();
    tk.type(d.messageText, "kept");
    tk.click(d.Command1);
    writeFile(fullFile());
    auto& again = openDialog();
    EXPECT_EQ(&again, &d);
    EXPECT_EQ(again.messageText.text(), "kept") << "the file is not read again";
    EXPECT_EQ(tk.windowsCreated, 2);
}

TEST_F(SettingsDialog, CancelDiscardsTheDialogAndWritesNothing) {
    auto& f = start();
    auto& d = openDialog();
    tk.type(d.messageText, "lost");
    tk.click(d.Command2);
    EXPECT_FALSE(f.form2) << "unloaded";
    EXPECT_FALSE(fileExists());
    EXPECT_FALSE(f.Timer1.enabled()) << "the gate stopped the timer";
    writeFile(fullFile());
    EXPECT_EQ(openDialog().messageText.text(), "Good morning\r\nfriend") << "loaded afresh";
}

TEST_F(SettingsDialog, ClosingByTheFrameIsLikeCancel) {
    writeFile(fullFile());
    auto& f = start();
    auto& d = openDialog();
    const auto before = fileBytes();
    tk.closeByFrame(*d.window);
    EXPECT_FALSE(f.form2);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(f.Timer1.enabled());
    EXPECT_FALSE(tk.ended);
}

TEST_F(SettingsDialog, FontChoiceAppliesToTheLabelAtOnce) {
    auto& f = start();
    auto& d = openDialog();
    const Font chosen{"DejaVu Sans", 30.0F, false, true, false, true};
    tk.fontAnswers.emplace_back(FontChoice{chosen, 0x00FF00});
    tk.click(d.Command3);
    EXPECT_EQ(d.CommonDialog1->flags, 259);
    EXPECT_EQ(f.msgLabel.font(), chosen);
    EXPECT_EQ(f.msgLabel.foreColor(), 0x00FF00);
    EXPECT_FALSE(fileExists()) << "only OK saves the font";

    tk.click(d.Command1);
    EXPECT_NE(fileBytes().find(
                  "\"DejaVu Sans\"\r\n30\r\n#FALSE#\r\n#TRUE#\r\n#FALSE#\r\n#TRUE#\r\n65280\r\n"),
              std::string::npos);
}

TEST_F(SettingsDialog, FontChooserCancelChangesNothing) {
    auto& f = start();
    auto& d = openDialog();
    const auto held = d.CommonDialog1->font;
    tk.fontAnswers.emplace_back(std::nullopt);
    tk.click(d.Command3);
    EXPECT_EQ(tk.fontDialogsShown, 1);
    EXPECT_EQ(d.CommonDialog1->font, held);
    EXPECT_EQ(f.msgLabel.font(), (Font{"Times New Roman", 14.25F}));
    EXPECT_FALSE(tk.ended);
}

TEST_F(SettingsDialog, RefusedFontSizeStopsApplyingButKeepsTheChoice) {
    auto& f = start();
    auto& d = openDialog();
    tk.fontAnswers.emplace_back(FontChoice{Font{"DejaVu Sans", 5000.0F, true}, 255});
    tk.click(d.Command3);
    EXPECT_EQ(f.msgLabel.font(), (Font{"DejaVu Sans", 14.25F})) << "name applied, size refused";
    EXPECT_EQ(f.msgLabel.foreColor(), 0);
    EXPECT_EQ(d.CommonDialog1->font.size, 5000.0F);
}

// ---- The password gate --------------------------------------------------

class SettingsGate : public SettingsDialog {
  protected:
    void startWithPassword(const std::string& storedPassword) {
        auto lines = fullFile();
        lines[9] = "\"true\"";
        lines[10] = "\"" + storedPassword + "\"";
        writeFile(lines);
        start();
    }
    void answer(const std::string& text) { tk.inputAnswers.push_back(text); }
};

TEST_F(SettingsGate, StopsTheTimerFirstEveryTime) {
    writeFile(fullFile());
    auto& f = start();
    ASSERT_TRUE(f.Timer1.enabled());
    openDialog();
    EXPECT_FALSE(f.Timer1.enabled());
    EXPECT_TRUE(tk.prompts.empty());
}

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
    startWithPassword(*c.stored ? c.stored : settings::hashPassword(c.password));
    answer(c.answer);
    tk.click(form1->mnuChange);
    ASSERT_EQ(tk.prompts.size(), 1U);
    EXPECT_EQ(tk.prompts[0].text, "Input the password.");
    EXPECT_EQ(tk.prompts[0].echo, Echo::Password);
    EXPECT_EQ(bool(form1->form2), c.opens);
    if (!c.opens) {
        EXPECT_EQ(tk.messages, std::vector<std::string>{"That is not the correct password."});
    }
    EXPECT_FALSE(form1->Timer1.enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsGateAnswer,
    ::testing::Values(GateCase{"Right", "", "Open sesame", "Open sesame", true},
                      GateCase{"Wrong", "", "Open sesame", "open", false},
                      GateCase{"OtherCase", "", "Open sesame", "OPEN SESAME", false},
                      GateCase{"EmptyPasswordEmptyAnswer", "", "", "", true},
                      GateCase{"EmptyAnswer", "", "x", "", false},
                      GateCase{"KeptInTheClearRight", "plain", "", "plain", true},
                      GateCase{"KeptInTheClearWrong", "plain", "", "Plain", false},
                      GateCase{"KeptInTheClearLonger", "plain", "", "plainer", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsGate, WrongPasswordMayBeTriedAgain) {
    startWithPassword(settings::hashPassword("pw"));
    answer("nope");
    answer("pw");
    tk.click(form1->mnuChange);
    tk.click(form1->mnuChange);
    EXPECT_TRUE(form1->form2);
}

TEST_F(SettingsGate, PasswordSetThisRunIsAskedOnlyFromTheNextStart) {
    start();
    auto& d = openDialog();
    d.passCheck.setValue(CheckBox::checked);
    answer("pw");
    answer("pw");
    tk.click(d.Command1);
    openDialog();
    EXPECT_EQ(tk.prompts.size(), 2U) << "only the two new-password prompts";

    form1.reset();
    tk.prompts.clear();
    answer("pw");
    start();
    tk.click(form1->mnuChange);
    ASSERT_EQ(tk.prompts.size(), 1U);
    EXPECT_TRUE(form1->form2);
}

TEST_F(SettingsGate, SettingsWhileOpenAsksAgainAndBringsTheSameDialogForward) {
    startWithPassword(settings::hashPassword("pw"));
    answer("pw");
    tk.click(form1->mnuChange);
    auto* first = form1->form2.get();
    form1->Timer1.setEnabled(true);
    answer("pw");
    tk.click(form1->mnuChange);
    EXPECT_EQ(tk.prompts.size(), 2U);
    EXPECT_FALSE(form1->Timer1.enabled());
    EXPECT_EQ(form1->form2.get(), first);
    EXPECT_TRUE(first->window->visible());
    EXPECT_EQ(tk.windowsCreated, 2);
}

// ---- Saving the password ----------------------------------------------------

TEST_F(SettingsDialog, NewPasswordIsTypedTwiceMaskedAndStoredAsAHash) {
    start();
    auto& d = openDialog();
    d.passCheck.setValue(CheckBox::checked);
    tk.inputAnswers = {"first", "frist", "second", "second"};
    tk.click(d.Command1);

    ASSERT_EQ(tk.prompts.size(), 4U);
    EXPECT_EQ(tk.prompts[0].text, "Input the password you would like to use.");
    for (const auto& p : tk.prompts) {
        EXPECT_EQ(p.echo, Echo::Password);
    }
    EXPECT_EQ(tk.messages.size(), 1U) << "the mismatch is reported";
    settings::Values line;
    ASSERT_TRUE(settings::readSettings(file, line));
    EXPECT_EQ(line[9], settings::passwordSet);
    const auto stored = line[10].toText();
    EXPECT_EQ(stored.find("second"), std::string::npos) << "never in the clear";
    EXPECT_TRUE(settings::passwordMatches("second", stored));
    EXPECT_FALSE(settings::passwordMatches("first", stored));
}

TEST_F(SettingsDialog, CancelAtTheNewPasswordPromptMeansAnEmptyPassword) {
    start();
    auto& d = openDialog();
    d.passCheck.setValue(CheckBox::checked);
    tk.inputAnswers = {""};
    tk.click(d.Command1);
    settings::Values line;
    ASSERT_TRUE(settings::readSettings(file, line));
    EXPECT_EQ(line[9], settings::passwordSet);
    EXPECT_TRUE(settings::passwordMatches("", line[10].toText()));
}

TEST_F(SettingsGate, LoadTicksUsePasswordForTheTextTrue) {
    auto lines = fullFile();
    lines[9] = "\"true\"";
    lines[10] = "\"\"";
    writeFile(lines);
    start();
    answer("");
    tk.click(form1->mnuChange);
    EXPECT_EQ(form1->form2->passCheck.value(), CheckBox::checked);
}

// ---- What OK refuses ----------------------------------------------------------

class SettingsDialogBadInterval : public SettingsDialog,
                                  public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsDialogBadInterval, IsExplainedAndNothingIsWrittenOrApplied) {
    writeFile(fullFile());
    auto& f = start();
    const auto before = fileBytes();
    auto& d = openDialog();
    tk.type(d.messageText, "new");
    tk.type(d.time_text, GetParam());
    tk.click(d.Command1);

    ASSERT_EQ(tk.messages.size(), 1U);
    EXPECT_NE(tk.messages[0].find("2147483.647"), std::string::npos) << tk.messages[0];
    EXPECT_EQ(tk.focus, &d.time_text);
    EXPECT_TRUE(d.window->visible());
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(f.msgLabel.caption(), "Good morning\r\nfriend");
    EXPECT_FALSE(tk.ended);
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsDialogBadInterval,
                         ::testing::Values("soon", "", "-1", "2147484", "1,5"));

// Writes past a small size limit fail as on a full disk, for any user.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
};

TEST_F(SettingsDialog, UnwritableFileIsReportedAndTheDialogStaysOpen) {
    writeFile(fullFile());
    auto& f = start();
    const auto before = fileBytes();
    auto& d = openDialog();
    tk.type(d.messageText, std::string(200, 'x'));
    {
        FileSizeLimit limit(16);
        tk.click(d.Command1);
    }
    ASSERT_EQ(tk.messages.size(), 1U);
    EXPECT_NE(tk.messages[0].find(file.string()), std::string::npos) << tk.messages[0];
    EXPECT_NE(tk.messages[0].find("too large"), std::string::npos) << tk.messages[0];
    EXPECT_TRUE(d.window->visible());
    EXPECT_EQ(d.messageText.text(), std::string(200, 'x'));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(f.msgLabel.caption(), "Good morning\r\nfriend");
    EXPECT_FALSE(f.Timer1.enabled());
    EXPECT_FALSE(tk.ended);
}

} // namespace
} // namespace tests
