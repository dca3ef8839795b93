#pragma once
// Small helpers the engine and converter tests share: a scratch folder of
// their own, whole-file reads and writes, and pages made in memory.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/html_converter.h"

namespace testfiles {

inline std::string readBytes(const std::string& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char block[4096];
  std::size_t count;
  while ((count = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, count);
  std::fclose(file);
  return bytes;
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

inline bool exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(path), error);
}

inline std::string fixture(const std::string& name) {
  return std::string(CHROMARK_SOURCE_DIR) + "/tests/engine/fixtures/" + name;
}

inline std::string resource(const std::string& name) { return std::string(CHROMARK_SOURCE_DIR) + "/resources/" + name; }

// A fresh folder under the system's temporary folder, removed with all its
// content when the test ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<unsigned> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("chromark-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string path() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The page for source text, with keyword lists read from keywordText, made
// in memory exactly as a conversion makes it.
inline std::string pageFor(const std::string& source, const std::string& keywordText, Language language) {
  KeywordList keywords;
  KeywordList classNames;
  TextReader text;
  text.openBytes(reinterpret_cast<const unsigned char*>(keywordText.data()), keywordText.size());
  readKeywordText(keywords, classNames, text, language);

  TextReader reader;
  reader.openBytes(reinterpret_cast<const unsigned char*>(source.data()), source.size());
  std::string page;
  TextWriter writer;
  writer.attach(&page);
  HtmlConverter converter;
  converter.writePage(reader, language, keywords, classNames, writer);
  writer.close();
  return page;
}

// What stands between "<code>" and "</code>", with the page's CR LF turned
// back into LF so that expectations read like the source.
inline std::string bodyOf(const std::string& page) {
  const std::string open = "<code>\r\n";
  const std::string close = "</code>\r\n";
  std::size_t start = page.find(open);
  std::size_t end = page.rfind(close);
  if (start == std::string::npos || end == std::string::npos || end < start + open.size()) return "<no code element>";
  std::string body = page.substr(start + open.size(), end - start - open.size());
  std::string lines;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
    lines += body[i];
  }
  return lines;
}

}  // namespace testfiles

namespace testfiles {

// A test name from a table row's description: its letters and digits, each
// word capitalised ("a tab is two spaces" becomes ATabIsTwoSpaces).
inline std::string caseName(const char* what) {
  std::string name;
  bool upper = true;
  for (const char* p = what; *p != '\0'; ++p) {
    char c = *p;
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) {
      upper = true;
      continue;
    }
    name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return name;
}

}  // namespace testfiles
