/*
 * Turns the program's arguments into either an immediate Answer (help, version, or a usage mistake
 * with its status) or a WindowToOpen, holding an optional one-off message with the toolkit's
 * options set apart. parseCommandLine runs one Parser over the arguments. Each failed check throws
 * a Mistake, and parseCommandLine alone catches it, answering exitUsage with the sentence and the
 * help. The Parser walks the arguments with a single cursor, next_, which value() also advances
 * when an option's value is the following argument. Help and version are answered only after the
 * whole line has been read without a mistake.
 */
#include "app/command_line.h"

#include "i18n/translate.h"
#include "settings/settings.h"
#include "tarvelin/version.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace app {

namespace {

// A mistake on the command line; what() is the sentence that names it.
class Mistake : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Wraps the text in single quotes for the mistakes' sentences; quotes inside it are left as they
// are.
std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

// The program's name fills the usage line and the example, and the settings file's place fills the
// description; the paragraphs are joined with blank lines.
std::string helpText(const Conventions& c) {
    const std::string name(c.programName);
    // TRANSLATORS: the help's paragraphs. Keep the lines within 80 columns,
    // the options' names and the columns of the options' table as they are.
    return i18n::format(_("Usage: %s [options]"), {name}) + "\n" +
           // TRANSLATORS: %s is where the settings file is.
           i18n::format(_("Greets you with a message of your own, under a title of your own, in "
                          "the font\nand colour you chose. Its settings are kept in\n%s;\nchange "
                          "them with the Settings menu command."),
                        {c.settingsFile}) +
           "\n\n" +
           _("With --message it shows that message once instead, in the saved font and\ncolour "
             "unless the options below say otherwise. It reads no other setting,\noffers no menu "
             "and saves nothing.") +
           "\n\n" +
           _("Options:\n"
             "  -h, --help         Show this help and exit.\n"
             "  -v, --version      Show the version and exit.\n"
             "  --message TEXT     Show TEXT once; - reads it from standard input.\n"
             "  --title TEXT       The title bar text (none by default).\n"
             "  --timeout SECONDS  Close after SECONDS, fractions allowed (0: never, the\n"
             "                     default).\n"
             "  --font FAMILY      The message's font family.\n"
             "  --size POINTS      The message's font size in points.\n"
             "  --bold             A bold message.\n"
             "  --color #RRGGBB    The message's colour.") +
           "\n\n" +
           // The table in exit_status.h.
           _("Exit status: 0 OK (and every end of the saved greeting), 1 the message was\nclosed "
             "without OK, 2 a mistake on the command line, 3 no display or another\nfailure, 5 "
             "the message's timeout ran out.") +
           "\n\n" + _("Example:") + "\n  " + name +
           " --message \"Backup finished\" --title Backup --timeout 30\n";
}

// Any runtime_error from the settings' rule becomes the same Mistake, whether the number was
// unreadable or out of range. For example, "2.5" gives 2500, while "2,5", "-1" and "2147483.648"
// are all refused.
int timeoutFrom(const std::string& seconds) {
    try {
        // The saved interval's rules: seconds read with a period, rounded to
        // whole milliseconds.
        return settings::intervalMilliseconds(settings::Value(seconds), ".");
    } catch (const std::runtime_error&) {
        throw Mistake(i18n::format(
            // TRANSLATORS: %1$s is the largest number of seconds, %2$s what was given.
            _("--timeout takes a number of seconds from 0 to %1$s, not %2$s."),
            {settings::secondsText(settings::maxIntervalMilliseconds, "."), quoted(seconds)}));
    }
}

// A size that is not a number and one that toolkit::isFontSize refuses both fall through to the
// one throw below, so both get the same sentence.
float fontSizeFrom(const std::string& points) {
    try {
        const float size = settings::Value(points).toSingle();
        if (toolkit::isFontSize(size)) {
            return size;
        }
    } catch (const std::runtime_error&) {
        // Not a number: the same mistake as a size out of range.
    }
    // TRANSLATORS: %1$s is the largest size, %2$s what was given.
    throw Mistake(i18n::format(_("--size takes a number of points above 0 and up to %1$s, not "
                                 "%2$s."),
                               {settings::formatNumber(toolkit::maxFontSize), quoted(points)}));
}

toolkit::Color colorFrom(const std::string& text) {
    // Only '#' followed by exactly six hex digits, in either case, passes. Text such as "red" or
    // "#12345G" is refused before stoul, so stoul always sees six valid digits.
    const bool wellFormed =
        text.size() == 7 && text[0] == '#' && std::all_of(text.begin() + 1, text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        });
    if (!wellFormed) {
        throw Mistake(
            i18n::format(_("--color takes a colour as #RRGGBB, not %s."), {quoted(text)}));
    }
    // Swaps the red and blue bytes: "#1e90FF" reads as 0x1E90FF and is returned as 0xFF901E.
    const auto rgb = static_cast<toolkit::Color>(std::stoul(text.substr(1), nullptr, 16));
    // 0xRRGGBB to the toolkit's 0x00BBGGRR.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The message piped to the program, without a byte-order mark and without the
// line breaks that end it.
std::string readMessage(std::FILE* input, const Conventions& c) {
    std::string bytes;
    char buffer[65536];
    std::size_t got = 0;
    // Reads 64 KiB at a time until fread gives nothing, which happens at the end of input and on
    // an error alike. The size is checked after each block, so at most one block past maxFileSize
    // is held before the Mistake.
    while ((got = std::fread(buffer, 1, sizeof buffer, input)) > 0) {
        bytes.append(buffer, got);
        if (bytes.size() > settings::maxFileSize) {
            // TRANSLATORS: %s is a size such as "1 MiB".
            throw Mistake(i18n::format(_("The message on standard input is larger than %s."),
                                       {settings::maxFileSizeText}));
        }
    }
    // Only a UTF-8 byte-order mark at the very start is removed.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (bytes.starts_with(bom)) {
        bytes.erase(0, bom.size());
    }
    // Trims every trailing CR and LF but keeps inner breaks and leading spaces. For input that is
    // all line breaks, find_last_not_of gives npos, and npos + 1 wraps to 0, which erases
    // everything.
    bytes.erase(bytes.find_last_not_of("\r\n") + 1);
    // When decodeInput is set, it turns the bytes into UTF-8; without it, the bytes are returned
    // as read.
    return c.decodeInput != nullptr ? c.decodeInput(std::move(bytes)) : bytes;
}

