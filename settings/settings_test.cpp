/*
 * Tests of the settings store: the exact bytes a save writes, round trips through the file, how
 * parseSettings reads hand-edited and oddly encoded files, what readSettings makes of things other
 * than a regular file at the path, how failed saves leave the old file, each field's conversion,
 * the welcome window's loaded part, the close timer's interval, Value's conversions and where the
 * file lives. The SettingsFiles fixture gives each test a fresh temporary directory and a path
 * inside it, and removes both afterwards. simpleLines, joinLines and fileOf build files from
 * thirteen known good lines, whose parsed values are simpleValues. untouchedValues fills the
 * output array beforehand, so a slot that still holds `untouched` shows that parseSettings did not
 * write it. SettingsPaths adds environment variables that point into the temporary directory and
 * are restored when the fixture goes.
 */
#include "settings/settings.h"
#include "settings/test_dir.h"

#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace settings {
// Lets GoogleTest print values in failure messages.
void PrintTo(const Value& v, std::ostream* os) {
    // Prints the kind first, so that a Text "12" and a Number 12 differ in a failure message even
    // though their texts match.
    switch (v.kind()) {
    case Kind::Empty:
        *os << "Empty";
        break;
    // PrintToString quotes and escapes the text, so blanks, line breaks and NUL bytes stay
    // visible.
    case Kind::Text:
        *os << "Text " << testing::PrintToString(v.toText());
        break;
    case Kind::Boolean:
        *os << "Boolean " << v.toText();
        break;
    case Kind::Number:
        *os << "Number " << v.toText();
        break;
    }
}

// Each field on a line of its own, by its name in the table of fields, so
// that a comparison that fails shows which field differs.
void PrintTo(const Settings& s, std::ostream* os) {
    for (const Field& field : fields) {
        *os << "\n  " << field.name << ": ";
        // The lambda is instantiated once for each member pointer type in Field::Member, so every
        // field prints as its own type.
        std::visit([&](auto member) { *os << testing::PrintToString(s.*member); }, field.member);
    }
}
} // namespace settings

namespace {

namespace fs = std::filesystem;
using settings::Kind;
using settings::Settings;
using settings::Value;
using settings::Values;

// A Text that no line of any test file holds, so a slot still equal to it was left alone by
// parseSettings.
const Value untouched{"untouched"};

// Every one of the valueCount slots starts as `untouched`; after a parse, the slots from the
// returned count onward should still hold it.
Values untouchedValues() {
    Values v;
    v.fill(untouched);
    return v;
}

std::string readBytes(const fs::path& path) {
    // Opened in binary mode so that CR LF pairs arrive as written and are compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates any earlier content. A failed ASSERT here returns only from this helper, but the
// failure is still recorded against the test.
void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

#ifndef _WIN32
// The mask keeps the permission bits together with set-user-ID, set-group-ID and sticky, and drops
// the file type bits.
unsigned modeOf(const fs::path& path) {
    struct stat st {};
    // EXPECT rather than ASSERT, so a stat that fails is reported and the zeroed struct then gives
    // mode 0.
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777U;
}
#endif

// The names in a directory, but for the empty lock file that saves take.
std::vector<std::string> namesIn(const fs::path& dir) {
    // The set sorts the names, so comparing them with a vector does not depend on the order the
    // directory lists them in.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Saves leave the lock file in place, so it is skipped; a temporary file left behind by a
        // failed save would still be listed.
        if (entry.path().filename() != ".tarvelin.dat.lock") {
            names.insert(entry.path().filename().string());
        }
    }
    return {names.begin(), names.end()};
}

// A temporary directory, made for each test and removed after it.
class SettingsFiles : public testing::Test {
  protected:
    void SetUp() override {
        dir = settings::test::makeTempDir();
        path = (dir / "tarvelin.dat").string();
    }
    void TearDown() override {
        // Every step takes the error_code overload, so teardown never throws, even while something
        // in the directory cannot be read.
        std::error_code ec;
        // Give back any permission a test took away, so everything can go.
        for (auto it = fs::recursive_directory_iterator(dir, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // Only directories need their permissions back: on POSIX systems removing a file
            // depends on its directory's permissions, not on the file's own mode.
            if (it->is_directory(ec)) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
            }
        }
        // Runs after the permission pass, so a directory a test made read-only can be emptied.
        fs::remove_all(dir, ec);
    }

