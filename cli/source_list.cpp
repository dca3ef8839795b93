#include "cli/source_list.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "cli/file_system.h"
#include "cli/reporter.h"
#include "cli/stop_signals.h"
#include "engine/char_classes.h"
#include "engine/html_converter.h"

Language languageOf(const std::string& path, const Options& options) {
  if (options.language) return *options.language;
  std::string name = lastComponent(path);
  for (char& c : name) c = static_cast<char>(charclass::asciiLower(static_cast<unsigned char>(c)));
  return name.size() >= 5 && name.compare(name.size() - 5, 5, ".java") == 0 ? Language::Java : Language::C;
}

SourceList::SourceList(const Options& options, Reporter& reporter) : options_(options), reporter_(reporter) {
  // The command line was checked: every pattern parses.
  std::string error;
  for (const std::string& text : options.includes)
    filter_.includes.push_back({*PathPattern::parse(text, NamesIgnoreCase, error)});
  for (const std::string& text : options.excludes)
    filter_.excludes.push_back({*PathPattern::parse(text, NamesIgnoreCase, error)});
}

std::size_t SourceList::IdentityHash::operator()(const FileIdentity& identity) const {
  std::size_t hash = std::hash<std::uint64_t>()(identity.file);
  constexpr auto Spread = static_cast<std::size_t>(0x9e3779b97f4a7c15ull);
  hash ^= std::hash<std::uint64_t>()(identity.volume) + Spread + (hash << 6) + (hash >> 2);
  return hash;
}

// What -o and -d name must be able to take a page, or pages: the mistake is
// the command line's, and nothing is converted.
bool SourceList::outputsAreUsable(std::string& error) const {
  if (options_.output && *options_.output != StandardStream) {
    const std::string& output = *options_.output;
    if (isDirectory(output) || isPathSeparator(output.back())) {
      error = "'" + output + "' is a folder: -o takes a file name";
      return false;
    }
  }
  if (options_.outputDir && identityOf(*options_.outputDir).known && !isDirectory(*options_.outputDir)) {
    error = "-d: '" + *options_.outputDir + "' is not a folder";
    return false;
  }
  return true;
}

bool SourceList::gather(std::string& error) {
  if (!outputsAreUsable(error)) return false;
  for (argument_ = 0; argument_ < options_.paths.size(); ++argument_) {
    const std::string& path = options_.paths[argument_];
    if (StopSignals::received() != 0) return true;
    if (path == StandardStream) {
      add(path, options_.output.value_or(StandardStream), {});
      continue;
    }
    switch (kindOf(path)) {
      case FileKind::Folder:
        if (options_.output) {
          error = "-o takes one source file, and '" + path + "' is a folder";
          return false;
        }
        addFolder(path);
        break;
      // Read, it might never end (/dev/zero, a terminal, a disk).
      case FileKind::Device:
        reporter_.failed("read", path, "it is a device");
        break;
      case FileKind::Pipe:
        addFile(path, true);
        break;
      default:
        addFile(path, false);
        break;
    }
  }
  if (StopSignals::received() != 0) return true;
  reportUnmatchedPatterns();
  dropSharedPages();
  if (options_.outputDir) makePageFolders();
  return true;
}

void SourceList::reportUnmatchedPatterns() {
  for (const auto& [option, patterns] : {std::pair{"--include", &filter_.includes}, {"--exclude", &filter_.excludes}})
    for (const SourceFilter::Pattern& each : *patterns)
      if (!each.matched) reporter_.warn(std::string(option) + " '" + each.pattern.text() + "' matched nothing");
}

void SourceList::addFolder(const std::string& folder) {
  anyFolder_ = true;
  FolderSearch search;
  std::size_t found = 0;
  search.take = [&](FoundSource&& source) {
    ++found;
    if (!options_.outputDir) {
      std::string page = source.path + HtmlConverter::PageSuffix;
      add(std::move(source.path), std::move(page), std::move(source.identity));
      return;
    }
    for (char& c : source.relative)
      if (c == '/') c = PathSeparator;
    add(std::move(source.path), joined(*options_.outputDir, source.relative) + HtmlConverter::PageSuffix,
        std::move(source.identity));
  };
  findSources(folder, filter_, search);
  for (const auto& [unreadable, errorCode] : search.unreadable) reporter_.failed("read folder", unreadable, errorCode);
  passedOver_ += search.passedOver;
  if (found == 0 && search.unreadable.empty() && StopSignals::received() == 0)
    reporter_.warn("no source file in '" + folder + "'");
}

