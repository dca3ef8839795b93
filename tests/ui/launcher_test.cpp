// How the browser is handed a page or an address: one argument of its
// command line, whole, whatever the path holds.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/launcher.h"

TEST(Launcher, ArgumentsReachTheProgramWhole) {
  struct Case {
    const char* argument;
    const char* commandLine;
  };
  const Case cases[] = {
      {"http://www.example.com/", "http://www.example.com/"},
      {"C:\\Temp\\pelkor0001.cpp.html", "C:\\Temp\\pelkor0001.cpp.html"},
      {"C:\\Documents and Settings\\Kim\\Local Settings\\Temp\\pelkor0001.cpp.html",
       "\"C:\\Documents and Settings\\Kim\\Local Settings\\Temp\\pelkor0001.cpp.html\""},
      {"C:\\my temp\\\\pelkor0001.cpp.html", "\"C:\\my temp\\\\pelkor0001.cpp.html\""},
      {"C:\\ends in\\", "\"C:\\ends in\\\\\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"tab\there", "\"tab\there\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(commandLineArgument(c.argument), c.commandLine) << c.argument;
}

TEST(Launcher, TellsWineFromWindows) {
  // Every Wine prefix has this key; no Windows has it.
  HKEY key = nullptr;
  bool wineKey = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Wine", 0, KEY_READ, &key) == ERROR_SUCCESS;
  if (key) ::RegCloseKey(key);
  EXPECT_EQ(runningUnderWine(), wineKey);
}