    fs::path dir;
    std::string path;
};

// ---- writing: the exact bytes -------------------------------------------------

Settings goldenRecord() {
    // Each field matches one line of goldenBytes: foreColor 0x0000FF is written as 255, the Text
    // interval "5" as "\"5\"" and noPassword as #FALSE#.
    Settings s;
    s.message = "Good morning!\r\nHave a nice day.";
    s.titleBar = "Tarvelin";
    s.fontName = "MS Sans Serif";
    s.fontSize = 14.25F;
    s.fontBold = true;
    s.fontItalic = false;
    s.fontUnderline = true;
    s.fontStrikethru = false;
    s.foreColor = 0x0000FF; // red
    s.passFlag = settings::noPassword;
    s.password = "";
    s.autoDisappear = true;
    s.interval = "5";
    return s;
}

// Each value ends in CR LF. The CR LF inside the first quoted text belongs to the message and is
// no line end.
constexpr std::string_view goldenBytes = "\"Good morning!\r\nHave a nice day.\"\r\n"
                                         "\"Tarvelin\"\r\n"
                                         "\"MS Sans Serif\"\r\n"
                                         "14.25\r\n"
                                         "#TRUE#\r\n"
                                         "#FALSE#\r\n"
                                         "#TRUE#\r\n"
                                         "#FALSE#\r\n"
                                         "255\r\n"
                                         "#FALSE#\r\n"
                                         "\"\"\r\n"
                                         "#TRUE#\r\n"
                                         "\"5\"\r\n";

TEST_F(SettingsFiles, WritesTheGoldenFileByteForByte) {
    // Checks the bytes both as formatted and as they reach the disk through writeSettings.
    EXPECT_EQ(settings::formatSettings(goldenRecord()), goldenBytes);
    settings::writeSettings(path, goldenRecord());
    EXPECT_EQ(readBytes(path), goldenBytes);
}

TEST(FormatSettings, WritesPasswordQuotesAndNumbers) {
    Settings s;
    s.message = "Say \"hi\"";
    s.titleBar = "\"";
    s.fontName = "Arial";
    s.fontSize = 8.1F;
    s.foreColor = -16777216;
    s.passFlag = settings::passwordSet;
    s.password = "open sesame";
    s.interval = "2.5";
    // Each quote inside a text is doubled: the title bar's single quote becomes four, the opening
    // one, the doubled pair and the closing one. passwordSet is written as the quoted text "true".
    EXPECT_EQ(settings::formatSettings(s), "\"Say \"\"hi\"\"\"\r\n"
                                           "\"\"\"\"\r\n"
                                           "\"Arial\"\r\n"
                                           "8.1\r\n"
                                           "#FALSE#\r\n"
                                           "#FALSE#\r\n"
                                           "#FALSE#\r\n"
                                           "#FALSE#\r\n"
                                           "-16777216\r\n"
                                           "\"true\"\r\n"
                                           "\"open sesame\"\r\n"
                                           "#FALSE#\r\n"
                                           "\"2.5\"\r\n");
}

TEST(FormatSettings, WritesFontSizesInShortestForm) {
    // Single-precision sizes are written in their shortest form, with no exponent: 8.1F gives
    // "8.1" rather than its double expansion, -0 gives "0" and 1e-7F gives "0.0000001".
    const std::vector<std::pair<float, std::string>> cases = {
        {12.0F, "12"}, {14.25F, "14.25"},    {8.1F, "8.1"},
        {0.1F, "0.1"}, {-2.5F, "-2.5"},      {0.0F, "0"},
        {-0.0F, "0"},  {1e-7F, "0.0000001"}, {1e10F, "10000000000"}};
    for (const auto& [size, text] : cases) {
        Settings s;
        s.fontSize = size;
        const std::string bytes = settings::formatSettings(s);
        EXPECT_NE(bytes.find("\"\"\r\n" + text + "\r\n#FALSE#"), std::string::npos)
            << size << " in " << bytes;
    }
}

TEST(FormatSettings, WritesThePasswordFlagByItsKind) {
    // The password flag is written by its kind: a Text quoted, a Boolean as #TRUE# or #FALSE#, a
    // Number as digits and Empty as nothing.
    const std::vector<std::pair<Value, std::string>> cases = {
        {settings::passwordSet, "\"true\""},
        {settings::noPassword, "#FALSE#"},
        {Value(true), "#TRUE#"},
        {Value(2.5), "2.5"},
        {Value(), ""}, // Empty: an empty line, read back as Empty
    };
    for (const auto& [flag, text] : cases) {
        Settings s;
        s.passFlag = flag;
        const std::string bytes = settings::formatSettings(s);
        EXPECT_NE(bytes.find("\r\n0\r\n" + text + "\r\n\"\"\r\n#FALSE#"), std::string::npos)
            << bytes;
        Values back;
        ASSERT_EQ(settings::parseSettings(bytes, back), settings::valueCount);
        // Reading back gives the same kind as well as the same value, so an Empty flag stays Empty
        // and does not become an empty Text.
        EXPECT_EQ(back[9], flag);
    }
}

TEST(FormatSettings, RefusesNumbersThatAreNotFinite) {
    // Neither infinity nor NaN has a form in the file, so formatSettings throws a ValueError
    // instead of writing something a reader could not read back.
    Settings s;
    s.fontSize = std::numeric_limits<float>::infinity();
    EXPECT_THROW(settings::formatSettings(s), settings::ValueError);
    s.fontSize = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(settings::formatSettings(s), settings::ValueError);
    s.fontSize = 10;
    // The password flag is written as a Number when it holds one, so it is checked for finiteness
    // as well.
    s.passFlag = Value(std::numeric_limits<double>::quiet_NaN());
    EXPECT_THROW(settings::formatSettings(s), settings::ValueError);
}

// ---- round trips --------------------------------------------------------------

std::vector<Settings> roundTripRecords() {
    std::vector<Settings> records;
    // The default record has empty texts, so every quoted text line is "\"\"".
    records.emplace_back(); // all defaults: empty texts, size 0
    records.push_back(goldenRecord());
    {
        Settings s; // quotes everywhere
        s.message = "\"";
        s.titleBar = "\"\"";
        s.fontName = "a\"b";
        s.password = "\"quoted\", with a comma";
        s.passFlag = settings::passwordSet;
        // A Text interval that holds quotes and blanks must come back exactly as given, blanks
        // included.
        s.interval = "\" 5 \"";
        records.push_back(s);
    }
    {
        Settings s; // line breaks of every kind inside texts
        // A CR, an LF or a CR LF inside quotes is part of the text and must not end the value.
        s.message = "one\r\ntwo\nthree\rfour\r\n";
        s.titleBar = "\r\n";
        s.fontName = "\n";
        s.password = "line\r";
        s.interval = "\r\n\r\n";
        records.push_back(s);
    }
    {
        Settings s; // non-ASCII text
        s.message = "Hyvää huomenta, Åsa! Price: 5 €";
        // Text that is valid UTF-8 throughout is kept as UTF-8, so multibyte characters come back
        // unchanged.
        s.titleBar = "日本語のタイトル";
        s.fontName = "Ärial Ünicode";
        s.password = "pässwörd 👋";
        s.passFlag = settings::passwordSet;
        s.interval = "３";
        records.push_back(s);
    }
    {
        Settings s; // numbers at their edges
        s.fontSize = 8.1F;
        s.foreColor = -1;
        records.push_back(s);
        s.fontSize = 14.25F;
        // The int32 extremes must survive being written as integers and read back through Number
        // and toLong.
        s.foreColor = std::numeric_limits<std::int32_t>::min();
        records.push_back(s);
        // The largest float must be written in a form that reads back within single range and is
        // not refused as too large.
        s.fontSize = std::numeric_limits<float>::max();
        s.foreColor = std::numeric_limits<std::int32_t>::max();
        records.push_back(s);
        s.fontSize = -0.1F;
        s.foreColor = 0x00FFFFFF;
        records.push_back(s);
        // The smallest positive subnormal float must survive its shortest decimal form and come
        // back as the same bits.
        s.fontSize = std::numeric_limits<float>::denorm_min();
        records.push_back(s);
    }
    {
        Settings s; // texts that look like other kinds, blanks kept
        s.message = "#TRUE#";
        s.titleBar = "12";
        s.fontName = "  padded\t";
        s.password = "a,b";
        s.passFlag = settings::passwordSet;
        s.interval = " 10 ";
        s.fontBold = s.fontItalic = s.fontUnderline = s.fontStrikethru = s.autoDisappear = true;
        records.push_back(s);
    }
    {
        Settings s; // a NUL byte is text like any other
        // Built with an explicit length of 3, because a literal on its own would end at the NUL.
        s.message = std::string("a\0b", 3);
        records.push_back(s);
    }
    return records;
}

TEST_F(SettingsFiles, RoundTripsRecords) {
    for (const Settings& record : roundTripRecords()) {
        // The trace shows the formatted bytes, so a failing record can be told from the others.
        SCOPED_TRACE(settings::formatSettings(record));
        settings::writeSettings(path, record);
        const settings::SettingsRead read = settings::readSettings(path);
        ASSERT_TRUE(read.complete());
        // Every line of a written record is taken by its field, so all thirteen bits are set.
        EXPECT_EQ(read.taken.count(), settings::valueCount);
        EXPECT_EQ(read.settings, record);
        // As they come, texts are texts and numbers numbers.
        Values raw;
        ASSERT_EQ(settings::parseSettings(readBytes(path), raw), settings::valueCount);
        EXPECT_EQ(raw[0], Value(record.message));
        EXPECT_EQ(raw[3].kind(), Kind::Number);
        // The colour line is read as a plain Number, which only toLong turns into an int32.
        EXPECT_EQ(raw[8], Value(static_cast<double>(record.foreColor)));
        EXPECT_EQ(raw[9], record.passFlag);
        // A quoted interval stays a Text even when it looks like a number, with its blanks kept.
        EXPECT_EQ(raw[12], Value(record.interval));
    }
}

// ---- how many values ------------------------------------------------------------

const std::vector<std::string> simpleLines = {
    "\"Hello\"", "\"Tarvelin\"", "\"Arial\"", "12",   "#TRUE#", "#FALSE#", "#FALSE#",
    "#FALSE#",   "255",          "#FALSE#",   "\"\"", "#TRUE#", "\"5\""};
// How parseSettings reads simpleLines: quoted lines are Texts, bare numbers Numbers and #TRUE# or
// #FALSE# Booleans. The empty quoted password is an empty Text, not Empty.
const Values simpleValues = {Value("Hello"), Value("Tarvelin"), Value("Arial"), Value(12.0),
                             Value(true),    Value(false),      Value(false),   Value(false),
                             Value(255.0),   Value(false),      Value(""),      Value(true),
                             Value("5")};

// Each line followed by CR LF.
std::string fileOf(const std::vector<std::string>& lines) {
    // Every line ends in CR LF, the final one included, as a save writes it.
    std::string out;
    for (const auto& line : lines) {
        out += line + "\r\n";
    }
    return out;
}

// Only the first `count` simple lines are used; at() throws for a count above 13.
std::string joinLines(std::size_t count, std::string_view end = "\r\n") {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += simpleLines.at(i);
        out += end;
    }
    return out;
}

TEST(ParseSettings, ReadsThirteenValuesAtMost) {
    for (const auto& [bytes, count] : std::vector<std::pair<std::string, std::size_t>>{
             {joinLines(12), 12},
             {joinLines(13), 13},
             {joinLines(13) + "\"one too many\"\r\n", 13}}) {
        Values values = untouchedValues();
        // A fourteenth value is not stored and not counted: the return stops at valueCount.
        EXPECT_EQ(settings::parseSettings(bytes, values), count);
        for (std::size_t i = 0; i < settings::valueCount; ++i) {
            EXPECT_EQ(values[i], i < count ? simpleValues[i] : untouched) << count << ' ' << i;
        }
    }
}

// ---- the record as read -----------------------------------------------------------