void SourceList::addFile(const std::string& path, bool isPipe) {
  // A page named among sources is most likely the page of an earlier run
  // caught by a wildcard: converting it would make x.c.html.html.
  if (!options_.language && isPageName(lastComponent(path))) {
    reporter_.complain("not converting '" + path + "': it is an HTML page (--c or --java converts it anyway)");
    return;
  }
  std::string page = path + HtmlConverter::PageSuffix;
  if (options_.output)
    page = *options_.output;
  else if (options_.outputDir)
    page = joined(*options_.outputDir, lastComponent(path)) + HtmlConverter::PageSuffix;
  // A pipe has no folder of its own to hold a page (<(git show HEAD:a.c) is
  // /dev/fd/63): its page goes where standard input's goes.
  else if (isPipe)
    page = StandardStream;
  if (page != StandardStream && sameFile(path, page)) {
    reporter_.failed("write", page, "it is the source itself");
    return;
  }
  add(path, page, identityOf(path), isPipe);
}

void SourceList::add(std::string path, std::string page, FileIdentity identity, bool isPipe) {
  if (identity.known) {
    auto [at, isNew] = taken_.emplace(std::move(identity), argument_);
    if (!isNew && at->second != argument_) {
      ++passedOver_.namedTwice;
      return;
    }
  }
  Language language = languageOf(path, options_);
  // Only a page named with -o can be a device or a link followed: asked of
  // that one page, not of every page of a tree, whose links in a page's
  // place are replaced.
  PageTarget target{std::string(), false};
  if (options_.output && page != StandardStream) target = pageTargetOf(page);
  sources_.push_back({std::move(path), std::move(page), language, 0, target.inPlace, isPipe, std::move(target.path)});
}

// Two sources with one page (a.c named twice, or two folders' a.c
// mirrored into one -d folder): the first keeps it, and a second source
// of another name is reported. Found by sorting, which keeps no second
// copy of every path.
void SourceList::dropSharedPages() {
  std::vector<std::size_t> order(sources_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Where names ignore case, Util.c.html and util.c.html are one page.
  std::vector<std::string> keys;
  if (NamesIgnoreCase)
    for (const Source& source : sources_) keys.push_back(nameKey(source.page));
  auto key = [&](std::size_t i) -> const std::string& { return NamesIgnoreCase ? keys[i] : sources_[i].page; };
  // Stable: of the sources of one page, the first given comes first.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  std::vector<bool> keep(sources_.size(), true);
  bool anyDropped = false;
  for (std::size_t i = 1, first = 0; i < order.size(); ++i) {
    const Source& kept = sources_[order[first]];
    const Source& again = sources_[order[i]];
    if (key(order[i]) != key(order[first])) {
      first = i;
      continue;
    }
    // The same file named twice, perhaps spelt two ways (a/x.c, a\x.c).
    if (again.path != kept.path && !sameFile(again.path, kept.path))
      reporter_.failed("write", again.page, "it is the page of '" + kept.path + "' already");
    keep[order[i]] = false;
    anyDropped = true;
  }
  if (!anyDropped) return;
  std::vector<Source> kept;
  for (std::size_t i = 0; i < sources_.size(); ++i)
    if (keep[i]) kept.push_back(std::move(sources_[i]));
  sources_ = std::move(kept);
}

// The folders of -d are made before any page is begun; a page whose folder
// cannot be made fails with the folder's reason.
void SourceList::makePageFolders() {
  std::unordered_map<std::string, int> made;
  std::vector<Source> kept;
  kept.reserve(sources_.size());
  for (Source& source : sources_) {
    const std::string folder = folderPart(source.page);
    auto [at, isNew] = made.emplace(folder, 0);
    if (isNew) {
      at->second = makeFolders(folder);
      if (at->second != 0) reporter_.failed("make folder", folder, at->second);
    }
    if (at->second == 0) kept.push_back(std::move(source));
  }
  sources_ = std::move(kept);
}
