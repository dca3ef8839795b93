/*
 * Builds the cross-reference of a converted tree and writes its names pages. The constructor
 * records, for each source, its page's URL and shown name, the "../" steps back to the tree's top
 * and a normalized path. find fills each source's own findings slot, after which link puts the
 * declarations into the name table, resolves every inclusion to a source index and widens each
 * file's includes to all it reaches through them. linksFor then gives each page its share, and
 * writeNamePages finishes the use spools and writes the names pages, stylesheet and search data on
 * several threads. The calls must come in that order, with sweep last.
 */
#include "cli/cross_reference.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_map>

#include "cli/file_system.h"
#include "cli/reporter.h"
#include "cli/run_index.h"
#include "cli/stop_signals.h"
#include "engine/html_text.h"
#include "engine/text_stream.h"

namespace {

// Any received signal counts as a stop; this is handed as a callback to the reader and the names
// pages writer.
bool stopRequested() { return StopSignals::received() != 0; }

// A path with "/" between its names, "." and "a/.." taken out; the same
// text on every system, so that includes resolve alike everywhere.
std::string normalized(std::string_view path) {
  std::string text(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  const bool absolute = !text.empty() && text[0] == '/';
  std::vector<std::string_view> parts;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    // A ".." cancels the name before it unless that is itself a kept "..": "a/../../x" becomes
    // "../x", and "../../x" stays as it is.
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
      continue;
    }
    // Nothing lies above the root, so "/../a" becomes "/a".
    if (part == ".." && absolute) continue;
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) out += '/';
    out += parts[i];
  }
  return out;
}

// The trailing slash is kept so that an included path can be appended at once: "src/a.c" gives
// "src/", a bare "a.c" gives "".
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// No source index reaches these; Ambiguous marks a path suffix shared by different sources.
constexpr std::uint32_t NoFile = 0xFFFFFFFFu;
constexpr std::uint32_t Ambiguous = 0xFFFFFFFEu;

}  // namespace

CrossReference::CrossReference(const std::vector<Source>& sources, const RunIndex& index,
                               std::vector<std::string> includeFolders)
    : sources_(sources), includeFolders_(std::move(includeFolders)), findings_(sources.size()) {
  folder_ = joined(folderPart(index.path()), std::string(NamePagesFolder));
  files_.urls.reserve(sources.size());
  for (const Source& source : sources) {
    // The page's path as the index records it, below its folder; it gives the URL, the shown name
    // and the page's depth.
    const std::string below = index.entryFor(source.page, source.language, 0, 0).page;
    files_.urls.push_back(percentEncoded(below));
    constexpr std::string_view Suffix = ".html";
    std::string_view shown(below);
    // ".html" is dropped only when something is left before it: "a.c.html" is shown as "a.c".
    if (shown.size() > Suffix.size() && shown.substr(shown.size() - Suffix.size()) == Suffix)
      shown.remove_suffix(Suffix.size());
    files_.shown.push_back(htmlText(shown));
    std::string root;
    // One "../" per slash: "src/io/a.c.html" gives "../../".
    for (char c : below)
      if (c == '/') root += "../";
    roots_.push_back(std::move(root));
    paths_.push_back(normalized(source.path));
  }
  // Normalized like paths_, so that a folder joined with an inclusion compares equal to a source's
  // path.
  for (std::string& folder : includeFolders_) folder = normalized(folder);
}

void CrossReference::find(std::size_t i, const KeywordSets& sets, const std::string& encoding) {
  const Source& source = sources_[i];
  // A pipe is read once, by its page.
  if (source.isPipe || stopRequested()) return;
  TextReader reader;
  reader.stopWhen(stopRequested);
  // A source that cannot be read has no names; its page says why.
  if (!reader.open(nativePath(source.path).c_str())) return;
  // A source that cannot be decoded likewise keeps empty findings.
  if (!reader.decodeToUtf8(encoding)) return;
  const KeywordSet& set = sets.of(source.language);
  // findings_ was sized in the constructor and slot i is written only here, so calls for different
  // sources on different threads do not touch each other's data.
  findings_[i] = findDeclarations(reader, source.language, *set.words);
}

