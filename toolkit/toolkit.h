// The window toolkit as the windows see it: forms holding standard controls,
// a timer, prompt and message boxes, a font chooser and ending the program,
// all in the toolkit's own words (captions, twips, Enabled, Interval).
//
// Nothing here names the library underneath. The program runs on the Qt
// backend (toolkit/qt) on Linux and on the Win32 one (toolkit/win32) on
// Windows; the form tests run on the fake one (toolkit/fake).
// Every event handler a window registers runs on the one user-interface
// thread; one that throws is reported in a message box and ends the program,
// whose run then gives Outcome::failed.
#pragma once

#include "toolkit/look.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace toolkit {

using Twips = int; // 1/1440 inch
using Handler = std::function<void()>;

inline constexpr Twips twipsPerInch = 1440;
inline constexpr Color black = 0x000000;
inline constexpr std::string_view appTitle = "Tarvelin";

// A value a control refuses, or a chooser cancelled with cancelError set.
class Failure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Place {
    Twips left = 0;
    Twips top = 0;
    Twips width = 0;
    Twips height = 0;
};

enum class Alignment { Left = 0, Right = 1, Center = 2 };

struct Font {
    std::string name;
    float size = 0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;

    bool operator==(const Font&) const = default;
};

// A Failure for a size isFontSize refuses.
void requireFontSize(float points);

// The largest timer interval in milliseconds.
inline constexpr std::int64_t maxInterval = 2147483647;

// ---- Controls -------------------------------------------------------------

class Label {
  public:
    virtual ~Label() = default;
    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& text) = 0;
    virtual Font font() const = 0;
    virtual void setFontName(const std::string& name) = 0;
    virtual void setFontSize(float points) = 0; // Failure when refused
    virtual void setFontBold(bool on) = 0;
    virtual void setFontItalic(bool on) = 0;
    virtual void setFontUnderline(bool on) = 0;
    virtual void setFontStrikethru(bool on) = 0;
    virtual Color foreColor() const = 0;
    virtual void setForeColor(Color color) = 0;
};

// What every control that takes the focus has.
class Control {
  public:
    virtual ~Control() = default;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual void setFocus() = 0;
};

class TextBox : public Control {
  public:
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

class CommandButton : public Control {
  public:
    virtual void onClick(Handler handler) = 0;
};

// Choosing one option button clears the others of its window. value(true)
// from the program raises no Click; a user's choice does.
class OptionButton : public Control {
  public:
    virtual bool value() const = 0;
    virtual void setValue(bool chosen) = 0;
    virtual void onClick(Handler handler) = 0;
};

class CheckBox : public Control {
  public:
    static constexpr int unchecked = 0;
    static constexpr int checked = 1;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
};

class MenuCommand {
  public:
    virtual ~MenuCommand() = default;
    virtual void onClick(Handler handler) = 0;
};

// While enabled with a non-zero interval, raises its event each time the
// interval has passed; enabling it or changing its interval starts the
// interval afresh. Interval 0 never fires.
class Timer {
  public:
    virtual ~Timer() = default;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual int interval() const = 0;               // milliseconds
    virtual void setInterval(int milliseconds) = 0; // Failure when negative
    virtual void onTimer(Handler handler) = 0;
};

class PictureBox {
  public:
    virtual ~PictureBox() = default;
};

// ---- Designs: the values a control is created with -------------------------

struct LabelDesign {
    std::string caption{};
    Place place{};
    int tabIndex = 0;
    Alignment alignment = Alignment::Left;
    std::optional<Font> font{}; // none: the toolkit's own font for labels
    Color foreColor = black;
};

// Assistive technology is told each control's name: a command button's,
// option button's or check box's caption without its "&", or the
// accessibleName its design gives; and each label's caption as its text.

struct TextBoxDesign {
    std::string text{};
    Place place{};
    int tabIndex = 0;
    bool multiLine = false; // multi-line text boxes get a vertical scroll bar
    // What screen readers call it: the text of the label that names it.
    std::string accessibleName{};
};

struct ButtonDesign {
    std::string caption{}; // "&" marks the access key
    Place place{};
    int tabIndex = 0;
    bool isDefault = false; // pressed by Enter anywhere in the window
    bool isCancel = false;  // pressed by Escape anywhere in the window
};

struct OptionDesign {
    std::string caption{};
    Place place{};
    int tabIndex = 0;
    bool value = false;
    // What screen readers call it, where the caption alone does not say; empty:
    // the caption.
    std::string accessibleName{};
};

struct CheckDesign {
    std::string caption{};
    Place place{};
    int tabIndex = 0;
    int value = CheckBox::unchecked;
};

struct PictureDesign {
    std::string picture{}; // one of the program's pictures, by name
    Place place{};
    int tabIndex = 0;
};

struct WindowDesign {
    std::string caption{};
    Twips clientWidth = 0;
    Twips clientHeight = 0;
    std::string icon = "tarvelin"; // one of the program's pictures, by name
    // Escape, where no cancel button takes it, closes the window as its frame
    // does.
    bool escapeCloses = false;
    // A window that presents a message, as a message box does: assistive
    // technology is told it has the role the system's message boxes have (an
    // alert on AT-SPI, a dialog to Windows screen readers), and a screen reader
    // speaks its caption and its labels' text when it appears or comes back,
    // then the focused control. Any other window is a frame, whose controls a
    // screen reader speaks as the focus reaches them.
    bool presentsMessage = false;
};

// ---- Forms -----------------------------------------------------------------

// A window and the controls created on it, which it owns. Destroying the
// Window is the form's unload. Controls are laid out in twips from the top
// left of the client area, under the menu bar when there is one.
// The first window created is the program's main window. It opens centred on
// the primary monitor; every other window, and every prompt box, message box
// and font chooser, opens centred on the monitor that holds the main window
// at that moment (the primary one once the main window is gone).
class Window {
  public:
    virtual ~Window() = default;
    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& text) = 0;
    // Shows the window, centred on its monitor the first time (see above),
    // and brings it forward.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;
    // The user closed the window by its frame. Without a handler the window
    // hides.
    virtual void onFrameClose(Handler handler) = 0;