// A window that loads value by value shows its own design value where the
// file's value is refused, and the file's everywhere else.
TEST_F(SettingsFiles, AValueItsFieldDoesNotTakeLeavesTheDesignValue) {
    // Three lines that their fields refuse, and two that look odd but are taken: onOff turns
    // "maybe" into false, and keptAsText keeps the Number 2.5 as it is.
    std::vector<std::string> lines = simpleLines;
    lines[3] = "\"big\"";   // font size
    lines[4] = "\"maybe\""; // bold
    lines[8] = "\"red\"";   // colour
    lines[11] = "maybe";    // auto-close: neither True nor False is Off
    lines[12] = "2.5";      // seconds as a number, by hand
    writeBytes(path, fileOf(lines));
    const settings::SettingsRead read = settings::readSettings(path);
    ASSERT_TRUE(read.complete());
    // Only font size, bold and colour are refused, so 13 - 3 = 10 bits are set.
    EXPECT_EQ(read.taken.count(), settings::valueCount - 3);
    EXPECT_EQ(read.settings.fontSize, 0.0F);
    EXPECT_FALSE(read.settings.fontBold);
    EXPECT_EQ(read.settings.foreColor, 0);
    Settings design;
    design.message = "design";
    design.fontSize = 8.25F;
    design.fontBold = true;
    design.foreColor = 42;
    design.autoDisappear = true;
    design.interval = "10";
    // over puts the file's value only where the line was taken: font size 8.25, bold true and
    // colour 42 stay from the design, while the auto-close false read from the file replaces the
    // design's true.
    const Settings shown = read.over(design);
    EXPECT_EQ(shown.message, "Hello");
    EXPECT_EQ(shown.fontSize, 8.25F);
    EXPECT_TRUE(shown.fontBold);
    EXPECT_EQ(shown.foreColor, 42);
    EXPECT_FALSE(shown.autoDisappear);
    EXPECT_EQ(shown.interval, Value(2.5));
}

TEST_F(SettingsFiles, APartialFileGivesTheFieldsItReached) {
    std::vector<std::string> lines = simpleLines;
    lines[9] = "\"true\"";
    lines[10] = "\"secret\"";
    lines.resize(11);
    writeBytes(path, fileOf(lines));
    const settings::SettingsRead read = settings::readSettings(path);
    EXPECT_FALSE(read.complete());
    EXPECT_EQ(read.valuesRead, 11U);
    // The fields a partial file reaches are still taken; only the missing lines keep their design
    // values.
    EXPECT_TRUE(read.settings.usesPassword());
    EXPECT_EQ(read.settings.password, "secret");
    EXPECT_FALSE(read.settings.autoDisappear);
    EXPECT_EQ(read.settings.interval, Settings{}.interval);
}

// ---- what else may sit at the path ------------------------------------------------

// Reads on another thread, so that a read that blocks fails the test instead
// of hanging it. Nothing when it did not end in time.
std::optional<settings::SettingsRead> readWithin(std::chrono::seconds patience,
                                                 const std::string& path) {
    // std::async with launch::async runs the read on its own thread. The reference capture of
    // `path` holds only because this function waits for that thread before it returns.
    auto reading = std::async(std::launch::async, [&] { return settings::readSettings(path); });
    if (reading.wait_for(patience) == std::future_status::ready) {
        return reading.get();
    }
#ifndef _WIN32
    // A read blocked in opening a FIFO goes on once a writer comes and goes.
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
        ::close(writer);
    }
#endif
    // Waits even after giving up, so the thread is done with `path` before the function returns.
    reading.wait();
    return std::nullopt;
}

// Thirteen good values, then padding up to `size` bytes.
std::string paddedFile(std::size_t size) {
    // `size` must be at least the thirteen lines' length; the spaces come after the last CR LF,
    // past where parsing stops.
    std::string bytes = joinLines(13);
    bytes.resize(size, ' ');
    return bytes;
}

struct NotAFile {
    const char* name;
    // A std::function here, unlike LockPathCase's plain pointer, since the maker is called with
    // the path as a string.
    std::function<void(const std::string& path)> make;
};
void PrintTo(const NotAFile& c, std::ostream* os) {
    *os << c.name;
}

// The fixture supplies the temporary directory and path; the parameter supplies what to put at
// that path.
class SettingsPathHolds : public SettingsFiles, public testing::WithParamInterface<NotAFile> {};

TEST_P(SettingsPathHolds, ReadsAsAnUnreadableFileAtOnce) {
    GetParam().make(path);
    // Five seconds is how long the read may take before it counts as having blocked.
    const auto read = readWithin(std::chrono::seconds(5), path);
    ASSERT_TRUE(read) << "the read waited";
    // Unread, not Absent: something is at the path, and a save given this version must still tell
    // it from another thing.
    EXPECT_EQ(read->found.state, settings::FileVersion::State::Unread);
    EXPECT_EQ(read->valuesRead, 0U);
    EXPECT_TRUE(read->taken.none());
}

// The POSIX entries are special files that a read could block on or never finish: a FIFO with no
// writer, devices that never reach end of file, and a socket. The rest are a directory and files
// too large by one byte or more.
const std::vector<NotAFile> notFiles = {
#ifndef _WIN32
    NotAFile{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    NotAFile{"EndlessDevice",
             [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
    NotAFile{"RandomDevice",
             [](const std::string& p) { ASSERT_EQ(::symlink("/dev/urandom", p.c_str()), 0); }},
    NotAFile{"Socket",
             [](const std::string& p) {
                 const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                 sockaddr_un address{};
                 address.sun_family = AF_UNIX;
                 // sun_path has a fixed size, and the NUL copied after the path must still fit.
                 ASSERT_LT(p.size(), sizeof(address.sun_path));
                 std::memcpy(address.sun_path, p.c_str(), p.size() + 1);
                 // bind creates the socket file at the path. Closing the descriptor leaves that
                 // file in place, so the test still finds a socket there.
                 ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)),
                           0);
                 ::close(fd);
             }},
#endif
    NotAFile{"Directory", [](const std::string& p) { fs::create_directory(p); }},
    NotAFile{"LargerThanTheLimit",
             [](const std::string& p) { writeBytes(p, paddedFile(settings::maxFileSize + 1)); }},
    NotAFile{"TwiceTheLimit",
             [](const std::string& p) { writeBytes(p, paddedFile(2 * settings::maxFileSize)); }},
    NotAFile{
        "LimitPlusOneOfLineEnds",
        [](const std::string& p) { writeBytes(p, std::string(settings::maxFileSize + 1, '\n')); }},
};

// The cases' names become the tests' names, so each must be letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, SettingsPathHolds, testing::ValuesIn(notFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFiles, AFileAtTheLimitLoads) {
    // A file exactly maxFileSize bytes long is still read; one byte more is Unread, as
    // LargerThanTheLimit shows.
    writeBytes(path, paddedFile(settings::maxFileSize));
    const settings::SettingsRead read = settings::readSettings(path);
    EXPECT_EQ(read.found.state, settings::FileVersion::State::Read);
    EXPECT_TRUE(read.complete());
    EXPECT_EQ(read.settings.message, "Hello");
    EXPECT_EQ(read.settings.interval, Value("5"));
}

TEST_F(SettingsFiles, AnAbsentFileGivesTheDesignValues) {
    const settings::SettingsRead read = settings::readSettings(path);
    // The default FileVersion is Absent with nothing seen, so an empty path compares equal to it.
    EXPECT_EQ(read.found, settings::FileVersion{});
    EXPECT_EQ(read.valuesRead, 0U);
    EXPECT_EQ(read.settings, Settings{});
}

#ifndef _WIN32
TEST_F(SettingsFiles, APathBelowAFileIsUnread) {
    writeBytes(dir / "config", joinLines(13));
    // The parent of this path is a regular file, so nothing can exist there; it reads as Unread
    // rather than Absent.
    const settings::SettingsRead read = settings::readSettings((dir / "config" / "x").string());
    EXPECT_EQ(read.found.state, settings::FileVersion::State::Unread);
    EXPECT_EQ(read.valuesRead, 0U);
}

TEST_F(SettingsFiles, AFileThatCannotBeOpenedIsUnread) {
    // Root opens files whatever their permission bits, so the Unread case could not come about.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not stop root";
    }
    writeBytes(path, joinLines(13));
    fs::permissions(path, fs::perms::none);
    const settings::SettingsRead read = settings::readSettings(path);
    EXPECT_EQ(read.found.state, settings::FileVersion::State::Unread);
    EXPECT_EQ(read.valuesRead, 0U);
}
#endif