void CrossReference::link(unsigned threads) {
  // Declarations are added in source order, so the table does not depend on the order in which
  // find ran.
  for (std::size_t i = 0; i < findings_.size(); ++i)
    names_.add(static_cast<std::uint32_t>(i), findings_[i].declarations);
  names_.freeze(threads);

  std::unordered_map<std::string, std::uint32_t> byPath;
  std::unordered_map<std::string, std::uint32_t> bySuffix;
  for (std::uint32_t i = 0; i < paths_.size(); ++i) {
    const std::string& path = paths_[i];
    byPath.emplace(path, i);
    // Every suffix that starts after a slash is indexed, the whole path included: "src/io/a.h"
    // gives "src/io/a.h", "io/a.h" and "a.h".
    for (std::size_t at = 0;; ++at) {
      const std::string suffix = path.substr(at);
      if (!suffix.empty() && suffix[0] != '/') {
        auto [entry, added] = bySuffix.emplace(suffix, i);
        // "a/x.h" and "b/x.h" both give "x.h", which becomes Ambiguous and never links, while
        // "a/x.h" still does.
        if (!added && entry->second != i) entry->second = Ambiguous;
      }
      at = path.find('/', at);
      if (at == std::string::npos) break;
    }
  }
  const auto lookup = [](const std::unordered_map<std::string, std::uint32_t>& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? NoFile : found->second;
  };

  includes_.resize(findings_.size());
  locals_.resize(findings_.size());
  typeParameters_.resize(findings_.size());
  includeLinks_.resize(findings_.size());
  for (std::size_t i = 0; i < findings_.size(); ++i) {
    for (const Inclusion& inclusion : findings_[i].inclusions) {
      std::uint32_t file = NoFile;
      const std::string wanted = normalized(inclusion.path);
      // A relative include is looked for first in the including file's folder, then in each -I
      // folder in turn, and the first hit wins; imports skip this.
      if (inclusion.form != Inclusion::Form::Import && !wanted.empty() && wanted[0] != '/') {
        file = lookup(byPath, normalized(folderOf(paths_[i]) + inclusion.path));
        for (std::size_t f = 0; file == NoFile && f < includeFolders_.size(); ++f)
          file = lookup(byPath, normalized(includeFolders_[f] + "/" + inclusion.path));
      } else if (!wanted.empty() && wanted[0] == '/') {
        file = lookup(byPath, wanted);
      }
      // Matching by suffix comes last, and not for a path still holding "..".
      if (file == NoFile && wanted.find("..") == std::string::npos) file = lookup(bySuffix, wanted);
      std::string className = inclusion.className;
      if (inclusion.form == Inclusion::Form::Import) {
        // import a.b.Outer.Inner;: the outer class's file.
        std::string path = wanted;
        // "a/b/Outer/Inner.java", when not found, becomes "a/b/Outer.java" with className "Outer";
        // at most three levels are walked up.
        for (int up = 0; up < 3 && (file == NoFile || file == Ambiguous); ++up) {
          path.resize(path.size() - std::string_view(".java").size());
          const std::size_t slash = path.rfind('/');
          if (slash == std::string::npos) break;
          path.resize(slash);
          className = lastComponent(path);
          path += ".java";
          file = lookup(bySuffix, path);
        }
      }
      // Unresolved and ambiguous inclusions, and a file including itself, get no link.
      if (file == NoFile || file == Ambiguous || file == i) continue;
      includes_[i].push_back(file);
      includeLinks_[i].push_back({inclusion.line, inclusion.form, file, className, inclusion.member});
    }
    // The direct includes become a sorted set, while the links keep one entry per inclusion,
    // ordered by line and stable for inclusions on the same line.
    std::sort(includes_[i].begin(), includes_[i].end());
    includes_[i].erase(std::unique(includes_[i].begin(), includes_[i].end()), includes_[i].end());
    std::stable_sort(includeLinks_[i].begin(), includeLinks_[i].end(),
                     [](const IncludeLink& a, const IncludeLink& b) { return a.line < b.line; });
    locals_[i] = std::move(findings_[i].locals);
    typeParameters_[i] = std::move(findings_[i].typeParameters);
    // What is linked now need not be kept.
    Findings().inclusions.swap(findings_[i].inclusions);
    std::vector<Declaration>().swap(findings_[i].declarations);
  }
  // What a file sees is what it includes and what those include in turn,
  // as a compiler reads it: each file's includes made the whole of them.
  // (At most this many: a tree's every header, reached through one, says
  // nothing any more of which declaration is meant.)
  constexpr std::size_t MaxSeen = 4096;
  std::vector<std::vector<std::uint32_t>> seen(includes_.size());
  // mark[f] == i means f is already taken for file i, so the vector needs no clearing between
  // files; mark[i] = i keeps a file out of its own list.
  std::vector<std::uint32_t> mark(includes_.size(), NoFile);
  for (std::uint32_t i = 0; i < includes_.size(); ++i) {
    std::vector<std::uint32_t>& reach = seen[i];
    mark[i] = i;
    for (std::uint32_t f : includes_[i])
      if (mark[f] != i) {
        mark[f] = i;
        reach.push_back(f);
      }
    // Breadth first: if a includes b, b includes c and c includes a, then a sees {b, c}.
    for (std::size_t at = 0; at < reach.size() && reach.size() < MaxSeen; ++at)
      for (std::uint32_t f : includes_[reach[at]])
        if (mark[f] != i && reach.size() < MaxSeen) {
          mark[f] = i;
          reach.push_back(f);
        }
    std::sort(reach.begin(), reach.end());
  }
  // Replaced only once all are built, since each walk reads the direct includes of other files.
  includes_ = std::move(seen);
}

