/*
 * Checks splitWindowsCommandLine against a table of command lines and the arguments each should
 * give. On Windows the same table also goes through CommandLineToArgvW, so the table's
 * expectations are held to the system's splitting as well. Each row carries a label that
 * SCOPED_TRACE attaches to any failure, so a failing row is named while the rest still run.
 */
#include "app/windows_arguments.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace {

using Argv = std::vector<std::wstring>;

// One row of the table: a label for failure output, the raw wide command line, and the expected
// arguments with the program's name first.
struct Case {
    const char* what;
    const wchar_t* line;
    Argv argv;
};

// Traced through the splitter, the four-quote row "p """" x" gives a run of 4 outside quoting: 4 /
// 3 = 1 literal quote, and 4 % 3 = 1 leaves quoting open, so the blank and x join that argument as
// " x.
const Case cases[] = {
    {"nothing", L"", {}},
    {"the name alone", L"p", {L"p"}},
    {"blanks between and after", L"p  \t a\t\tb  ", {L"p", L"a", L"b"}},
    {"a quoted name with blanks and backslashes",
     L"\"C:\\Program Files\\t.exe\" --message hi",
     {L"C:\\Program Files\\t.exe", L"--message", L"hi"}},
    {"no escapes in an unquoted name", L"C:\\d\\\"x\" a", {L"C:\\d\\\"x\"", L"a"}},
    {"a quoted name to the end", L"\"C:\\a b", {L"C:\\a b"}},
    {"a quoted name ends at its quote", L"\"a b\"c d", {L"a b", L"c", L"d"}},
    {"a blank first: an empty name", L" a", {L"", L"a"}},
    {"empty quotes are an empty argument", L"p \"\" \"\"", {L"p", L"", L""}},
    {"quotes keep blanks", L"p \"a b\" c", {L"p", L"a b", L"c"}},
    {"quotes inside an argument", L"p a\"b c\"d", {L"p", L"ab cd"}},
    {"backslash quote is a quote", L"p \\\"x\\\"", {L"p", L"\"x\""}},
    {"backslashes without a quote stay", L"p a\\\\b \\", {L"p", L"a\\\\b", L"\\"}},
    {"2n backslashes and a quote: n and quoting", L"p a\\\\\\\\\"b c\"", {L"p", L"a\\\\b c"}},
    {"2n+1 backslashes and a quote: n and a quote", L"p a\\\\\\\"b", {L"p", L"a\\\"b"}},
    {"a folder's final backslash in quotes", L"p \"C:\\d\\\\\" x", {L"p", L"C:\\d\\", L"x"}},
    {"an escaped quote does not end quoting", L"p \"C:\\d\\\" x", {L"p", L"C:\\d\" x"}},
    {"a pair of quotes inside quotes: a quote, and quoting ends",
     L"p a\"b\"\" c d",
     {L"p", L"ab\"", L"c", L"d"}},
    {"a pair of quotes inside a quoted word", L"p \"a\"\"b\"", {L"p", L"a\"b"}},
    {"three quotes outside: one quote", L"p \"\"\" x", {L"p", L"\"", L"x"}},
    {"four quotes: a quote, and quoting goes on", L"p \"\"\"\" x", {L"p", L"\" x"}},
    {"a quote after an escaped one opens quoting", L"p \\\"\"a b\"", {L"p", L"\"a b"}},
    {"an unterminated quote runs to the end", L"p \"abc  def", {L"p", L"abc  def"}},
    {"trailing backslashes", L"p ab\\\\", {L"p", L"ab\\\\"}},
    {"only space and tab are blanks", L"p a\nb\rc", {L"p", L"a\nb\rc"}},
    {"text beyond ASCII, a surrogate pair too",
     L"p Gr\u00fc\u00dfe \u20ac\U0001D11E",
     {L"p", L"Gr\u00fc\u00dfe", L"\u20ac\U0001D11E"}},
};

// EXPECT_EQ does not stop the loop, so every row is checked in one run even after a failure.
TEST(WindowsCommandLine, SplitsAsWindowsDoes) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(app::splitWindowsCommandLine(c.line), c.argv);
    }
}

#ifdef _WIN32
// The system's own splitting, where the table was checked against it. For an
// empty line it gives the program's path as its name, where the table has
// none.
TEST(WindowsCommandLine, SplitsAsTheSystemsOwnSplitting) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int count = 0;
        // The system returns all the strings in one block, with their number in count; that block
        // is freed with LocalFree.
        LPWSTR* wide = CommandLineToArgvW(c.line, &count);
        ASSERT_NE(wide, nullptr);
        // The strings are copied into wstrings before the block is freed, since the pointers die
        // with it.
        Argv system(wide, wide + count);
        LocalFree(static_cast<HLOCAL>(wide));
        // The "nothing" row expects an empty vector, so the single entry the system adds for an
        // empty line is dropped before comparing.
        if (*c.line == L'\0') {
            system.erase(system.begin());
        }
        EXPECT_EQ(system, c.argv);
    }
}
#endif

} // namespace