TEST_F(SettingsFiles, ASaveLargerThanTheLimitIsRefusedAndNamesIt) {
    Settings s = goldenRecord();
    // Everything in the formatted file but the message; the message's x bytes need no doubling, so
    // filling it to `maxFileSize - others` makes the file exactly maxFileSize bytes.
    const std::size_t others = settings::formatSettings(s).size() - s.message.size();
    s.message = std::string(settings::maxFileSize - others, 'x');
    settings::writeSettings(path, s);
    EXPECT_EQ(fs::file_size(path), settings::maxFileSize);
    const std::string atTheLimit = readBytes(path);

    // One more byte makes maxFileSize + 1, which writeSettings refuses before it touches the disk.
    s.message += 'x';
    try {
        settings::writeSettings(path, s);
        FAIL() << "no TooLarge";
    } catch (const settings::TooLarge& e) {
        EXPECT_EQ(e.path, path);
        EXPECT_EQ(e.size, settings::maxFileSize + 1);
    }
    EXPECT_EQ(readBytes(path), atTheLimit);
    // No temporary file is left, and the lock file that namesIn skips is the only other thing in
    // the directory.
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"tarvelin.dat"});
}

// ---- hand-edited files ----------------------------------------------------------

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos;
         at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
    return s;
}

struct HandEdited {
    const char* name;
    std::string bytes;
    // Counts what parseSettings returns, which stops at valueCount or at a value that is not
    // ended.
    std::size_t count; // values stored
    Values expected;   // compared up to count; the rest must be untouched
};

std::vector<HandEdited> handEditedFiles() {
    const std::string crlf = joinLines(13);
    Values trailingComma = simpleValues;
    // joinLines(12) followed by a bare comma: the comma ends the empty thirteenth value, so it is
    // counted as Empty.
    trailingComma[12] = Value(); // the empty field after the comma
    Values emptyFlag = simpleValues;
    emptyFlag[9] = Value(); // an empty line is Empty
    Values multiLine = simpleValues;
    // The doubled quotes inside the quoted text each become a single quote, and its LF and CR LF
    // stay in the text.
    multiLine[0] = Value("Hello\nand welcome,\r\n\"friend\"");
    // Each entry gives its bytes, the count parseSettings must return and the values expected up
    // to that count; the slots from the count on must hold `untouched`.
    return {
        {"LF line ends", joinLines(13, "\n"), 13, simpleValues},
        {"lone CR line ends", joinLines(13, "\r"), 13, simpleValues},
        {"mixed line ends",
         replaceAll(joinLines(6, "\n"), "\n", "\r") + "\n" +
             joinLines(13).substr(joinLines(6).size()),
         13, simpleValues},
        {"a BOM", "\xEF\xBB\xBF" + crlf, 13, simpleValues},
        {"no final line end", crlf.substr(0, crlf.size() - 2), 13, simpleValues},
        {"blanks around values",
         "  \"Hello\"\r\n\t\"Tarvelin\" \r\n \t \"Arial\"\t\r\n  12  \r\n\t#TRUE#\t\r\n"
         " #FALSE# \r\n#FALSE#\r\n#FALSE#\r\n 255\r\n#FALSE#   \r\n  \"\"  \r\n#TRUE#\r\n \"5\" ",
         13, simpleValues},
        {"Booleans in any case",
         replaceAll(replaceAll(crlf, "#TRUE#", "#true#"), "#FALSE#", "#False#"), 13, simpleValues},
        {"junk after closing quotes",
         replaceAll(replaceAll(crlf, "\"Hello\"", "\"Hello\" there"), "\"Arial\"",
                    "\"Arial\"\"\"x\"y"),
         13,
         [] {
             // "\"Arial\"\"\"x\"y" is read as Arial, then a doubled quote, then the closing quote;
             // what follows up to the line end is ignored, so the value is Arial followed by one
             // quote.
             Values v = simpleValues;
             v[2] = Value("Arial\"");
             return v;
         }()},
        {"unquoted texts",
         replaceAll(replaceAll(crlf, "\"Hello\"", "Hello"), "\"Arial\"", "  Arial "), 13,
         simpleValues},
        {"several values on a line",
         "\"Hello\",\"Tarvelin\", \"Arial\" ,12\r\n#TRUE#,#FALSE#,#FALSE#,#FALSE#\r\n"
         "255,#FALSE#,\"\",#TRUE#,\"5\"\r\n",
         13, simpleValues},
        {"numbers in other forms",
         replaceAll(replaceAll(crlf, "\r\n12\r\n", "\r\n+1.2e1\r\n"), "255", "255.0"), 13,
         simpleValues},
        {"a text spanning lines",
         replaceAll(crlf, "\"Hello\"", "\"Hello\nand welcome,\r\n\"\"friend\"\"\""), 13, multiLine},
        {"a comma at the very end (an empty 13th value)", joinLines(12) + ",", 13, trailingComma},
        {"an empty line for the password flag", replaceAll(crlf, "255\r\n#FALSE#", "255\r\n"), 13,
         emptyFlag},
        {"an empty file", "", 0, {}},
        {"only a BOM", "\xEF\xBB\xBF", 0, {}},
        {"an unterminated quote at the end (that value is not read)", joinLines(12) + "\"5\r\n", 12,
         simpleValues},
    };
}

TEST(ParseSettings, AcceptsHandEditedFiles) {
    for (const HandEdited& file : handEditedFiles()) {
        // The trace names the file, since a single loop checks every case.
        SCOPED_TRACE(file.name);
        Values values = untouchedValues();
        ASSERT_EQ(settings::parseSettings(file.bytes, values), file.count);
        for (std::size_t i = 0; i < settings::valueCount; ++i) {
            EXPECT_EQ(values[i], i < file.count ? file.expected[i] : untouched) << i;
        }
    }
}

TEST(ParseSettings, AnUnclosedQuoteRunsToTheNextQuote) {
    // The text takes in the line break and ends at the opening quote of the
    // next value; the rest of that line is ignored, so one value is lost.
    const std::string bytes = replaceAll(joinLines(13), "\"Hello\"", "\"Hello");
    Values values = untouchedValues();
    // The unclosed quote takes in the CR LF and ends at the quote that opens "Tarvelin"; the rest
    // of that line is junk. The values that follow are therefore shifted by one: slot 1 holds
    // "Arial", the simple file's third value.
    ASSERT_EQ(settings::parseSettings(bytes, values), 12U);
    EXPECT_EQ(values[0], Value("Hello\r\n"));
    for (std::size_t i = 1; i < 12; ++i) {
        EXPECT_EQ(values[i], simpleValues[i + 1]) << i;
    }
    EXPECT_EQ(values[12], untouched);
}

TEST(ParseSettings, ReadsSingleValuesAsTheyCome) {
    // Each case is the first value of a file. A bare number that overflows, such as 1e999, stays a
    // Text; one that underflows becomes 0. nan, inf and hexadecimal are Texts, and a comma in 1,5
    // splits two values.
    const std::vector<std::pair<std::string, Value>> cases = {
        {"\r\n", Value()},
        {"   \r\n", Value()},
        {"\t\n", Value()},
        {"", Value()}, // nothing before the comma of ",next"
        {"Arial\r\n", Value("Arial")},
        {"  Segoe UI \t\r\n", Value("Segoe UI")},
        {"12\r\n", Value(12.0)},
        {" -8.5 \r\n", Value(-8.5)},
        {"+3\r\n", Value(3.0)},
        {"1e3\r\n", Value(1000.0)},
        {".5\r\n", Value(0.5)},
        {"1,5\r\n", Value(1.0)},
        {"1e-400\r\n", Value(0.0)},
        {"1e999\r\n", Value("1e999")},
        {"nan\r\n", Value("nan")},
        {"inf\r\n", Value("inf")},
        {"12 34\r\n", Value("12 34")},
        {"1.5.2\r\n", Value("1.5.2")},
        {"0x10\r\n", Value("0x10")},
        {"#TRUE#\r\n", Value(true)},
        {" #false# \r\n", Value(false)},
        {"#NULL#\r\n", Value("#NULL#")},
        {"#TRUE#x\r\n", Value("#TRUE#x")},
        {"\"\"\r\n", Value("")},
        {"\"\"\"\"\r\n", Value("\"")},
        {"\"a\"\"b\"\r\n", Value("a\"b")},
        {"  \"x\"  \r\n", Value("x")},
        {"\"a,b\"\r\n", Value("a,b")},
        {"\"x\"junk\r\n", Value("x")},
        {"\"line1\nline2\"\r\n", Value("line1\nline2")},
        {"\"#TRUE#\"\r\n", Value("#TRUE#")},
        {"\"12\"\r\n", Value("12")},
        {"x\"y\r\n", Value("x\"y")},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(line));
        Values values = untouchedValues();
        // The ",next" that follows makes sure each case's own line end, or the comma itself when
        // the case is empty, ends the value.
        const std::string bytes = line + ",next";
        EXPECT_GE(settings::parseSettings(bytes, values), 1U);
        EXPECT_EQ(values[0], expected);
    }
}

