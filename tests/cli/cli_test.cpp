// chromark-convert run in-process: its command line, its output and exit
// status, and pages that are the same bytes as the engine's own conversion.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/converter_run.h"
#include "cli/file_system.h"
#include "cli/source_search.h"
#include "cli/stop_signals.h"
#include "engine/html_converter.h"
#include "tests/engine/test_files.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#endif

namespace {

using testfiles::readBytes;
using testfiles::writeBytes;

#ifdef _WIN32
const std::string Separator = "\\";
#else
const std::string Separator = "/";
#endif

const std::string CppKeywords = testfiles::resource("pelkor.tok");
const std::string JavaKeywords = testfiles::resource("tumbrel.tok");
const char* const UsageLine = "usage: chromark-convert [OPTION]... PATH...\n";
const char* const SeeHelp = " (see --help)\n";

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

// Runs the converter with the given arguments; input is what it finds on
// standard input.
RunResult run(const std::vector<std::string>& args, const std::string& input = "") {
  testfiles::ScratchFolder streams;
  writeBytes(streams.file("in"), input);
  std::FILE* in = std::fopen(streams.file("in").c_str(), "rb");
  std::FILE* out = std::fopen(streams.file("out").c_str(), "w+b");
  std::FILE* err = std::fopen(streams.file("err").c_str(), "w+b");
  std::vector<const char*> argv{"chromark-convert"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  RunResult result{runConverter(static_cast<int>(argv.size()), argv.data(), in, out, err), "", ""};
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  result.out = readBytes(streams.file("out"));
  result.err = readBytes(streams.file("err"));
  return result;
}

// The page HtmlConverter::convert writes for these source bytes.
std::string convertedPage(const std::string& sourceBytes, const std::string& keywordFile, Language language) {
  testfiles::ScratchFolder folder;
  const std::string source = folder.file("reference.c");
  writeBytes(source, sourceBytes);
  HtmlConverter converter;
  EXPECT_EQ(converter.convert(source.c_str(), keywordFile.c_str(), language), 1);
  return readBytes(source + ".html");
}

std::set<std::string> linesOf(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.insert(line);
  return lines;
}

std::vector<std::string> filesBelow(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(CommandLine, HelpPrintsUsage) {
  RunResult result = run({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.rfind(UsageLine, 0), 0u) << result.out;
  EXPECT_EQ(result.err, "");
}

TEST(CommandLine, VersionPrintsTheReleaseVersion) {
  // The version comes from the build (project() in CMakeLists.txt); its
  // value in the packages is checked by the release tests.
  RunResult result = run({"--version"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "chromark-convert " CHROMARK_VERSION "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(std::regex_match(CHROMARK_VERSION, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
  EXPECT_NE(run({"--help"}).out.find("\n  --version              show the version\n"), std::string::npos);
}

TEST(CommandLine, WrongUsageExitsWithTwo) {
  const std::vector<std::string> wrong[] = {
      {},
      {"--bogus", "a.c"},
      {"-x"},
      {"-j", "0", "a.c"},
      {"-j", "two", "a.c"},
      {"-j"},
      {"--keywords"},
      {"--java", "--c", "a.c"},
      {"-", "a.c"},
      {"--versions"},
      {"-q"},
      {"--version", "a.c"},
      {"--java", "--version"},
      {"-o", "x.html", "a.c", "b.c"},
      {"-o", "x.html", "-d", "out", "a.c"},
      {"-d", "out", "-"},
      {"--output"},
      {"--quiet=yes", "a.c"},
      {"-qz", "a.c"},
      {"--jobs=0", "a.c"},
  };
  for (const auto& args : wrong) {
    RunResult result = run(args);
    std::string shown;
    for (const std::string& arg : args) shown += arg + " ";
    EXPECT_EQ(result.status, 2) << shown;
    // One line that names the mistake, and where to read more.
    EXPECT_EQ(result.err.rfind("chromark-convert: ", 0), 0u) << shown;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << shown << result.err;
    EXPECT_GT(result.err.size(), std::string(SeeHelp).size());
    EXPECT_EQ(result.err.substr(result.err.size() - std::string(SeeHelp).size()), SeeHelp) << shown;
    EXPECT_EQ(result.out, "") << shown;
  }
}

struct Fixture {
  const char* name;
  const char* text;
  Language language;  // what the path makes of it
};

const Fixture folderFixtures[] = {
    {"a.c", "#include <stdio.h>\nint x = 1; // one\n", Language::C},
    {"b.CPP", "class A { String s; };\r\n", Language::C},
    {"c.h", "#define X 0x1F\n", Language::C},
    {"D.Java", "public class D { String s; }\n", Language::Java},
    {"sub/e.java", "import java.util.Vector;\n", Language::Java},
    {"sub/deeper/f.c", "char c = '\\'';\n", Language::C},
    // A file's own name decides, not a folder's.
    {"Lib.JAVA/g.c", "String g;\n", Language::C},
    {"h.HPP", "String h;\n", Language::C},
    {"sub/i.cc", "int i;\n", Language::C},
    {"sub/j.h++", "int j;\n", Language::C},
    {"sub/k.Tcc", "int k;\n", Language::C},
};

class FolderConversion : public ::testing::TestWithParam<const char*> {};

TEST_P(FolderConversion, ConvertsEverySourceAndReportsTheOnesThatFail) {
  testfiles::ScratchFolder folder;
  std::filesystem::create_directories(folder.file("sub/deeper"));
  std::filesystem::create_directories(folder.file("Lib.JAVA"));
  for (const Fixture& fixture : folderFixtures) writeBytes(folder.file(fixture.name), fixture.text);
  writeBytes(folder.file("notes.txt"), "not a source\n");
  writeBytes(folder.file("a.c.html"), std::string(5000, '@'));  // an older page is replaced
  // A page that cannot be written: a folder stands where it would go.
  writeBytes(folder.file("locked.c"), "int locked;\n");
  std::filesystem::create_directories(folder.file("locked.c.html"));
#ifndef _WIN32
  // A source that cannot be read: a link to nothing.
  std::filesystem::create_symlink("nowhere.c", folder.file("dead.c"));
#endif

  RunResult result = run({"-j", GetParam(), folder.path()});

  EXPECT_EQ(result.status, 1);
  std::set<std::string> written;
  for (const Fixture& fixture : folderFixtures) {
    std::string source = folder.path() + Separator + fixture.name;
    std::replace(source.begin(), source.end() - 1, '/', Separator[0]);
    written.insert(source + ".html");
    EXPECT_EQ(
        readBytes(source + ".html"),
        convertedPage(fixture.text, fixture.language == Language::Java ? JavaKeywords : CppKeywords, fixture.language))
        << fixture.name;
  }
  EXPECT_EQ(linesOf(result.out), written);

  const std::string locked = folder.path() + Separator + "locked.c.html";
  EXPECT_NE(result.err.find("chromark-convert: cannot write '" + locked + "': "), std::string::npos) << result.err;
  EXPECT_TRUE(std::filesystem::is_directory(locked));
#ifndef _WIN32
  const std::string dead = folder.path() + Separator + "dead.c";
  EXPECT_NE(result.err.find("chromark-convert: cannot read '" + dead + "': a dangling link (to 'nowhere.c')\n"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(testfiles::exists(dead + ".html"));
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 3);
#else
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2);
#endif
  // notes.txt; the old page, a.c.html, is no source and not counted.
  EXPECT_NE(result.err.find("chromark-convert: 1 file passed over: 1 without a known extension\n"), std::string::npos)
      << result.err;
  EXPECT_FALSE(testfiles::exists(folder.file("notes.txt.html")));
  // Nothing half-written is left behind.
  for (const std::string& name : filesBelow(folder.path())) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(Jobs, FolderConversion, ::testing::Values("1", "3"));

TEST(FileConversion, MissingSourceIsReportedAndGetsNoPage) {
  testfiles::ScratchFolder folder;
  const std::string missing = folder.file("missing.c");
  const std::string present = folder.file("present.c");
  writeBytes(present, "int p;\n");
  RunResult result = run({missing, present});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "chromark-convert: cannot read '" + missing + "': No such file or directory\n");
  EXPECT_EQ(result.out, present + ".html\n");
  EXPECT_FALSE(testfiles::exists(missing + ".html"));
}

// A page that is already there is replaced whole, and nothing else is left
// beside it: not the temporary file, not the old page under another name.
// A link in the page's place is itself replaced; what it pointed to stays.
TEST(FileConversion, AnOldPageIsReplacedAndNothingIsLeftBeside) {
  struct Row {
    const char* name;
    bool link;
  };
  for (const Row row : {Row{"old page", false}, Row{"link to another file", true}}) {
    testfiles::ScratchFolder folder;
    const std::string source = folder.file("a.c");
    const std::string page = source + ".html";
    writeBytes(source, "int a;\n");
    const std::string old =
        "an old page, longer than the new one will be ......................................"
        "............................................................................";
#ifndef _WIN32
    if (row.link) {
      writeBytes(folder.file("target"), old);
      std::filesystem::create_symlink("target", page);
    }
#endif
    if (!row.link) writeBytes(page, old);
#ifdef _WIN32
    if (row.link) continue;
#endif
    RunResult result = run({"-q", source});
    EXPECT_EQ(result.status, 0) << row.name;
    EXPECT_EQ(readBytes(page), convertedPage("int a;\n", CppKeywords, Language::C)) << row.name;
    EXPECT_FALSE(std::filesystem::is_symlink(page)) << row.name;
    std::vector<std::string> expected = {"a.c", "a.c.html"};
    if (row.link) {
      expected.push_back("target");
      EXPECT_EQ(readBytes(folder.file("target")), old) << row.name;
    }
    EXPECT_EQ(filesBelow(folder.path()), expected) << row.name;
  }
}

TEST(FileConversion, QuietPrintsErrorsOnly) {
  testfiles::ScratchFolder folder;
  const std::string missing = folder.file("missing.c");
  const std::string present = folder.file("present.c");
  writeBytes(present, "int p;\n");
  for (const char* quiet : {"-q", "--quiet"}) {
    RunResult result = run({quiet, missing, present});
    EXPECT_EQ(result.status, 1) << quiet;
    EXPECT_EQ(result.out, "") << quiet;
    EXPECT_EQ(result.err, "chromark-convert: cannot read '" + missing + "': No such file or directory\n") << quiet;
    EXPECT_EQ(readBytes(present + ".html"), convertedPage("int p;\n", CppKeywords, Language::C)) << quiet;
  }
}

TEST(FileConversion, LanguageOptionsOverrideThePath) {
  testfiles::ScratchFolder folder;
  const std::string text = "class A { String s; int i; }\n";
  const std::string cpp = folder.file("a.c");
  const std::string java = folder.file("B.Java");
  writeBytes(cpp, text);
  writeBytes(java, text);

  EXPECT_EQ(run({"--java", cpp}).status, 0);
  EXPECT_EQ(readBytes(cpp + ".html"), convertedPage(text, JavaKeywords, Language::Java));
  EXPECT_EQ(run({"--c", java}).status, 0);
  EXPECT_EQ(readBytes(java + ".html"), convertedPage(text, CppKeywords, Language::C));
}

TEST(FileConversion, KeywordFileIsReadAsConvertReadsIt) {
  testfiles::ScratchFolder folder;
  const std::string keywords = folder.file("mine.tok");
  writeBytes(keywords, "  foo \r\n//class\r\nBar\r\n");
  const std::string text = "foo Bar int String //class\n";
  const std::string java = folder.file("x.java");
  const std::string cpp = folder.file("x.c");
  writeBytes(java, text);
  writeBytes(cpp, text);

  RunResult result = run({"--keywords", keywords, java, cpp});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(readBytes(java + ".html"), convertedPage(text, keywords, Language::Java));
  EXPECT_EQ(readBytes(cpp + ".html"), convertedPage(text, keywords, Language::C));
}

TEST(FileConversion, UnreadableKeywordFileStopsBeforeAnyPage) {
  testfiles::ScratchFolder folder;
  const std::string source = folder.file("a.c");
  writeBytes(source, "int a;\n");
  const std::string keywords = folder.file("none.tok");
  RunResult result = run({"--keywords", keywords, source});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "chromark-convert: cannot read '" + keywords + "': No such file or directory\n");
  EXPECT_FALSE(testfiles::exists(source + ".html"));
}

TEST(StandardStreams, PageOfStandardInputGoesToStandardOutput) {
  const std::string text = "#include <a.h>\r\nint main() { String s = \"x\"; }\n\x1a tail";
  RunResult cpp = run({"-"}, text);
  EXPECT_EQ(cpp.status, 0);
  EXPECT_EQ(cpp.err, "");
  EXPECT_EQ(cpp.out, convertedPage(text, CppKeywords, Language::C));

  RunResult java = run({"--java", "-"}, text);
  EXPECT_EQ(java.status, 0);
  EXPECT_EQ(java.out, convertedPage(text, JavaKeywords, Language::Java));
}

// Standard input is read whole before its page begins, since the head names
// the charset: in memory when short, through a scratch file when long.
TEST(StandardStreams, UtfEightInputGetsAUtfEightPageOfAnyLength) {
  const std::string korean = "// \xED\x95\x9C\xEA\xB8\x80\nString s = \"\xEC\x95\x88\xEB\x85\x95\";\n";
  std::string longText;
  while (longText.size() < (5u << 20)) longText += "int x = 1; /* plain */\r\n";
  const std::string inputs[] = {korean, longText + korean + "\x1a\xff stray", korean + longText + "\xff"};
  for (const std::string& text : inputs) {
    RunResult result = run({"--java", "-"}, text);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const std::string expected = convertedPage(text, JavaKeywords, Language::Java);
    EXPECT_EQ(result.out.size(), expected.size());
    EXPECT_TRUE(result.out == expected) << "input of " << text.size() << " bytes";
  }
  EXPECT_NE(run({"-"}, korean).out.find("charset=utf-8"), std::string::npos);
  EXPECT_NE(run({"-"}, korean + longText + "\xff").out.find("charset=euc-kr"), std::string::npos);
}

#ifndef _WIN32
// A walk over a large tree looks at the flag at every folder, so a request
// to stop ends it at once rather than after the last folder.
TEST(StopRequests, AStopEndsTheFolderWalk) {
  testfiles::ScratchFolder folder;
  for (const char* name : {"a", "a/b", "c"}) std::filesystem::create_directories(folder.file(name));
  for (const char* name : {"x.c", "a/y.c", "a/b/z.c", "c/w.c"}) writeBytes(folder.file(name), "int x;\n");
  for (bool stopped : {false, true}) {
    StopSignals signals;
    if (stopped) raise(SIGINT);
    SourceFilter filter;
    FolderSearch search;
    findSources(folder.path(), filter, search);
    EXPECT_EQ(search.found.size(), stopped ? 0u : 4u) << stopped;
  }
}
#endif

}  // namespace

#ifdef _WIN32
std::atomic<bool> ctrlCPassedOn{false};

BOOL WINAPI swallowCtrlC(DWORD) {
  ctrlCPassedOn = true;
  return TRUE;
}

// Ctrl-C reaches a console program through its console control handler, on
// a thread of the system's own; the run must see it as a request to stop
// and keep it from the handlers before it (the last of which ends the
// process, under Wine with exit status 0, which would read as a pass: a
// handler of the test's own, asked only when ours is not there, keeps the
// process alive to tell).
TEST(StopRequests, CtrlCIsARequestToStop) {
  // A test run under ctest has no console of its own to send the event to.
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  ASSERT_TRUE(SetConsoleCtrlHandler(swallowCtrlC, TRUE));
  {
    StopSignals signals;
    EXPECT_EQ(StopSignals::received(), 0);
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    const DWORD start = GetTickCount();
    while (StopSignals::received() == 0 && !ctrlCPassedOn && GetTickCount() - start < 10000) SwitchToThread();
    EXPECT_EQ(StopSignals::received(), 2);
    EXPECT_FALSE(ctrlCPassedOn);
  }
  SetConsoleCtrlHandler(swallowCtrlC, FALSE);
  FreeConsole();
}

// Names are UTF-8 inside the converter; a console shows them as they are,
// whatever its code page, and not as the bytes of another one.
TEST(ConsoleText, NamesOfAnyScriptReachTheConsoleAsTheyAre) {
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(screen, INVALID_HANDLE_VALUE);
  // A stream on the console as a console program's own standard error is
  // (with read access too, which asking for the console's mode needs).
  HANDLE handle = nullptr;
  ASSERT_TRUE(
      DuplicateHandle(GetCurrentProcess(), screen, GetCurrentProcess(), &handle, 0, FALSE, DUPLICATE_SAME_ACCESS));
  std::FILE* console = _fdopen(_open_osfhandle(reinterpret_cast<intptr_t>(handle), 0), "w");
  ASSERT_NE(console, nullptr);
  SetConsoleCursorPosition(screen, COORD{0, 0});
  // "\uD55C\uAE00 \uC18C\uC2A4.c" (Hangul) and an emoji, in UTF-8.
  EXPECT_TRUE(writeText(console, "\xED\x95\x9C\xEA\xB8\x80 \xEC\x86\x8C\xEC\x8A\xA4.c \xF0\x9F\x98\x80\n"));
  std::fclose(console);
  wchar_t cells[32] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, cells, 32, COORD{0, 0}, &read));
  std::wstring shown(cells, read);
  // A wide character may fill two cells; what matters is that each is there.
  for (const wchar_t* part : {L"\uD55C", L"\uAE00", L"\uC18C", L"\uC2A4", L".c"})
    EXPECT_NE(shown.find(part), std::wstring::npos) << static_cast<int>(part[0]);
  CloseHandle(screen);
  FreeConsole();
}
#endif
