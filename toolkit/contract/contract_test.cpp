// What toolkit.h promises, checked the same way on every backend: text comes
// back exactly as it went in, the user's typing changes only what was typed,
// option buttons are exclusive, refused values are refused, a failing handler
// ends the program as failed after its message, timers are never early, and
// windows and boxes mirror in a right-to-left language while labels read in
// their own texts' direction, windows close by their frame and Escape as
// made to and may unload themselves, question boxes default to No, prompt
// boxes give what was typed on OK alone and mask passwords, a timer of
// interval 0 never fires, and screen readers are told which window presents
// a message and what each control is called.
#include "toolkit/contract/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace toolkit;
using namespace std::chrono_literals;

namespace toolkit::contract {

void PrintTo(const Driver::Asked& asked, std::ostream* out) {
    *out << "{" << asked.title << ", " << asked.text << (asked.masked ? ", masked}" : "}");
}

} // namespace toolkit::contract

namespace {

// How long a run may take before the test counts it as hung: generous, and
// stretched by TARVELIN_TEST_PATIENCE where everything is slower (an emulated
// PC, a busy machine). Every run ends well before it; never a speed test.
std::chrono::milliseconds patienceFor(const char* stretch) {
    const double times = stretch != nullptr ? std::max(1.0, std::atof(stretch)) : 1.0;
    return std::chrono::milliseconds(static_cast<long long>(20000 * times));
}
const std::chrono::milliseconds patience = patienceFor(std::getenv("TARVELIN_TEST_PATIENCE"));

struct Sample {
    const char* name;
    std::string text;
};

void PrintTo(const Sample& sample, std::ostream* out) {
    *out << sample.name;
}

std::string mebibyte() {
    const std::string piece = "Gr\u00FC\u00DFe\u00A0aus\u2028K\u00F6ln\r\nund\tdann\r";
    std::string text;
    while (text.size() < 1024 * 1024) {
        text += piece;
    }
    return text;
}

// A word too long to wrap cheaply, with a non-BMP character across the
// 1024th UTF-16 unit and line breaks of each kind; longer than the 32,767
// characters some text boxes let the user type up to.
std::string longWord() {
    return std::string(1023, 'x') + "\U0001F600" + std::string(40000, 'y') + "\n" +
           std::string(2000, 'z') + "\r\n\r" + std::string(1500, 'w');
}

const std::vector<Sample>& samples() {
    static const std::vector<Sample> all = {
        {"Empty", ""},
        {"NoBreakSpace", "Bonjour\u00A0!"},
        {"LineAndParagraphSeparators", "one\u2028two\u2029three"},
        {"CrLf", "first\r\nsecond\r\n"},
        {"LoneCr", "first\rsecond"},
        {"LoneLf", "first\nsecond"},
        {"Mixed", "a\r\nb\nc\rd\u2029\r\n\n"},
        {"Tab", "name\tvalue"},
        {"NonBmp", "smile \U0001F600 clef \U0001D11E"},
        {"RightToLeft", "\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 abc"},
        {"LongWord", longWord()},
        {"OneMebibyte", mebibyte()},
    };
    return all;
}

class Contract : public ::testing::Test {
  protected:
    std::unique_ptr<contract::Driver> driver = contract::makeDriver();
    Toolkit& tk = driver->toolkit();
    std::unique_ptr<Window> window = tk.createWindow({"Contract", 4800, 3600});
};

// ---- Text -----------------------------------------------------------------------

class TextRoundTrip : public Contract, public ::testing::WithParamInterface<Sample> {};

TEST_P(TextRoundTrip, TextBoxesAndLabelsGiveBackExactlyTheTextSet) {
    const std::string& text = GetParam().text;
    auto& memo = window->addTextBox({.text = text, .place = {0, 0, 4000, 2000}, .multiLine = true});
    auto& line = window->addTextBox({.place = {0, 2000, 4000, 300}});
    auto& label = window->addLabel({.caption = text, .place = {0, 2400, 4000, 900}});
    // A text box's design text goes in as setText() puts it.
    EXPECT_TRUE(memo.text() == text) << "multi-line";
    EXPECT_TRUE(label.caption() == text) << "label, as designed";

    line.setText(text);
    label.setCaption(text);
    window->setCaption(text);
    EXPECT_TRUE(line.text() == text) << "one-line";
    EXPECT_TRUE(label.caption() == text) << "label";
    EXPECT_TRUE(window->caption() == text) << "window";
}

INSTANTIATE_TEST_SUITE_P(Table, TextRoundTrip, ::testing::ValuesIn(samples()),
                         [](const auto& info) { return std::string(info.param.name); });

class Typing : public Contract, public ::testing::WithParamInterface<Sample> {};

TEST_P(Typing, ChangesOnlyWhatWasTyped) {
    const std::string& text = GetParam().text;
    auto& memo = window->addTextBox({.text = text, .place = {0, 0, 4000, 2000}, .multiLine = true});
    window->show();
    driver->typeAtEnd(memo, "xy");
    EXPECT_TRUE(memo.text() == text + "xy");
}

INSTANTIATE_TEST_SUITE_P(Table, Typing, ::testing::ValuesIn([] {
                             std::vector<Sample> short_;
                             for (const Sample& sample : samples()) {
                                 if (sample.text.size() < 100000) {
                                     short_.push_back(sample);
                                 }
                             }
                             return short_;
                         }()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Option buttons and check boxes -------------------------------------------------

TEST_F(Contract, OptionButtonsAreExclusiveAndOnlyTheUsersChoiceRaisesClick) {
    std::vector<OptionButton*> options;
    std::vector<int> clicks(3, 0);
    for (int i = 0; i < 3; ++i) {
        options.push_back(&window->addOptionButton({.caption = "Option " + std::to_string(i),
                                                    .place = {0, 400 * i, 2000, 300},
                                                    .tabIndex = i,
                                                    .value = i == 0}));
        options.back()->onClick([&clicks, i] { ++clicks[i]; });
    }
    window->show();
    const auto chosen = [&] {
        std::vector<bool> values;
        for (OptionButton* option : options) {
            values.push_back(option->value());
        }
        return values;
    };
    EXPECT_EQ(chosen(), (std::vector<bool>{true, false, false}));

    options[1]->setValue(true);
    EXPECT_EQ(chosen(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(clicks, (std::vector<int>{0, 0, 0})) << "setValue raises no Click";

    driver->click(*options[2]);
    EXPECT_EQ(chosen(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(clicks, (std::vector<int>{0, 0, 1}));

    options[2]->setValue(false);
    EXPECT_EQ(chosen(), (std::vector<bool>{false, false, false}));
}

TEST_F(Contract, CheckBoxTakesZeroAndOneOnly) {
    auto& box = window->addCheckBox({.caption = "Check", .place = {0, 0, 2000, 300}});
    EXPECT_EQ(box.value(), CheckBox::unchecked);
    box.setValue(CheckBox::checked);
    EXPECT_EQ(box.value(), CheckBox::checked);
    for (const int refused : {2, 7, -1, 255}) {
        EXPECT_THROW(box.setValue(refused), Failure) << refused;
        EXPECT_EQ(box.value(), CheckBox::checked) << refused;
    }
    EXPECT_THROW(window->addCheckBox({.caption = "Seven", .value = 7}), Failure);
}

// ---- Assistive technology -------------------------------------------------------

// A window that presents a message has a message box's role to a screen
// reader, which reads its labels' text as it stands; every other window is a
// frame. Each control is named by its caption without the access key's "&",
// or by the name its design gives.
TEST_F(Contract, ScreenReadersAreToldWhichWindowPresentsAMessageAndEachControlsName) {
    auto message = tk.createWindow({.caption = "Front desk",
                                    .clientWidth = 4800,
                                    .clientHeight = 3600,
                                    .presentsMessage = true});
    auto& greeting =
        message->addLabel({.caption = "Library closes at 6", .place = {0, 0, 4000, 600}});
    auto& ok = message->addCommandButton({.caption = "&OK", .place = {0, 900, 1200, 375}});
    message->show();
    EXPECT_TRUE(driver->toldMessage(*message));
    EXPECT_FALSE(driver->toldMessage(*window));
    EXPECT_EQ(driver->toldName(ok), "OK");
    greeting.setCaption("Library closes at 5 today");
    EXPECT_EQ(driver->toldText(greeting), "Library closes at 5 today");

    // A text box is named by its label, the one whose caption its design names.
    window->addLabel({.caption = "Type message text here:", .place = {0, 0, 3000, 255}});
    auto& field = window->addTextBox({.place = {0, 300, 3000, 600},
                                      .multiLine = true,
                                      .accessibleName = "Type message text here:"});
    auto& off = window->addOptionButton({.caption = "O&ff",
                                         .place = {0, 1000, 1200, 300},
                                         .accessibleName = "Auto Disappear: Off"});
    auto& on = window->addOptionButton({.caption = "O&n", .place = {1400, 1000, 1200, 300}});
    auto& check = window->addCheckBox({.caption = "Use &Password", .place = {0, 1400, 2400, 300}});
    window->show();
    EXPECT_EQ(driver->toldName(field), "Type message text here:");
    EXPECT_EQ(driver->toldName(off), "Auto Disappear: Off");
    EXPECT_EQ(driver->toldName(on), "On");
    EXPECT_EQ(driver->toldName(check), "Use Password");
}

// ---- Fonts ------------------------------------------------------------------------

// A label takes font sizes above 0 points and up to 2048, whether set or
// designed; a size refused leaves the font as it was.
TEST_F(Contract, LabelTakesFontSizesAboveZeroUpTo2048AndRefusesTheRest) {
    const Font font{"Serif", 14.25F, true};
    auto& label = window->addLabel({.caption = "Hello", .place = {0, 0, 4000, 600}, .font = font});
    EXPECT_EQ(label.font(), font);
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (const float size : {0.01F, 0.5F, 2048.0F}) {
        label.setFontSize(size);
        EXPECT_EQ(label.font().size, size);
        Font good = font;
        good.size = size;
        EXPECT_EQ(window->addLabel({.caption = "Good", .font = good}).font(), good) << size;
    }
    label.setFontSize(font.size);
    for (const float size : {0.0F, -0.0F, -1.0F, std::nextafter(2048.0F, inf), 1e9F,
                             std::numeric_limits<float>::quiet_NaN(), inf, -inf}) {
        EXPECT_THROW(label.setFontSize(size), Failure) << size;
        EXPECT_EQ(label.font(), font) << size;
        Font bad = font;
        bad.size = size;
        EXPECT_THROW(window->addLabel({.caption = "Bad", .font = bad}), Failure) << size;
    }
}

// ---- Direction ----------------------------------------------------------------------

// A window, told or not that the language reads from right to left.
class Direction : public ::testing::TestWithParam<bool> {
  protected:
    std::unique_ptr<contract::Driver> driver = contract::makeDriver();
    Toolkit& tk = driver->toolkit();
    bool rightToLeft = (tk.setRightToLeft(GetParam()), GetParam());
    std::unique_ptr<Window> window = tk.createWindow({"Direction", 4800, 3600});
};

constexpr Twips pixel = 30; // a pixel, and rounding, at any usual resolution

void expectNear(const std::optional<Place>& seen, const Place& expected, const char* what) {
    ASSERT_TRUE(seen.has_value()) << what;
    EXPECT_NEAR(seen->left, expected.left, pixel) << what;
    EXPECT_NEAR(seen->top, expected.top, pixel) << what;
    EXPECT_NEAR(seen->width, expected.width, pixel) << what;
    EXPECT_NEAR(seen->height, expected.height, pixel) << what;
}

// In a right-to-left window a control designed at `left` stands at
// 4800 - left - width from the left of the client area, as seen.
TEST_P(Direction, ControlsStandMirroredFromTheRightEdgeInRightToLeftWindows) {
    const Place label{240, 120, 2400, 600};
    const Place button{600, 960, 1200, 375};
    const Place box{1800, 1560, 2880, 300};
    const Place check{0, 2040, 1500, 300};
    const Place option{3000, 2520, 1800, 300};
    const auto shown = [this](const Place& at) {
        return rightToLeft ? Place{4800 - at.left - at.width, at.top, at.width, at.height} : at;
    };
    window->show();
    expectNear(driver->seen(*window, window->addLabel({.caption = "Label", .place = label})),
               shown(label), "label");
    expectNear(driver->seen(*window, window->addCommandButton({.caption = "OK", .place = button})),
               shown(button), "button");
    expectNear(driver->seen(*window, window->addTextBox({.place = box})), shown(box), "text box");
    expectNear(driver->seen(*window, window->addCheckBox({.caption = "Check", .place = check})),
               shown(check), "check box");
    expectNear(
        driver->seen(*window, window->addOptionButton({.caption = "Option", .place = option})),
        shown(option), "option button");
}

TEST_P(Direction, MenuBarStartsFromTheWindowsStartingSide) {
    window->addMenuCommand("First");
    window->addMenuCommand("Second");
    window->show();
    const auto one = driver->seenMenuCommand(*window, 0);
    const auto two = driver->seenMenuCommand(*window, 1);
    if (!one || !two) {
        GTEST_SKIP() << "this backend's menu bar has no places";
    }
    if (rightToLeft) {
        EXPECT_GT(one->left, two->left);
        EXPECT_GT(one->left + one->width, 4800 - 600) << "first at the right edge";
    } else {
        EXPECT_LT(one->left, two->left);
        EXPECT_LT(one->left, 600) << "first at the left edge";
    }
}

// A label reads in its text's own direction, whatever the windows'; text
// with no letter of a direction reads as the windows do. Left alignment is
// the side it starts from.
TEST_P(Direction, LabelsReadInTheirTextsDirectionAndAlignFromItsStart) {
    const std::string english = "Hello, world!";
    const std::string arabic = "\u0645\u0631\u062D\u0628\u0627 abc";
    const std::string neutral = "12:30 \U0001F600";
    const struct {
        std::string caption;
        Alignment alignment;
        bool readsRightToLeft;
        Alignment seen;
    } cases[] = {
        {english, Alignment::Left, false, Alignment::Left},
        {english, Alignment::Right, false, Alignment::Right},
        {english, Alignment::Center, false, Alignment::Center},
        {arabic, Alignment::Left, true, Alignment::Right},
        {arabic, Alignment::Right, true, Alignment::Left},
        {arabic, Alignment::Center, true, Alignment::Center},
        {"(\u05E9\u05DC\u05D5\u05DD) abc", Alignment::Left, true, Alignment::Right},
        {neutral, Alignment::Left, rightToLeft, rightToLeft ? Alignment::Right : Alignment::Left},
    };
    window->show();
    for (const auto& c : cases) {
        auto& designed = window->addLabel({.caption = c.caption, .alignment = c.alignment});
        EXPECT_EQ(driver->readsRightToLeft(designed), c.readsRightToLeft) << c.caption;
        EXPECT_EQ(driver->seenAlignment(designed), c.seen) << c.caption;
        // A caption set later takes its own direction too.
        auto& set = window->addLabel(
            {.caption = c.readsRightToLeft ? english : arabic, .alignment = c.alignment});
        set.setCaption(c.caption);
        EXPECT_EQ(driver->readsRightToLeft(set), c.readsRightToLeft) << "set: " << c.caption;
        EXPECT_EQ(driver->seenAlignment(set), c.seen) << "set: " << c.caption;
    }
}

// Message boxes, question boxes, prompt boxes and the font chooser mirror
// with the windows.
TEST_P(Direction, BoxesAndTheFontChooserMirrorWithTheWindows) {
    window->show();
    tk.later([&] {
        tk.msgBox("Message");
        EXPECT_FALSE(tk.yesNoBox("Question?"));
        EXPECT_EQ(tk.inputBox("Prompt"), "");
        tk.createFontDialog()->showFont();
        tk.end();
    });
    EXPECT_EQ(driver->run(patience), Outcome::ended);
    EXPECT_EQ(driver->boxesMirrored(), std::vector<bool>(4, rightToLeft));
}

INSTANTIATE_TEST_SUITE_P(Table, Direction, ::testing::Bool(), [](const auto& info) {
    return info.param ? "RightToLeft" : "LeftToRight";
});

// ---- Closing, unloading and boxes ---------------------------------------------------

// A window's frame asks the program through its handler, else hides the
// window; Escape presses the cancel button, else, where the window is made
// so, closes it as the frame does.
enum class Act { Frame, Escape };

struct Closing {
    const char* name;
    Act act;
    bool escapeCloses;
    bool cancelButton;
    bool handler;
    int asked;     // times the frame's handler ran
    int cancelled; // times the cancel button was pressed
    bool visible;  // the window afterwards
};

void PrintTo(const Closing& c, std::ostream* out) {
    *out << c.name;
}

class Closes : public Contract, public ::testing::WithParamInterface<Closing> {};

TEST_P(Closes, ByTheFrameOrEscapeAsTheWindowIsMade) {
    const Closing& c = GetParam();
    auto closing = tk.createWindow({.caption = "Closing",
                                    .clientWidth = 4800,
                                    .clientHeight = 3600,
                                    .escapeCloses = c.escapeCloses});
    // The user types in a box when pressing Escape.
    closing->addTextBox({.place = {0, 0, 2400, 300}});
    int asked = 0;
    int cancelled = 0;
    if (c.cancelButton) {
        closing
            ->addCommandButton(
                {.caption = "Cancel", .place = {0, 600, 1200, 375}, .isCancel = true})
            .onClick([&] { ++cancelled; });
    }
    if (c.handler) {
        closing->onFrameClose([&] { ++asked; });
    }
    closing->show();
    ASSERT_TRUE(closing->visible());
    if (c.act == Act::Frame) {
        driver->closeByFrame(*closing);
    } else {
        driver->pressEscape(*closing);
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(cancelled, c.cancelled);
    EXPECT_EQ(closing->visible(), c.visible);
    closing->hide();
    EXPECT_FALSE(closing->visible());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Closes,
    ::testing::Values(
        Closing{"FrameAsksTheHandler", Act::Frame, false, false, true, 1, 0, true},
        Closing{"FrameWithoutHandlerHides", Act::Frame, false, false, false, 0, 0, false},
        Closing{"FrameIsNotTheCancelButton", Act::Frame, true, true, true, 1, 0, true},
        Closing{"EscapeAsksTheHandler", Act::Escape, true, false, true, 1, 0, true},
        Closing{"EscapeWithoutHandlerHides", Act::Escape, true, false, false, 0, 0, false},
        Closing{"EscapeLeftAloneUnlessMadeToClose", Act::Escape, false, false, true, 0, 0, true},
        Closing{"EscapePressesTheCancelButton", Act::Escape, false, true, true, 0, 1, true},
        Closing{"EscapePressesTheCancelButtonBeforeClosing", Act::Escape, true, true, true, 0, 1,
                true}),
    [](const auto& info) { return std::string(info.param.name); });

// A window may unload itself from one of its own handlers; the last window
// gone, the program ends.
enum class Unloader { FrameHandler, ButtonClick };

class UnloadedBy : public Contract, public ::testing::WithParamInterface<Unloader> {};

TEST_P(UnloadedBy, ItsOwnHandlerAndTheProgramEndsWithIt) {
    auto& button = window->addCommandButton({.caption = "Close", .place = {0, 0, 1200, 375}});
    button.onClick([&] { window.reset(); });
    window->onFrameClose([&] { window.reset(); });
    window->show();
    tk.later([&] {
        if (GetParam() == Unloader::FrameHandler) {
            driver->closeByFrame(*window);
        } else {
            driver->click(button);
        }
    });
    EXPECT_EQ(driver->run(patience), Outcome::ended);
    EXPECT_EQ(window, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, UnloadedBy,
                         ::testing::Values(Unloader::FrameHandler, Unloader::ButtonClick),
                         [](const auto& info) {
                             return info.param == Unloader::FrameHandler ? "FrameHandler"
                                                                         : "ButtonClick";
                         });

using Press = contract::Driver::Press;
using Asked = contract::Driver::Asked;

// A question box gives true for Yes alone; Enter takes its default, No.
TEST_F(Contract, QuestionBoxIsYesOnlyForYesAndEnterTakesNo) {
    const struct {
        Press press;
        bool yes;
    } cases[] = {{Press::Yes, true}, {Press::No, false}, {Press::Enter, false}};
    for (const auto& c : cases) {
        driver->answerQuestion(c.press);
    }
    std::vector<bool> answers;
    window->show();
    tk.later([&] {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            answers.push_back(tk.yesNoBox("Replace it?"));
        }
        tk.end();
    });
    EXPECT_EQ(driver->run(patience), Outcome::ended);
    std::vector<bool> expected;
    for (const auto& c : cases) {
        expected.push_back(c.yes);
    }
    EXPECT_EQ(answers, expected);
    EXPECT_EQ(driver->asked(),
              std::vector<Asked>(std::size(cases), {std::string(appTitle), "Replace it?"}));
}

// A prompt box gives the text typed when OK is pressed, whole, and the empty
// text on Cancel, whatever was typed; a password's field hides it.
TEST_F(Contract, PromptBoxGivesTheTextTypedOnOkAndNothingOnCancel) {
    const struct {
        Echo echo;
        std::string typed;
        Press press;
        std::string given;
    } cases[] = {
        {Echo::Normal, "Zo\u00EB", Press::Ok, "Zo\u00EB"},
        {Echo::Normal, "Zo\u00EB", Press::Cancel, ""},
        {Echo::Password, "s3cret \U0001F600", Press::Ok, "s3cret \U0001F600"},
        {Echo::Password, "s3cret", Press::Cancel, ""},
    };
    std::vector<Asked> expected;
    for (const auto& c : cases) {
        driver->answerPrompt(c.typed, c.press);
        const bool masked = c.echo == Echo::Password;
        expected.push_back({std::string(appTitle), masked ? "Password?" : "Name?", masked});
    }
    std::vector<std::string> given;
    window->show();
    tk.later([&] {
        for (const auto& c : cases) {
            given.push_back(tk.inputBox(c.echo == Echo::Password ? "Password?" : "Name?", c.echo));
        }
        tk.end();
    });
    EXPECT_EQ(driver->run(patience), Outcome::ended);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(i < given.size() && given[i] == cases[i].given) << "case " << i;
    }
    EXPECT_EQ(driver->asked(), expected);
}

// ---- Text extents ------------------------------------------------------------------

TEST_F(Contract, TextExtentGrowsWithTheCaptionItsLinesAndItsFont) {
    using C = Toolkit::Captioned;
    const Toolkit::Extent word = tk.textExtent(C::Label, "Interval");
    EXPECT_GT(word.width, 0);
    EXPECT_GT(word.height, 0);
    EXPECT_EQ(tk.textExtent(C::Label, "").width, 0);

    const Toolkit::Extent longer = tk.textExtent(C::Label, "Interval, in seconds");
    EXPECT_GT(longer.width, word.width);
    EXPECT_EQ(longer.height, word.height);

    const Toolkit::Extent twoLines = tk.textExtent(C::Label, "Interval\nInterval");
    EXPECT_EQ(twoLines.width, word.width);
    EXPECT_GT(twoLines.height, word.height * 3 / 2);

    // A label breaks its lines between words within a wrap width.
    const Twips wrapWidth = word.width * 3 / 2;
    const Toolkit::Extent wrapped =
        tk.textExtent(C::Label, "Interval Interval Interval", std::nullopt, wrapWidth);
    EXPECT_LE(wrapped.width, wrapWidth);
    EXPECT_GT(wrapped.height, word.height * 5 / 2);
    EXPECT_EQ(tk.textExtent(C::CheckBox, "Interval Interval", std::nullopt, wrapWidth).height,
              word.height); // other controls do not wrap

    const Font large{.name = "Times New Roman", .size = 24.0F};
    const Toolkit::Extent big = tk.textExtent(C::Label, "Interval", large);
    EXPECT_GT(big.width, word.width * 2);
    EXPECT_GT(big.height, word.height * 2);
}

TEST_F(Contract, TextExtentHoldsTheControlsOwnRoomAndNoAccessKeyMarker) {
    using C = Toolkit::Captioned;
    const Toolkit::Extent label = tk.textExtent(C::Label, "Interval");
    for (const C control : {C::CommandButton, C::OptionButton, C::CheckBox}) {
        SCOPED_TRACE(static_cast<int>(control));
        const Toolkit::Extent extent = tk.textExtent(control, "Interval");
        EXPECT_GT(extent.width, label.width); // a box, or a frame and margins
        EXPECT_EQ(tk.textExtent(control, "&Interval"), extent);
        EXPECT_GT(tk.textExtent(control, "Interval &&").width, extent.width);
    }
    // A label shows "&" as it is.
    EXPECT_GT(tk.textExtent(C::Label, "&Interval").width, label.width);
}

// ---- Failures and the end -------------------------------------------------------------

enum class Source { Click, Later, Timer };

class FailingHandler : public Contract, public ::testing::WithParamInterface<Source> {};

TEST_P(FailingHandler, EndsTheProgramAsFailedAfterItsMessage) {
    auto& button = window->addCommandButton({.caption = "Fail", .place = {0, 0, 1200, 375}});
    auto& timer = window->addTimer(false, 50);
    bool afterwards = false;
    const auto failing = [&] {
        tk.later([&] { afterwards = true; });
        throw std::runtime_error("Something broke");
    };
    window->show();
    switch (GetParam()) {
    case Source::Click:
        button.onClick(failing);
        tk.later([&] { driver->click(button); });
        break;
    case Source::Later:
        tk.later(failing);
        break;
    case Source::Timer:
        if (!driver->realTime()) {
            GTEST_SKIP() << "no time passes on this backend";
        }
        timer.onTimer(failing);
        timer.setEnabled(true);
        break;
    }
    EXPECT_EQ(driver->run(patience), Outcome::failed);
    EXPECT_TRUE(tk.ended());
    EXPECT_EQ(driver->boxesShown(), std::vector<std::string>{"Something broke"});
    EXPECT_FALSE(afterwards) << "no event runs after the failure";
    EXPECT_FALSE(window->visible());
}

INSTANTIATE_TEST_SUITE_P(Table, FailingHandler,
                         ::testing::Values(Source::Click, Source::Later, Source::Timer),
                         [](const auto& info) {
                             switch (info.param) {
                             case Source::Click:
                                 return "Click";
                             case Source::Later:
                                 return "Later";
                             case Source::Timer:
                                 return "Timer";
                             }
                             return "";
                         });

TEST_F(Contract, EndStopsEveryEventAndBoxesReturnAtOnce) {
    bool ran = false;
    auto& timer = window->addTimer(false, 1);
    timer.onTimer([&] { ran = true; });
    window->show();
    tk.later([&] {
        timer.setEnabled(true);
        tk.end();
        tk.msgBox("not shown");
        EXPECT_EQ(tk.inputBox("not shown either"), "");
    });
    tk.later([&] { ran = true; });
    EXPECT_EQ(driver->run(patience), Outcome::ended);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(driver->boxesShown().empty());
    EXPECT_FALSE(window->visible());
}

// ---- Timers ------------------------------------------------------------------------------

TEST_F(Contract, TimerIsNeverEarly) {
    if (!driver->realTime()) {
        GTEST_SKIP() << "no time passes on this backend";
    }
    using Clock = std::chrono::steady_clock;
    constexpr int interval = 120;
    auto& timer = window->addTimer(false, interval);
    std::vector<Clock::time_point> ticks;
    timer.onTimer([&] {
        ticks.push_back(Clock::now());
        if (ticks.size() == 3) {
            tk.end();
        }
    });
    window->show();
    const Clock::time_point start = Clock::now();
    timer.setEnabled(true);
    EXPECT_EQ(driver->run(patience), Outcome::ended);
    ASSERT_EQ(ticks.size(), 3U);
    // Each interval starts when the previous one ends, not when its handler
    // happens to run, so the n-th tick comes n intervals after the start at
    // the earliest, however late a handler ran.
    for (std::size_t n = 1; n <= ticks.size(); ++n) {
        EXPECT_GE(ticks[n - 1] - start, std::chrono::milliseconds(interval) * static_cast<int>(n))
            << "tick " << n;
    }
}

// Interval 0 never fires, whether the timer is made so or set so; a negative
// interval is refused.
TEST_F(Contract, TimerOfIntervalZeroNeverFiresAndANegativeOneIsRefused) {
    int zeroTicks = 0;
    auto& made = window->addTimer(true, 0);
    auto& set = window->addTimer(true, 20);
    set.setInterval(0);
    made.onTimer([&] { ++zeroTicks; });
    set.onTimer([&] { ++zeroTicks; });
    constexpr int ticks = 5;
    int clockTicks = 0;
    auto& clock = window->addTimer(true, 20);
    clock.onTimer([&] {
        if (++clockTicks == ticks) {
            tk.end();
        }
    });
    window->show();
    for (int i = 0; i < ticks; ++i) {
        driver->intervalPasses(made);
        driver->intervalPasses(set);
        driver->intervalPasses(clock);
    }
    EXPECT_EQ(driver->run(patience), Outcome::ended);
    EXPECT_EQ(clockTicks, ticks);
    EXPECT_EQ(zeroTicks, 0);

    EXPECT_THROW(made.setInterval(-1), Failure);
    EXPECT_EQ(made.interval(), 0);
    EXPECT_THROW(window->addTimer(false, -1), Failure);
}

} // namespace