TEST(ParseSettings, CommasAndLineEndsSeparateValues) {
    Values values = untouchedValues();
    // 1 and 5 are split by the comma; the junk after "x" runs to the comma and is ignored; ",\r\n"
    // gives two Empty values, one before the comma and one before the line end; six in all.
    EXPECT_EQ(settings::parseSettings("1,5\r\n\"x\" junk, next\r\n,\r\n", values), 6U);
    const std::vector<Value> expected = {Value(1.0),    Value(5.0), Value("x"),
                                         Value("next"), Value(),    Value()};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(values[i], expected[i]) << i;
    }
    EXPECT_EQ(values[6], untouched);
}

// ---- encodings ------------------------------------------------------------------

TEST_F(SettingsFiles, ReadsWindows1252Files) {
    // The first line is replaced by a quoted text whose bytes are not valid UTF-8, so the whole
    // file is read as Windows-1252. The substr drops the first simple line and its CR LF.
    writeBytes(path, "\"\xE9\x80\"\r\n" + joinLines(13).substr(simpleLines[0].size() + 2));
    const settings::SettingsRead read = settings::readSettings(path);
    ASSERT_TRUE(read.complete());
    EXPECT_EQ(read.settings.message, "é€");
    EXPECT_EQ(read.settings.titleBar, "Tarvelin");
}

TEST(ParseSettings, DecodesEveryWindows1252Byte) {
    // Every byte from 0x80 to 0xFF in one quoted text; the sequence is not valid UTF-8, so each
    // byte is decoded on its own.
    std::string bytes = "\"";
    for (int b = 0x80; b <= 0xFF; ++b) {
        bytes += static_cast<char>(b);
    }
    bytes += "\"";
    Values values;
    ASSERT_EQ(settings::parseSettings(bytes, values), 1U);
    const std::string text = values[0].toText();
    // 128 characters, all different: no byte is lost.
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        // A UTF-8 character is its lead byte plus the bytes that follow with top bits 10, so this
        // splits the text into characters.
        while (i + length < text.size() &&
               (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        chars.push_back(text.substr(i, length));
        i += length;
    }
    ASSERT_EQ(chars.size(), 128U);
    // 128 different characters from 128 bytes: even the bytes Windows-1252 leaves undefined each
    // map to a character of their own.
    EXPECT_EQ(std::set<std::string>(chars.begin(), chars.end()).size(), 128U);
    EXPECT_EQ(chars[0x80 - 0x80], "€");
    EXPECT_EQ(chars[0x81 - 0x80], "\u0081");
    EXPECT_EQ(chars[0x8A - 0x80], "Š");
    EXPECT_EQ(chars[0x8D - 0x80], "\u008D");
    EXPECT_EQ(chars[0x8F - 0x80], "\u008F");
    EXPECT_EQ(chars[0x90 - 0x80], "\u0090");
    EXPECT_EQ(chars[0x93 - 0x80], "“");
    EXPECT_EQ(chars[0x9D - 0x80], "\u009D");
    EXPECT_EQ(chars[0x9F - 0x80], "Ÿ");
    EXPECT_EQ(chars[0xA0 - 0x80], "\u00A0");
    EXPECT_EQ(chars[0xE9 - 0x80], "é");
    EXPECT_EQ(chars[0xFF - 0x80], "ÿ");
}

TEST(ParseSettings, ChoosesTheEncodingForTheWholeFile) {
    Values values;
    // Valid UTF-8 is taken as it is.
    ASSERT_EQ(settings::parseSettings("\"\xC3\xA9\"\r\n\"x\"", values), 2U);
    EXPECT_EQ(values[0], Value("é"));
    // One invalid byte anywhere makes the whole file Windows-1252.
    ASSERT_EQ(settings::parseSettings("\"\xC3\xA9\"\r\n\"\xE9\"", values), 2U);
    EXPECT_EQ(values[0], Value("Ã©"));
    EXPECT_EQ(values[1], Value("é"));
    // Overlong forms and surrogates are not UTF-8.
    ASSERT_EQ(settings::parseSettings("\"\xC0\xAF\"", values), 1U);
    EXPECT_EQ(values[0], Value("À¯"));
    ASSERT_EQ(settings::parseSettings("\"\xED\xA0\x80\"", values), 1U);
    EXPECT_EQ(values[0], Value("í\u00A0€"));
    // A BOM before Windows-1252 text is still only a BOM.
    ASSERT_EQ(settings::parseSettings("\xEF\xBB\xBF\"\xE9\"", values), 1U);
    EXPECT_EQ(values[0], Value("é"));
}

// ---- failed writes --------------------------------------------------------------

// What the file system says and the modes it keeps, on POSIX systems
// (file_windows_test.cpp has Windows' own).
#ifndef _WIN32
Settings bigRecord() {
    // 10000 bytes of message, far beyond the 16-byte file size limit set below.
    Settings s = goldenRecord();
    s.message = std::string(10000, 'x');
    return s;
}

TEST_F(SettingsFiles, AFailedWriteLeavesTheOldFileIntact) {
    settings::writeSettings(path, goldenRecord());
    const std::string before = readBytes(path);

    // Files may grow to 16 bytes only; this stops root as well as anyone else.
    rlimit old{};
    // RLIMIT_FSIZE limits even root, unlike the permission bits that other tests depend on.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 16;
    // Going past the size limit raises SIGXFSZ, which by default ends the process; while it is
    // ignored the write fails instead, with the error that "File too large" names.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::optional<std::string> error;
    try {
        settings::writeSettings(path, bigRecord());
    } catch (const settings::WriteError& e) {
        EXPECT_EQ(e.path, path);
        error = e.reason;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "File too large");
    EXPECT_EQ(readBytes(path), before);
    // The old file keeps both its bytes and its mode 0600: the failed write was to a temporary
    // file, which was removed.
    EXPECT_EQ(modeOf(path), 0600U);
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"tarvelin.dat"}); // no temporary left
}
#endif

TEST_F(SettingsFiles, AFontSizeThatIsNotANumberIsNotWritten) {
    settings::writeSettings(path, goldenRecord());
    const std::string before = readBytes(path);
    Settings bad = goldenRecord();
    // formatSettings throws a ValueError for the NaN; writeSettings rethrows it as a WriteError
    // with the same message and writes nothing.
    bad.fontSize = std::numeric_limits<float>::quiet_NaN();
    try {
        settings::writeSettings(path, bad);
        FAIL() << "no WriteError";
    } catch (const settings::WriteError& e) {
        EXPECT_EQ(e.path, path);
        EXPECT_EQ(e.reason, "The font size is not a finite number");
    }
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"tarvelin.dat"});
}

#ifndef _WIN32
TEST_F(SettingsFiles, AParentThatIsAFileFails) {
    const fs::path file = dir / "config";
    writeBytes(file, "not a directory");
    // The parent is a regular file, so neither the directory nor the file can be made.
    const std::string target = (file / "tarvelin.dat").string();
    try {
        settings::writeSettings(target, goldenRecord());
        FAIL() << "no WriteError";
    } catch (const settings::WriteError& e) {
        EXPECT_EQ(e.path, target);
        EXPECT_EQ(e.reason, "Not a directory");
    }
    const std::string deeper = (file / "sub" / "tarvelin.dat").string();
    // Missing directories are created, but none can be made below a regular file, so this fails as
    // well.
    EXPECT_THROW(settings::writeSettings(deeper, goldenRecord()), settings::WriteError);
    EXPECT_EQ(readBytes(file), "not a directory");
    // The file in the way keeps its content, and no temporary or directory is left beside it.
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"config"});
}

TEST_F(SettingsFiles, ATargetThatIsADirectoryFailsAndLeavesNoTemporary) {
    fs::create_directory(path);
    writeBytes(fs::path(path) / "inside", "kept");
    try {
        settings::writeSettings(path, goldenRecord());
        FAIL() << "no WriteError";
    } catch (const settings::WriteError& e) {
        EXPECT_EQ(e.path, path);
        // The directory at the target cannot be replaced, so its contents stay and no temporary is
        // left behind.
        EXPECT_EQ(e.reason, "Is a directory");
    }
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(readBytes(fs::path(path) / "inside"), "kept");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"tarvelin.dat"});
}

