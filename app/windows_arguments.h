// How a Windows program's command line (GetCommandLineW()) splits into its
// arguments, by the rules Windows' own splitting (CommandLineToArgvW) and
// the C run time follow, so that scripts quote for tarvelin.exe as for any
// other program. Plain C++: the rules need no Windows to be tested.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// The program's name first, then its arguments. An empty command line has
// no name in it, and gives nothing.
std::vector<std::wstring> splitWindowsCommandLine(std::wstring_view commandLine);

} // namespace app
