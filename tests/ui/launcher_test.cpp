// How the browser is handed a page or an address: one argument of its
// command line, whole, whatever the path holds.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/launcher.h"

TEST(Launcher, ArgumentsReachTheProgramWhole) {
  struct Case {
    const wchar_t* argument;
    const wchar_t* commandLine;
  };
  const Case cases[] = {
      {L"http://www.example.com/", L"http://www.example.com/"},
      {L"C:\\Temp\\pelkor0001.cpp.html", L"C:\\Temp\\pelkor0001.cpp.html"},
      {L"C:\\Documents and Settings\\Kim\\Local Settings\\Temp\\pelkor0001.cpp.html",
       L"\"C:\\Documents and Settings\\Kim\\Local Settings\\Temp\\pelkor0001.cpp.html\""},
      {L"C:\\my temp\\\\pelkor0001.cpp.html", L"\"C:\\my temp\\\\pelkor0001.cpp.html\""},
      {L"C:\\ends in\\", L"\"C:\\ends in\\\\\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"tab\there", L"\"tab\there\""},
      {L"", L"\"\""},
      // A name no code page but Unicode holds reaches the program as it is.
      {L"C:\\漢字 測試\\😀.c.html", L"\"C:\\漢字 測試\\😀.c.html\""},
  };
  for (const Case& c : cases) EXPECT_EQ(commandLineArgument(c.argument), c.commandLine);
}

TEST(Launcher, TellsWineFromWindows) {
  // Every Wine prefix has this key; no Windows has it.
  HKEY key = nullptr;
  bool wineKey = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Wine", 0, KEY_READ, &key) == ERROR_SUCCESS;
  if (key) ::RegCloseKey(key);
  EXPECT_EQ(runningUnderWine(), wineKey);
}