TEST_F(SettingsFiles, AnUnwritableDirectoryFails) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not stop root";
    }
    settings::writeSettings(path, goldenRecord());
    const std::string before = readBytes(path);
    // The owner may read and list the directory but not create entries in it, so the temporary
    // file cannot be made.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    try {
        settings::writeSettings(path, bigRecord());
        FAIL() << "no WriteError";
    } catch (const settings::WriteError& e) {
        EXPECT_EQ(e.path, path);
        EXPECT_EQ(e.reason, "Permission denied");
    }
    // Permissions are given back before the check; TearDown does the same if an ASSERT leaves
    // first.
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(readBytes(path), before);
}

// ---- modes ----------------------------------------------------------------------

TEST_F(SettingsFiles, CreatesPrivateDirectoriesAndFile) {
    const fs::path parent = dir / "a" / "b";
    const std::string target = (parent / "tarvelin.dat").string();
    const unsigned dirMode = modeOf(dir);
    // A umask that would leave the owner without write permission: the modes
    // must be set explicitly.
    const mode_t oldMask = ::umask(0277);
    settings::writeSettings(target, goldenRecord());
    ::umask(oldMask);
    EXPECT_EQ(modeOf(dir / "a"), 0700U);
    EXPECT_EQ(modeOf(parent), 0700U);
    EXPECT_EQ(modeOf(target), 0600U);
    // `dir` already existed, so its mode is not forced to 0700.
    EXPECT_EQ(modeOf(dir), dirMode); // an existing directory is left alone
    EXPECT_EQ(readBytes(target), goldenBytes);
    EXPECT_EQ(namesIn(parent), std::vector<std::string>{"tarvelin.dat"});
}

TEST_F(SettingsFiles, ReplacesAnOpenFileWithAPrivateOne) {
    writeBytes(path, "old");
    // A mode of 0644 is not kept: the save replaces the file with a new one of mode 0600.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    settings::writeSettings(path, goldenRecord());
    EXPECT_EQ(modeOf(path), 0600U);
    EXPECT_EQ(readBytes(path), goldenBytes);
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"tarvelin.dat"});
}
#endif

// ---- each field by its conversion -----------------------------------------------

// A field of the record as a value, to compare with what a line gave.
Value fieldValue(const Settings& s, std::size_t line) {
    // Makes a Value of the field, to compare it with what a line gave: bool, string and Value as
    // they are, float and int32 as doubles, the way the file's Numbers hold them.
    return std::visit(
        [&](auto member) -> Value {
            const auto& v = s.*member;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Value> || std::is_same_v<T, std::string> ||
                          std::is_same_v<T, bool>) {
                return Value(v);
            } else {
                return Value(static_cast<double>(v));
            }
        },
        settings::fields.at(line - 1).member);
}

// The record with one line of the simple file replaced.
settings::SettingsRead readWithLine(std::size_t line, const std::string& text) {
    // `line` counts from 1 as the file's lines do; settingsFrom reads the bytes without a file, so
    // `found` stays Absent.
    std::vector<std::string> lines = simpleLines;
    lines.at(line - 1) = text;
    return settings::settingsFrom(fileOf(lines));
}

TEST(SettingsFrom, EachFieldTakesItsLineByItsConversionOrKeepsItsDesignValue) {
    struct Case {
        std::size_t line;
        std::string text;
        // Nothing means the field's conversion refuses the line and the bit for that line stays
        // clear.
        std::optional<Value> taken; // nothing: the design value stays
    };
    const std::vector<Case> cases = {
        {1, "12", Value("12")},
        {1, "#TRUE#", Value("True")},
        {3, "", Value("")},
        {4, "\"12\"", Value(12.0)},
        {4, "3.4028235e38", Value(static_cast<double>(std::numeric_limits<float>::max()))},
        {4, "big", std::nullopt},
        {4, "\"12 pt\"", std::nullopt},
        {4, "3.5e38", std::nullopt},
        {5, "1", Value(true)},
        {5, "\" TRUE \"", Value(true)},
        {5, "", Value(false)},
        {5, "\"maybe\"", std::nullopt},
        {8, "\"1\"", std::nullopt},
        {9, "2.5", Value(2.0)},
        {9, "#TRUE#", Value(-1.0)},
        {9, "#FALSE# x", std::nullopt},
        {9, "\"red\"", std::nullopt},
        {9, "2147483648", std::nullopt},
        {10, "\"yes\"", Value("yes")},
        {10, "1", Value(1.0)},
        {10, "", Value()},
        {11, "#FALSE#", Value("False")},
        {13, "2.5", Value(2.5)},
        {13, "", Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << ": " << c.text);
        const settings::SettingsRead read = readWithLine(c.line, c.text);
        ASSERT_TRUE(read.complete());
        // The taken bit must agree with whether the case expects the line to be taken.
        EXPECT_EQ(read.taken.test(c.line - 1), c.taken.has_value());
        EXPECT_EQ(fieldValue(read.settings, c.line),
                  c.taken.value_or(fieldValue(Settings{}, c.line)));
    }
}

// Line 12 is read by a rule both windows share: a value that converts to True
// turns auto-close on, and one that is neither True nor False turns it off,
// so the welcome window never stops there.
TEST(SettingsFrom, AutoCloseIsOnOnlyForAValueThatIsTrue) {
    // Numbers other than 0 are True, so "2.5" turns auto-close on; a quoted "1" or "maybe" is
    // neither True nor False and turns it off.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"#TRUE#", true},   {"#true#", true},     {"#FALSE#", false},   {"1", true},
        {"-1", true},       {"2.5", true},        {"0", false},         {"\"True\"", true},
        {"\"true\"", true}, {"\" TRUE \"", true}, {"\"False\"", false}, {"\"maybe\"", false},
        {"maybe", false},   {"\"1\"", false},     {"", false},          {"\"\"", false},
    };
    for (const auto& [text, on] : cases) {
        SCOPED_TRACE(text);
        const settings::SettingsRead read = readWithLine(12, text);
        // onOff never refuses, and the simple interval "5" reads as 5000 ms, so every case loads
        // all thirteen lines.
        EXPECT_EQ(settings::loadedPart(read, ".").lines, settings::valueCount);
        EXPECT_EQ(read.settings.autoDisappear, on);
    }
}

TEST(SettingsFrom, TheFieldsFollowTheLinesInOrder) {
    EXPECT_EQ(settings::lineOf(&Settings::message), 1U);
    EXPECT_EQ(settings::lineOf(&Settings::fontSize), 4U);
    EXPECT_EQ(settings::lineOf(&Settings::passFlag), 10U);
    EXPECT_EQ(settings::lineOf(&Settings::interval), 13U);
}

// ---- where the welcome window's load stops ----------------------------------------

