// chromark-index-bench: the time that --index adds to a run, apart from the
// pages: the index of every source below a folder (as -d would list them,
// with their real line counts and sizes) made and written, several times.
//
//     chromark-index-bench FOLDER OUT_DIR [RUNS]
//
// Prints the number of pages, the index's size, and the median and slowest
// time of making the page and of making and writing it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/file_system.h"
#include "cli/run_index.h"
#include "cli/source_search.h"
#include "engine/html_converter.h"
#include "engine/text_stream.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: chromark-index-bench FOLDER OUT_DIR [RUNS]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string outputDir = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;

  SourceFilter filter;
  FolderSearch search;
  findSources(folder, filter, search);
  RunIndex index(outputDir);
  std::vector<IndexEntry> all;
  all.reserve(search.found.size());
  for (const FoundSource& found : search.found) {
    TextReader reader;
    reader.countLines();
    if (!reader.open(nativePath(found.path).c_str())) continue;
    while (reader.get() != TextReader::EndOfText) {
    }
    const std::string page = joined(outputDir, found.relative) + HtmlConverter::PageSuffix;
    const bool java = found.relative.size() > 5 && found.relative.ends_with(".java");
    all.push_back(index.entryFor(page, java ? Language::Java : Language::C, reader.lineCount(), fileSize(found.path)));
  }
  if (int error = makeFolders(outputDir); error != 0) {
    std::fprintf(stderr, "chromark-index-bench: cannot make '%s'\n", outputDir.c_str());
    return 1;
  }

  std::vector<double> making;
  std::vector<double> writing;
  std::size_t bytes = 0;
  for (int run = 0; run < runs; ++run) {
    std::vector<IndexEntry> entries = all;
    auto start = std::chrono::steady_clock::now();
    bytes = indexPage("bench", entries).size();
    making.push_back(secondsSince(start));
    entries = all;
    start = std::chrono::steady_clock::now();
    if (int error = index.write(entries); error != 0) {
      std::fprintf(stderr, "chromark-index-bench: cannot write '%s'\n", index.path().c_str());
      return 1;
    }
    writing.push_back(secondsSince(start));
  }
  std::printf(
      "%zu pages, index %.2f MiB; page made in %.4f s (slowest %.4f), made and written in %.4f s (slowest %.4f)\n",
      all.size(), static_cast<double>(bytes) / (1 << 20), median(making),
      *std::max_element(making.begin(), making.end()), median(writing),
      *std::max_element(writing.begin(), writing.end()));
  return 0;
}
