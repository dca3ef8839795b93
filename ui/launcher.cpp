#include "ui/launcher.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

class SystemBrowser : public Launcher {
 public:
  void launch(const char* verb, const char* file, const char* parameters, int showCommand) override {
    // Under Wine "iexplore" is Wine's own, which has no engine and never
    // exits; the desktop's browser is the one the user has.
    if (!runningUnderWine()) {
      std::string arguments = commandLineArgument(parameters);
      HINSTANCE started = ::ShellExecuteA(nullptr, verb, file, arguments.c_str(), nullptr, showCommand);
      if (reinterpret_cast<INT_PTR>(started) > 32) return;
    }
    openWithDefaultBrowser(parameters, showCommand);
  }

 private:
  static void openWithDefaultBrowser(const char* target, int showCommand) {
    if (runningUnderWine()) {
      std::string commandLine = "winebrowser " + commandLineArgument(target);
      STARTUPINFOA startup{};
      startup.cb = sizeof startup;
      PROCESS_INFORMATION process{};
      if (::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &process)) {
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
      }
      return;
    }
    // The page or address itself, handed to whatever the system opens it with.
    ::ShellExecuteA(nullptr, "open", target, nullptr, nullptr, showCommand);
  }
};

SystemBrowser systemBrowser;
Launcher* current = &systemBrowser;

}  // namespace

Launcher& launcher() { return *current; }

void setLauncher(Launcher* replacement) { current = replacement ? replacement : &systemBrowser; }

std::string commandLineArgument(const char* argument) {
  std::string text = argument ? argument : "";
  if (!text.empty() && text.find_first_of(" \t\"") == std::string::npos) return text;
  // The rules by which Windows programs split their command line: inside
  // quotes, backslashes count only before a quote, where each pair stands
  // for one backslash.
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

bool runningUnderWine() {
  HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