TEST(LoadedPart, StopsAtTheFirstValueTheWelcomeWindowCannotTake) {
    struct Case {
        const char* name;
        std::size_t line; // 0: the simple file as it is
        std::string text;
        std::string separator;
        std::size_t lines;
        int milliseconds;
    };
    const std::vector<Case> cases = {
        {"whole", 0, "", ".", 13, 5000},
        {"font size not a number", 4, "big", ".", 3, 0},
        {"bold neither True nor False", 5, "\"maybe\"", ".", 4, 0},
        {"strikethrough neither", 8, "\"1\"", ".", 7, 0},
        {"colour not a number", 9, "\"red\"", ".", 8, 0},
        {"any password flag", 10, "\"x\"", ".", 13, 5000},
        {"auto-close neither", 12, "maybe", ".", 13, 5000},
        {"seconds not a number", 13, "\"soon\"", ".", 12, 0},
        {"seconds empty", 13, "\"\"", ".", 12, 0},
        {"seconds negative", 13, "\"-1\"", ".", 12, 0},
        {"seconds too many", 13, "\"2147484\"", ".", 12, 0},
        {"the user's decimal separator", 13, "\"1,5\"", ",", 13, 1500},
        {"another decimal separator", 13, "\"1,5\"", ".", 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const settings::SettingsRead read = c.line == 0
                                                ? settings::settingsFrom(fileOf(simpleLines))
                                                : readWithLine(c.line, c.text);
        const settings::LoadedPart part = settings::loadedPart(read, c.separator);
        EXPECT_EQ(part.lines, c.lines);
        // The milliseconds are set only when all thirteen lines are loaded; otherwise they stay 0
        // and are not checked.
        if (c.lines == settings::valueCount) {
            EXPECT_EQ(part.intervalMilliseconds, c.milliseconds);
        }
    }
}

TEST(LoadedPart, IsNothingOfAnIncompleteFile) {
    // Twelve lines are taken here, but an incomplete file loads none of them.
    const settings::SettingsRead read = settings::settingsFrom(joinLines(12));
    EXPECT_EQ(settings::loadedPart(read, ".").lines, 0U);
    // A default SettingsRead has valuesRead 0, so it is incomplete too.
    EXPECT_EQ(settings::loadedPart(settings::SettingsRead{}, ".").lines, 0U);
}

// ---- the close timer's interval ---------------------------------------------------

// Seconds as typed (or as a hand-edited file gives them), read with the
// user's decimal separator: a thousand times them in whole milliseconds,
// rounded half to even, from 0 to maxIntervalMilliseconds.
TEST(IntervalMilliseconds, IsSecondsTimesAThousandRoundedHalfToEven) {
    struct Case {
        Value seconds;
        const char* separator;
        std::optional<int> milliseconds; // nothing: refused
    };
    // Times 1000, 0.0005 is a half that nearbyint rounds to the even 0, and 0.0015 and 0.0025 are
    // expected to give 2. 2147483.648 is 2147483648 ms, one over the limit. True counts as -1,
    // giving -1000 ms, which is refused.
    const std::vector<Case> cases = {
        {Value("0"), ".", 0},
        {Value("2"), ".", 2000},
        {Value("10"), ".", 10000},
        {Value("2.5"), ".", 2500},
        {Value(" 2.5\t"), ".", 2500},
        {Value("0.0005"), ".", 0}, // half down to even
        {Value("0.0015"), ".", 2}, // half up to even
        {Value("0.0025"), ".", 2}, // half down to even
        {Value("0.0004"), ".", 0},
        {Value("1e3"), ".", 1000000},
        {Value("-0"), ".", 0},
        {Value("2147483.647"), ".", 2147483647},
        {Value("1,5"), ",", 1500},
        {Value("2,5"), ",", 2500},
        {Value(2.5), ",", 2500}, // a number needs no separator of the user's
        {Value(2.5), ".", 2500},
        {Value("2147483.648"), ".", std::nullopt},
        {Value("2147484"), ".", std::nullopt},
        {Value("-1"), ".", std::nullopt},
        {Value("-0.001"), ".", std::nullopt},
        {Value("soon"), ".", std::nullopt},
        {Value(""), ".", std::nullopt},
        {Value("1,5"), ".", std::nullopt},
        {Value("2,5"), ".", std::nullopt},
        {Value("2.5"), ",", std::nullopt},
        {Value(true), ".", std::nullopt}, // True is -1
        {Value(1e300), ".", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case's seconds and separator go into the trace, since they are checked in one loop.
        SCOPED_TRACE(testing::Message() << c.seconds.toText() << " with " << c.separator);
        if (c.milliseconds) {
            EXPECT_EQ(settings::intervalMilliseconds(c.seconds, c.separator), *c.milliseconds);
        } else {
            EXPECT_THROW(settings::intervalMilliseconds(c.seconds, c.separator),
                         settings::ValueError);
        }
    }
}

TEST(IntervalMilliseconds, TheLimitIsToldInSecondsWithTheUsersSeparator) {
    // secondsText adds 1000 to the remainder and drops the first digit, so 1500 gives "1500" less
    // its first digit, "500", and thus "1.500"; 5 gives "005" and "0,005".
    EXPECT_EQ(settings::secondsText(settings::maxIntervalMilliseconds, "."), "2147483.647");
    EXPECT_EQ(settings::secondsText(settings::maxIntervalMilliseconds, ","), "2147483,647");
    EXPECT_EQ(settings::secondsText(1500, "."), "1.500");
    EXPECT_EQ(settings::secondsText(5, ","), "0,005");
}

// ---- Value conversions ----------------------------------------------------------

const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(ValueConversion, ToText) {
    // A double is written in full: 8.1F converted to double shows all its digits, unlike the font
    // size line, which is written as a float.
    const std::vector<std::pair<Value, std::string>> cases = {
        {Value(), ""},
        {Value("abc"), "abc"},
        {Value(" true "), " true "},
        {Value(true), "True"},
        {Value(false), "False"},
        {Value(12.0), "12"},
        {Value(14.25), "14.25"},
        {Value(-0.5), "-0.5"},
        {Value(0.1), "0.1"},
        {Value(-0.0), "0"},
        {Value(1e21), "1000000000000000000000"},
        {Value(1e-7), "0.0000001"},
        {Value(static_cast<double>(8.1F)), "8.100000381469727"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(value.toText(), text) << testing::PrintToString(value);
    }
}

TEST(ValueConversion, ToBoolean) {
    const std::vector<std::pair<Value, bool>> cases = {
        {Value(true), true},     {Value(false), false},     {Value(), false},
        {Value(1.0), true},      {Value(-1.0), true},       {Value(0.5), true},
        {Value(0.0), false},     {Value("true"), true},     {Value("FALSE"), false},
        {Value(" True "), true}, {Value("\tfalse"), false}, {Value("TrUe"), true},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(value.toBoolean(), expected) << testing::PrintToString(value);
    }
    // Only the words true and false in any case and with blanks count; "#TRUE#" as text, "1" and
    // NaN are refused.
    for (const Value& bad :
         {Value("yes"), Value("1"), Value(""), Value("truee"), Value("#TRUE#"), Value(nan)}) {
        EXPECT_THROW(bad.toBoolean(), settings::ValueError) << testing::PrintToString(bad);
    }
}

TEST(ValueConversion, ToNumber) {
    struct Case {
        Value value;
        std::string separator;
        double expected;
    };
    // The decimal separator must be the one given; blanks around the number are allowed, an
    // exponent may follow, and an underflow such as 1e-400 gives 0.
    const std::vector<Case> cases = {
        {Value(12.5), ".", 12.5},       {Value(true), ".", -1},
        {Value(false), ".", 0},         {Value(), ".", 0},
        {Value("1.5"), ".", 1.5},       {Value("1,5"), ",", 1.5},
        {Value(" -2.5 "), ".", -2.5},   {Value("+3"), ".", 3},
        {Value("1e3"), ".", 1000},      {Value("2.5E-1"), ".", 0.25},
        {Value(".5"), ".", 0.5},        {Value("5."), ".", 5},
        {Value("-1,25e+2"), ",", -125}, {Value("007"), ".", 7},
        {Value("1e-400"), ".", 0},      {Value("0e999999999999999999999"), ".", 0},
        {Value("0.1"), ".", 0.1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toNumber(c.separator), c.expected)
            << testing::PrintToString(c.value) << " with " << c.separator;
    }
    // Without a separator argument, a period is the decimal point.
    EXPECT_EQ(Value("5").toNumber(), 5); // the separator defaults to a period
    // Refused: the other separator, empty or blank texts, nan and infinities, overflow such as
    // 1e400, hexadecimal, incomplete exponents and signs, two numbers, and a trailing line feed.
    const std::vector<std::pair<Value, std::string>> bad = {
        {Value("1,5"), "."},       {Value("1.5"), ","},   {Value(""), "."},
        {Value("  "), "."},        {Value("nan"), "."},   {Value("inf"), "."},
        {Value("-infinity"), "."}, {Value("1e400"), "."}, {Value("0x10"), "."},
        {Value("1e"), "."},        {Value("."), "."},     {Value("+"), "."},
        {Value("1 2"), "."},       {Value("1.5.2"), "."}, {Value("--1"), "."},
        {Value("abc"), "."},       {Value("1e+"), "."},   {Value("1.5\n"), "."},
    };
    for (const auto& [value, separator] : bad) {
        EXPECT_THROW((void)value.toNumber(separator), settings::ValueError)
            << testing::PrintToString(value) << " with " << separator;
    }
}

TEST(ValueConversion, ToSingle) {
    const float largest = std::numeric_limits<float>::max();
    // A value is rounded to the nearest float: 1e-50 underflows to 0, and the text form of the
    // largest float gives exactly that float.
    const std::vector<std::pair<Value, float>> cases = {
        {Value("14.25"), 14.25F},
        {Value(8.1), 8.1F},
        {Value(true), -1.0F},
        {Value("3.4028235e38"), largest},
        {Value(-3.4028235e38), -largest},
        {Value(1e-50), 0.0F},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(value.toSingle(), expected) << testing::PrintToString(value);
    }
    // Values beyond single range on either side, non-numbers and NaN are refused rather than
    // turned into infinity.
    for (const Value& bad : {Value(1e39), Value("3.5e38"), Value(-1e300), Value("x"), Value(nan),
                             Value(3.4028235677973366e38)}) {
        EXPECT_THROW((void)bad.toSingle(), settings::ValueError) << testing::PrintToString(bad);
    }
}

TEST(ValueConversion, ToLongRoundsHalfToEven) {
    // Halves go to the even integer: 0.5 to 0, 1.5 and 2.5 to 2. -2148483648.5 rounds to the even
    // -2147483648, the int32 minimum, so it is in range.
    const std::vector<std::pair<Value, std::int32_t>> cases = {
        {Value(0.5), 0},
        {Value(1.5), 2},
        {Value(2.5), 2},
        {Value(-0.5), 0},
        {Value(-1.5), -2},
        {Value(-2.5), -2},
        {Value(3.7), 4},
        {Value(-3.7), -4},
        {Value(0.49999999999999994), 0},
        {Value(true), -1},
        {Value("255"), 255},
        {Value("2147483647.4"), 2147483647},
        {Value(-2147483648.5), -2147483647 - 1},
        {Value("16777215"), 0x00FFFFFF},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(value.toLong(), expected) << testing::PrintToString(value);
    }
    // 2147483647.5 rounds to the even 2147483648 and -2147483648.6 to -2147483649, both outside
    // int32, so both are refused.
    for (const Value& bad :
         {Value(2147483647.5), Value(-2147483648.6), Value(1e10), Value("abc"), Value(nan),
          Value(std::numeric_limits<double>::infinity()), Value(" 1,5 ")}) {
        EXPECT_THROW((void)bad.toLong(), settings::ValueError) << testing::PrintToString(bad);
    }
}

// ---- the path -------------------------------------------------------------------

#ifndef _WIN32
// The user database is asked only when neither variable gives a directory.
TEST(ConfigDir, ChoosesByEnvironmentAndAsksTheUserDatabaseLast) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* passwdHome;
        std::string expected;
        bool asksUserDatabase;
    };
    // Trailing slashes are dropped, but "/" and "//" stay "/". A relative or empty XDG_CONFIG_HOME
    // is passed over for HOME. The user database is asked only when HOME is empty or unset too,
    // and an empty or missing answer there gives "".
    const std::vector<Case> cases = {
        {"/x/cfg", "/home/a", "/home/p", "/x/cfg", false},
        {"/x/cfg/", "/home/a", "/home/p", "/x/cfg", false},
        {"/x/cfg//", nullptr, nullptr, "/x/cfg", false},
        {"/", "/home/a", nullptr, "/", false},
        {"//", "/home/a", nullptr, "/", false},
        {"relative/cfg", "/home/a", "/home/p", "/home/a/.config", false},
        {"", "/home/a", "/home/p", "/home/a/.config", false},
        {nullptr, "/home/a", "/home/p", "/home/a/.config", false},
        {nullptr, "/home/a/", nullptr, "/home/a/.config", false},
        {nullptr, "/", nullptr, "/.config", false},
        {nullptr, "", "/home/p", "/home/p/.config", true},
        {nullptr, nullptr, "/home/p", "/home/p/.config", true},
        {"rel", nullptr, "/home/p/", "/home/p/.config", true},
        {nullptr, nullptr, "/", "/.config", true},
        {nullptr, nullptr, "", "", true},
        {nullptr, nullptr, nullptr, "", true},
        {"", "", "", "", true},
        {"relative", "", nullptr, "", true},
    };
    for (const Case& c : cases) {
        const auto show = [](const char* s) {
            return s != nullptr ? '"' + std::string(s) + '"' : std::string("null");
        };
        SCOPED_TRACE(show(c.xdg) + ", " + show(c.home) + ", " + show(c.passwdHome));
        int asked = 0;
        // The lambda counts its calls, so the check below shows whether the user database was
        // asked, and asked no more than once.
        EXPECT_EQ(settings::configDirFrom(c.xdg, c.home,
                                          [&] {
                                              ++asked;
                                              return c.passwdHome;
                                          }),
                  c.expected);
        EXPECT_EQ(asked, c.asksUserDatabase ? 1 : 0);
    }
}

// Sets a variable for the life of the object and then puts back the earlier value, or unsets it
// when there was none. `name_` is kept as a pointer, so the name must outlive the object.
class EnvironmentVariable {
  public:
    EnvironmentVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    // Not copyable, so a variable's old value is put back just once.
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;
    ~EnvironmentVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// The environment points into a temporary directory of the test's own; a test
// changes a variable for its own length.
class SettingsPaths : public SettingsFiles {
  protected:
    void SetUp() override {
        // The base SetUp makes `dir` first, which the variables below point into.
        SettingsFiles::SetUp();
        for (const char* sub : {"config", "xdg", "home"}) {
            fs::create_directory(dir / sub);
        }
        // Held in optionals so that they are set only after `dir` exists. They are restored when
        // the fixture is destroyed, after TearDown.
        xdgConfigHome.emplace("XDG_CONFIG_HOME", in("config"));
        xdgConfigDirs.emplace("XDG_CONFIG_DIRS", in("xdg"));
        home.emplace("HOME", in("home"));
    }
    std::string in(const std::string& sub) const { return (dir / sub).string(); }

    std::optional<EnvironmentVariable> xdgConfigHome;
    std::optional<EnvironmentVariable> xdgConfigDirs;
    std::optional<EnvironmentVariable> home;
};

TEST_F(SettingsPaths, ChooseTheUsersOwnFileByTheEnvironment) {
    // For example, "/" as XDG_CONFIG_HOME gives "/tarvelin.dat" with a single slash, and a
    // relative value is passed over for HOME/.config.
    const struct {
        std::string xdgConfigHome;
        std::string home;
        std::string own;
    } cases[] = {
        {in("config") + "/", in("home"), in("config") + "/tarvelin.dat"},
        {"not/absolute", in("home"), in("home") + "/.config/tarvelin.dat"},
        {"/", in("home"), "/tarvelin.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdgConfigHome);
        // These nest over the fixture's own variables and restore them at the end of each
        // iteration.
        const EnvironmentVariable xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        const EnvironmentVariable home("HOME", c.home);
        const settings::Paths paths = settings::settingsPaths();
        EXPECT_EQ(paths.own, c.own);
        EXPECT_EQ(paths.saveTo(), c.own);
        // The fixture's XDG_CONFIG_DIRS directory holds no tarvelin.dat, so no shared file is
        // found.
        EXPECT_EQ(paths.shared, "");
        EXPECT_EQ(paths.readFrom(), c.own);
    }
}

TEST_F(SettingsPaths, WithoutTheirOwnFileUsersReadTheFirstAlongXdgConfigDirs) {
    // Directory b has a directory named tarvelin.dat, which is not a regular file, so it is passed
    // over like the missing a and the relative entry.
    fs::create_directories(dir / "b" / "tarvelin.dat"); // not a file: passed over
    fs::create_directories(dir / "c");
    fs::create_directories(dir / "d");
    writeBytes(dir / "c" / "tarvelin.dat", "site");
    writeBytes(dir / "d" / "tarvelin.dat", "later");
    // The empty entry between b and c is skipped; c is the first with a regular file, so d's is
    // never used.
    const EnvironmentVariable xdgDirs("XDG_CONFIG_DIRS", "relative:" + in("a") + ":" + in("b") +
                                                             "::" + in("c") + ":" + in("d"));
    const settings::Paths paths = settings::settingsPaths();
    EXPECT_EQ(paths.shared, in("c") + "/tarvelin.dat");
    EXPECT_EQ(paths.readFrom(), paths.shared);
    EXPECT_EQ(paths.saveTo(), in("config") + "/tarvelin.dat") << "saves go to the user's own";
    // Once the user has a file, that is read, even when it cannot be.
    fs::create_directory(dir / "config" / "tarvelin.dat");
    EXPECT_EQ(paths.readFrom(), paths.saveTo());
}
#endif

} // namespace