bool isOneOf(std::string_view name, std::span<const std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Keeps references to the arguments and the conventions, so it must not outlive them. next_ is
// never reset, so one Parser serves one parse.
class Parser {
  public:
    Parser(const std::vector<std::string>& arguments, const Conventions& conventions)
        : args_(arguments), c_(conventions) {}

    // Gathers every argument before deciding anything, so a mistake anywhere fails even a --help
    // line. After the loop the order is help, then version, then the missing-message check, then
    // reading standard input, so input is read only when a window will open.
    std::variant<Answer, WindowToOpen> parse(std::FILE* input) {
        bool help = false;
        bool version = false;
        std::optional<std::string> message;
        std::string lookOptionSeen; // the first, for a mistake without --message
        OneOffMessage oneOff;
        WindowToOpen window;
        while (next_ < args_.size()) {
            const std::string& arg = args_[next_++];
            const auto name = optionName(arg);
            if (!name) {
                throw Mistake(i18n::format(_("Unexpected argument %s."), {quoted(arg)}));
            }
            // Help and version take one dash or two. --message and the look options need two, so
            // "-message" falls through to the toolkit's lists and then to "Unknown option".
            const bool doubleDash = arg.starts_with("--");
            if (*name == "h" || *name == "help") {
                help = true;
            } else if (*name == "v" || *name == "version") {
                version = true;
            } else if (doubleDash && *name == "message") {
                message = value(arg);
            } else if (doubleDash && lookOption(arg, *name, oneOff)) {
                if (lookOptionSeen.empty()) {
                    lookOptionSeen = "--" + *name;
                }
            } else if (isOneOf(*name, c_.toolkitOptions)) {
                // Splits "--style=Fusion" into "--style" and "Fusion", keeping the dashes as
                // typed, so the value is always a separate argument for the toolkit.
                window.toolkitArguments.push_back(arg.substr(0, arg.find('=')));
                window.toolkitArguments.push_back(value(arg));
            } else if (isOneOf(*name, c_.toolkitFlags)) {
                noValue(arg, *name);
                window.toolkitArguments.push_back(arg);
            } else {
                throw Mistake(i18n::format(_("Unknown option %s."), {quoted(*name)}));
            }
        }
        if (help) {
            return Answer{exitOk, helpText(c_)};
        }
        if (version) {
            return Answer{exitOk, std::string(c_.programName) + " " + TARVELIN_VERSION + "\n"};
        }
        if (!message) {
            // Look options without --message are refused, naming the first one seen. With neither,
            // the saved greeting opens with only the toolkit's arguments.
            if (!lookOptionSeen.empty()) {
                throw Mistake(
                    i18n::format(_("Option %s needs --message."), {quoted(lookOptionSeen)}));
            }
            return window;
        }
        // Only a lone "-" means standard input; any other text is the message, even one that
        // starts with a dash.
        oneOff.message = *message == "-" ? readMessage(input, c_) : *message;
        window.oneOff = oneOff;
        return window;
    }

  private:
    // The option's name without its dashes and any "=value"; nothing for an
    // argument that is no option.
    static std::optional<std::string> optionName(const std::string& arg) {
        // A lone "-", an argument without a leading dash, and a bare "--" are not options. "--"
        // therefore ends as "Unexpected argument" instead of ending option parsing.
        if (arg.size() < 2 || arg[0] != '-' || arg == "--") {
            return std::nullopt;
        }
        const std::size_t start = arg[1] == '-' ? 2 : 1;
        // Without '=', find gives npos, and npos - start still reaches past the end, so substr
        // takes the rest. For example, "--style=Fusion" gives "style" and "-reverse" gives
        // "reverse".
        return arg.substr(start, arg.find('=') - start);
    }

    std::string value(const std::string& arg) {
        // A value after '=' wins, even an empty one. Otherwise the next argument is consumed
        // whatever it looks like, so "--message -x" takes "-x" as the message.
        if (const std::size_t equals = arg.find('='); equals != std::string::npos) {
            return arg.substr(equals + 1);
        }
        // An option that is the last argument and has no '=' has nothing left to take.
        if (next_ == args_.size()) {
            throw Mistake(i18n::format(_("Missing value after %s."), {quoted(arg)}));
        }
        return args_[next_++];
    }

    static void noValue(const std::string& arg, const std::string& name) {
        if (arg.find('=') != std::string::npos) {
            throw Mistake(i18n::format(_("Unexpected value after %s."), {quoted("--" + name)}));
        }
    }

    // Takes one of the options of a one-off message's look, or gives false.
    bool lookOption(const std::string& arg, const std::string& name, OneOffMessage& oneOff) {
        // A repeated look option overwrites the earlier value, so the last one given wins.
        if (name == "title") {
            oneOff.title = value(arg);
        } else if (name == "timeout") {
            oneOff.timeout = timeoutFrom(value(arg));
        } else if (name == "font") {
            oneOff.fontName = value(arg);
        } else if (name == "size") {
            oneOff.fontSize = fontSizeFrom(value(arg));
        } else if (name == "bold") {
            noValue(arg, name);
            oneOff.bold = true;
        } else if (name == "color") {
            oneOff.color = colorFrom(value(arg));
        } else {
            return false;
        }
        return true;
    }

    const std::vector<std::string>& args_;
    const Conventions& c_;
    // The index of the next argument to read, advanced by both parse and value.
    std::size_t next_ = 0;
};

} // namespace

std::variant<Answer, WindowToOpen> parseCommandLine(const std::vector<std::string>& arguments,
                                                    const Conventions& conventions,
                                                    std::FILE* input) {
    // Only Mistake is caught here; any other exception leaves parseCommandLine.
    try {
        return Parser(arguments, conventions).parse(input);
    } catch (const Mistake& mistake) {
        // A usage answer puts the program's name and the sentence first, then the whole help,
        // which is why the tests match only its start.
        return Answer{exitUsage, std::string(conventions.programName) + ": " + mistake.what() +
                                     "\n" + helpText(conventions)};
    }
}

} // namespace app