    virtual Label& addLabel(const LabelDesign& design) = 0;
    virtual TextBox& addTextBox(const TextBoxDesign& design) = 0;
    virtual CommandButton& addCommandButton(const ButtonDesign& design) = 0;
    virtual OptionButton& addOptionButton(const OptionDesign& design) = 0;
    virtual CheckBox& addCheckBox(const CheckDesign& design) = 0;
    virtual PictureBox& addPictureBox(const PictureDesign& design) = 0;
    virtual MenuCommand& addMenuCommand(const std::string& caption) = 0; // on the menu bar
    virtual Timer& addTimer(bool enabled, int interval) = 0;
};

// The font chooser: it holds the font values, shows the chooser starting from
// them and leaves the user's choice in them.
class FontDialog {
  public:
    static constexpr int effects = 256; // strikethrough, underline and colour

    virtual ~FontDialog() = default;
    // A modal chooser. On Cancel the values stay as they were, and with
    // cancelError set the call throws a Failure.
    virtual void showFont() = 0;

    Font font{"Times New Roman", 14.25F};
    Color color = black;
    int flags = 0;
    bool cancelError = false;
};

// How the program's run ended: by end() or its last window unloading, or by
// a handler's failure (or an error of the platform's event loop itself).
enum class Outcome { ended, failed };

enum class Echo { Normal, Password };
// A message box's icon: none, or the exclamation mark of a warning.
enum class MsgIcon { None, Exclamation };

class Toolkit {
  public:
    virtual ~Toolkit() = default;

    virtual std::unique_ptr<Window> createWindow(const WindowDesign& design) = 0;
    virtual std::unique_ptr<FontDialog> createFontDialog() = 0;

    // A modal prompt with an input field, OK and Cancel, titled appTitle.
    // Gives the typed text, or the empty text on Cancel. Other events (the
    // close timer) go on while it is open; see ended().
    virtual std::string inputBox(const std::string& prompt, Echo echo = Echo::Normal) = 0;
    // A modal message with an OK button alone, titled appTitle.
    virtual void msgBox(const std::string& text, MsgIcon icon = MsgIcon::None) = 0;
    // A modal question with Yes and No buttons, titled appTitle, No the
    // default. True for Yes; No, closing the box and the end of the program
    // are false.
    virtual bool yesNoBox(const std::string& question) = 0;

    // Ends the program: every window closes at once and no further event runs.
    virtual void end() = 0;
    // True once the program has ended, by end() or by a failure. The program
    // may end while a modal box or chooser is open: the box then closes, as if
    // cancelled, and the handler that showed it must check this before it
    // writes or applies anything. Boxes shown after the end return at once.
    virtual bool ended() const = 0;
    // Runs the handler once the current event has been handled.
    virtual void later(Handler handler) = 0;

    // The user's decimal separator, for numbers typed by the user.
    virtual std::string decimalSeparator() const = 0;

    // ---- Direction ----------------------------------------------------------
    // Told before the first window is made that the user's language is written
    // from right to left, every window mirrors: its menu bar starts from the
    // right, and each control and label stands mirrored in the client area,
    // measured from its right edge (designed at `left` with `width` in a
    // client area W wide, it stands at W - left - width from the left); the
    // windows' twips stay as designed. Prompt boxes, message boxes and the
    // font chooser mirror too.
    // In any direction a label's text reads in its own: that of its first
    // letter written in a direction (Unicode's bidirectional rule), or the
    // windows' direction when it has none. A label's Left alignment is the side
    // its text starts from, Right the other side; Center stays centred.
    virtual void setRightToLeft(bool on) = 0;

    // ---- Text extents ---------------------------------------------------------
    // The room a caption takes in a control, for windows that make room for
    // their captions in every language: the caption's text in the control's
    // font (a label's own font, or the toolkit's for labels; the toolkit's
    // for the other controls) with what the control draws beside it: a check
    // box's or option button's box and the gap after it, a command button's
    // frame and margins. In command buttons, option buttons and check boxes
    // "&" marks the access key and takes no room ("&&" shows one "&"). Each
    // "\n" starts a line; a label given a wrap width also breaks its lines
    // between words within that width, as labels do. The height is that of
    // the caption's lines alone. Twips as the windows' places are, at the
    // scale the windows open at.
    // The fake toolkit's rule: 80 twips a character and 240 twips a line at
    // 8.25 points, in proportion for a label's own font size; a box and its
    // gap 300 twips, a button's frame and margins 240 twips across.
    enum class Captioned { Label, CommandButton, OptionButton, CheckBox };
    struct Extent {
        Twips width = 0;
        Twips height = 0;
        bool operator==(const Extent&) const = default;
    };
    virtual Extent textExtent(Captioned control, const std::string& caption,
                              const std::optional<Font>& font = std::nullopt,
                              Twips wrapWidth = 0) const = 0;
};

} // namespace toolkit
