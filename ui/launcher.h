// The one road by which the program starts the browser: the About button
// opens the maker's web address, typed text opens its page. Tests put a
// recorder in its place, since a test can neither click nor close a browser.
#pragma once

#include <string>

class Launcher {
 public:
  virtual ~Launcher() = default;

  // As the shell starts a program: no owner window, a verb ("open"), the
  // program (kBrowser), its parameter string (an address or a page's path,
  // unquoted, wide as a path may need) and a show command. Nothing is
  // reported.
  virtual void launch(const wchar_t* verb, const wchar_t* file, const wchar_t* parameters, int showCommand) = 0;
};

// The browser that every page and address is handed to.
inline constexpr wchar_t kBrowser[] = L"iexplore.exe";

// The launcher in use: the browser of the system unless a test put another.
Launcher& launcher();
// Puts `replacement` in place of the system's browser; null puts it back.
void setLauncher(Launcher* replacement);

// One argument as a program that splits its command line reads it back
// whole: quoted when it holds blanks, with the backslashes before a quote
// doubled. An argument without blanks or quotes stays as it is.
std::wstring commandLineArgument(const wchar_t* argument);

// Whether the program runs under Wine, which has no Internet Explorer of its
// own but hands pages to the desktop's browser.
bool runningUnderWine();
