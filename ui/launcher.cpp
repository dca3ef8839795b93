#include "ui/launcher.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

class SystemBrowser : public Launcher {
 public:
  void launch(const wchar_t* verb, const wchar_t* file, const wchar_t* parameters, int showCommand) override {
    // Under Wine "iexplore" is Wine's own, which has no engine and never
    // exits; the desktop's browser is the one the user has.
    if (!runningUnderWine()) {
      std::wstring arguments = commandLineArgument(parameters);
      HINSTANCE started = ::ShellExecuteW(nullptr, verb, file, arguments.c_str(), nullptr, showCommand);
      if (reinterpret_cast<INT_PTR>(started) > 32) return;
    }
    openWithDefaultBrowser(parameters, showCommand);
  }

 private:
  static void openWithDefaultBrowser(const wchar_t* target, int showCommand) {
    if (runningUnderWine()) {
      std::wstring commandLine = L"winebrowser " + commandLineArgument(target);
      STARTUPINFOW startup{};
      startup.cb = sizeof startup;
      PROCESS_INFORMATION process{};
      if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &process)) {
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
      }
      return;
    }
    // The page or address itself, handed to whatever the system opens it with.
    ::ShellExecuteW(nullptr, L"open", target, nullptr, nullptr, showCommand);
  }
};

SystemBrowser systemBrowser;
Launcher* current = &systemBrowser;

}  // namespace

Launcher& launcher() { return *current; }

void setLauncher(Launcher* replacement) { current = replacement ? replacement : &systemBrowser; }

std::wstring commandLineArgument(const wchar_t* argument) {
  std::wstring text = argument ? argument : L"";
  if (!text.empty() && text.find_first_of(L" \t\"") == std::wstring::npos) return text;
  // The rules by which Windows programs split their command line: inside
  // quotes, backslashes count only before a quote, where each pair stands
  // for one backslash.
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : text) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

bool runningUnderWine() {
  HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