PageLinks CrossReference::linksFor(std::size_t i, UseSink* uses) const {
  PageLinks links;
  // These pointers lead into this object, which must outlive the returned links.
  links.names = &names_;
  links.pageUrls = &files_.urls;
  links.file = static_cast<std::uint32_t>(i);
  links.root = roots_[i];
  links.includes = includes_[i];
  links.includeLinks = includeLinks_[i];
  links.locals = &locals_[i];
  links.typeParameters = &typeParameters_[i];
  links.uses = uses;
  return links;
}

bool CrossReference::writeNamePages(std::vector<std::unique_ptr<UseSpool>>& spools, Reporter& reporter,
                                    unsigned threads) {
  // Without the folder nothing is written; the failure is reported once.
  if (int error = makeFolders(folder_); error != 0) {
    reporter.failed("write", folder_, error);
    return false;
  }
  // Each spool's last buffer sorted and put away on a thread of its own.
  {
    std::vector<int> errors(spools.size(), 0);
    std::vector<std::thread> pool;
    // Spool 0 finishes on the calling thread and each other spool on a thread of its own; each
    // thread writes only its own errors slot.
    for (std::size_t i = 1; i < spools.size(); ++i) pool.emplace_back([&, i] { errors[i] = spools[i]->finish(); });
    if (!spools.empty()) errors[0] = spools[0]->finish();
    for (std::thread& thread : pool) thread.join();
    for (int error : errors) {
      if (error != 0) {
        reporter.failed("write", "a scratch file", error);
        return false;
      }
    }
  }
  NamePagesWriter writer(names_, files_, folder_, stopRequested);
  std::string path;
  int error = writer.writeStylesheet(written_, path);
  // The names pages a few at a time, each thread merging the runs for its
  // own; what each wrote, and the first failure, kept in its slot.
  constexpr std::uint32_t PagesAtATime = 4;
  const std::uint32_t pages = namePages();
  struct Slot {
    std::vector<std::string> written;
    std::string path;
    int error = 0;
  };
  std::vector<Slot> slots(std::max(threads, 1u));
  std::atomic<std::uint32_t> next{0};
  // A failed stylesheet sets failed from the start, so no worker takes a batch.
  std::atomic<bool> failed{error != 0};
  const auto work = [&](unsigned thread) {
    Slot& slot = slots[thread];
    // Batches start at 0, 4, 8 and so on: with 10 pages the last batch is pages 8 to 10, and a
    // claim past the end stops that worker.
    for (std::uint32_t first = next.fetch_add(PagesAtATime); first < pages && !failed;
         first = next.fetch_add(PagesAtATime)) {
      const std::uint32_t last = std::min(pages, first + PagesAtATime);
      UseMerge merge(spools, first, last);
      slot.error = writer.writeNamePages(merge, first, last, slot.written, slot.path);
      if (slot.error != 0) failed = true;
    }
  };
  // The search data needs no uses: written beside the names pages.
  Slot search;
  const auto writeSearch = [&] { search.error = writer.writeSearchData(search.written, search.path); };
  // With one thread the search data follows the pages, and only if they all succeeded; otherwise
  // it is written on a thread beside the workers.
  if (slots.size() == 1) {
    work(0);
    if (!failed) writeSearch();
  } else {
    std::vector<std::thread> pool;
    pool.emplace_back(writeSearch);
    for (unsigned t = 0; t < slots.size(); ++t) pool.emplace_back(work, t);
    for (std::thread& thread : pool) thread.join();
  }
  slots.push_back(std::move(search));
  // The stylesheet's error comes first, then the slots in order with search last; the first error
  // found is reported with its path, and every slot's written files are kept even after a failure.
  for (Slot& slot : slots) {
    if (error == 0 && slot.error != 0) {
      error = slot.error;
      path = slot.path;
    }
    written_.insert(written_.end(), slot.written.begin(), slot.written.end());
  }
  // After a stop no failure is reported.
  if (error != 0 && !stopRequested()) reporter.failed("write", path, error);
  return error == 0;
}

void CrossReference::sweep() const {
  std::vector<std::string> written = written_;
  // Sorted for the binary_search below.
  std::sort(written.begin(), written.end());
  for (const std::string& below : {std::string(), std::string(SearchFolder) + "/"}) {
    std::vector<FolderEntry> entries;
    // Only the xref folder and its search folder are looked at; a folder that cannot be listed is
    // passed over.
    if (listFolder(joined(folder_, below), entries) != 0) continue;
    for (const FolderEntry& entry : entries) {
      if (entry.kind != FolderEntry::Kind::File) continue;
      const std::string name = below + entry.name;
      // Only .html, .js and .css files that this run did not write are removed; other files and
      // folders stay.
      const bool ours = name.ends_with(".html") || name.ends_with(".js") || name.ends_with(".css");
      if (ours && !std::binary_search(written.begin(), written.end(), name))
        removeFile(joined(folder_, name));
    }
  }
}
