/*
 * Writes the names' pages, their stylesheet and the search scripts below folder_. writeNamePages
 * reads one UseRecord ahead from a UseMerge whose records, as the loops expect, come in name id
 * order, each name's declaration records first and then its uses grouped by file, and builds one
 * page per NameTable::NamesPerPage names, sending a name's uses past the first UsesInSection into
 * part pages of UsesInPage lines each. Every file goes through put or putSearch, which set path
 * before writing and record the name only once it is written. All links are from the tree's top,
 * which each page's base element makes the base.
 */
#include "cli/name_pages.h"

#include <algorithm>
#include <cerrno>
#include <map>

#include "cli/file_system.h"
#include "cli/whole_file.h"
#include "engine/html5_markup.h"
#include "engine/html_text.h"

namespace {

// A name's section in its shared page shows this many lines of uses; the
// rest go on in pages of the name's own, this many lines each.
constexpr std::size_t UsesInSection = 200;
// With 5300 uses: 200 in the shared section, 5000 on part 2 and 100 on part 3.
constexpr std::size_t UsesInPage = 5000;

constexpr std::string_view NamesStyle = R"(main.names { padding: 0 12px 24px; }
main.names section { border-top: 1px solid #d0d0d0; padding: 4px 0; scroll-margin-top: 0; }
main.names section:target { background: #fffbe0; }
main.names h2 { font-size: 110%; margin: 8px 0 4px; font-family: "Courier New", Courier, monospace; }
main.names h4 { font-size: 95%; font-weight: normal; margin: 6px 0 2px; }
main.names h3 { font-size: 85%; margin: 4px 0 2px; color: #59636e; font-weight: 600; }
main.names ul { list-style: none; margin: 0; padding: 0 0 0 1.5em; }
main.names li { white-space: pre; overflow: hidden; text-overflow: ellipsis;
  font-family: "Courier New", Courier, monospace; font-size: 10pt; line-height: 1.4; tab-size: 4; }
main.names li > a:first-child { display: inline-block; min-width: 5ch; margin-right: 1ch; text-align: right; }
main.names li em { color: #59636e; font-family: system-ui, sans-serif; font-style: normal; margin-right: 1ch; }
main.names li i { color: #3f7f5f; }
main.names li kbd { color: #007f00; font: inherit; font-weight: bold; }
main.names li samp { color: #0000bb; font: inherit; }
main.names li s { color: #808080; text-decoration: none; }
main.names li u { color: #ff0000; text-decoration: none; }
main.names li b { color: #0000ff; }
main.names li var { color: #ff0000; font-style: normal; }
@media (prefers-color-scheme: dark) {
  main.names section { border-top-color: #3c3c3c; }
  main.names section:target { background: #2d2a12; }
  main.names h3, main.names li em { color: #9198a1; }
  main.names li i { color: #7fb08f; }
  main.names li kbd { color: #6ccf6c; }
  main.names li samp { color: #79c0ff; }
  main.names li s { color: #b0b0b0; }
  main.names li u, main.names li var { color: #ff7b72; }
  main.names li b { color: #7aa2ff; }
}
)";

// File names below xref/, and the same as links from the top of the tree.
std::string pageName(std::uint32_t page) { return "n" + std::to_string(page) + ".html"; }
// Part numbers start at 2; part 1 is the name's section in its shared page.
std::string partName(std::uint32_t id, std::size_t part) {
  return "u" + std::to_string(id) + "-" + std::to_string(part) + ".html";
}
// The prefix is needed because links resolve from the tree's top, not from xref/.
std::string linkTo(const std::string& name) { return std::string(NamePagesFolder) + "/" + name; }

void appendHead(std::string& out, std::string_view title) {
  out +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  // The title is escaped as page text; the names are otherwise appended as they are.
  appendHtmlText(out, title);
  // Every link of a names page leads into the tree: from its top, which
  // spares each of millions of lines its "../".
  out += "</title>\n<base href=\"../\">\n<link rel=\"stylesheet\" href=\"xref/names.css\">\n</head>\n<body>\n";
}

constexpr std::string_view Tail = "</main>\n</body>\n</html>\n";

// The uses of one name, grouped by file, as lines of a list.
class UseList {
 public:
  UseList(std::string& out, const TreeFiles& files) : out_(out), files_(files) {}
  // A new heading and list begin whenever the file changes, so a file's uses must arrive together
  // to share one heading; each line links to its line's anchor (#L), and use.text goes in
  // unescaped.
  void add(const UseRecord& use) {
    if (use.file != file_) {
      close();
      file_ = use.file;
      out_ += "<h4><a href=\"";
      out_ += files_.urls[use.file];
      out_ += "\">";
      out_ += files_.shown[use.file];
      out_ += "</a></h4>\n<ul>\n";
    }
    out_ += "<li><a href=\"";
    out_ += files_.urls[use.file];
    out_ += "#L";
    out_ += std::to_string(use.line);
    out_ += "\">";
    out_ += std::to_string(use.line);
    out_ += "</a>";
    out_ += use.text;
    // (A list item's end tag may be left out: millions of them.)
    out_ += '\n';
    ++lines_;
  }
  // Ends the open list, if any; calling it again adds nothing, because file_ is reset to None.
  void close() {
    if (file_ != None) out_ += "</ul>\n";
    file_ = None;
  }
  std::size_t lines() const { return lines_; }

 private:
  // No file's list is open.
  static constexpr std::uint32_t None = 0xFFFFFFFFu;
  std::string& out_;
  const TreeFiles& files_;
  std::uint32_t file_ = None;
  std::size_t lines_ = 0;
};

void appendJsString(std::string& out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      static const char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

}  // namespace

int NamePagesWriter::put(const std::string& name, const std::string& text, std::vector<std::string>& written,
                         std::string& path) {
  // path is set first so that on failure it names the file that could not be written.
  path = joined(folder_, name);
  if (int error = writeWholeFile(path, text, stop_, true); error != 0) return error;
  written.push_back(name);
  return 0;
}

int NamePagesWriter::writeStylesheet(std::vector<std::string>& written, std::string& path) {
  // names.css is the shared HTML5 stylesheet followed by the names' own rules.
  std::string text(html5::Stylesheet);
  text += NamesStyle;
  return put("names.css", text, written, path);
}

// first and last are page numbers: the ids run from first * NamesPerPage up to last *
// NamesPerPage, or to the table's size when that is smaller.
int NamePagesWriter::writeNamePages(UseMerge& uses, std::uint32_t first, std::uint32_t last,
                                    std::vector<std::string>& written, std::string& path) {
  UseRecord record;
  // record is the one record read ahead; have turns false once the stream is out.
  bool have = uses.next(record);
  const std::uint32_t count =
      std::min(static_cast<std::uint32_t>(names_.size()), last * NameTable::NamesPerPage);
  std::string page;
  for (std::uint32_t id = first * NameTable::NamesPerPage; id < count; ++id) {
    // Since the range starts at a multiple of NamesPerPage, a page always begins with its first
    // name.
    if (id % NameTable::NamesPerPage == 0) {
      page.clear();
      appendHead(page, "Names " + names_.name(id) + " ...");
      page += "<nav class=\"up\"><a href=\"index.html\">Index</a></nav>\n<main class=\"names\">\n";
    }
    const std::string& name = names_.name(id);
    page += "<section id=\"";
    // The section's id is the bare name, the target of the #name links from part pages and search.
    page += name;
    page += "\">\n<h2>";
    page += name;
    page += "</h2>\n<h3>Declarations</h3>\n<ul>\n";
    // The declarations, each with its line's text where the page had it.
    while (have && record.name < id) have = uses.next(record);
    // For each place, earlier declaration records are skipped, and a record on the place's very
    // file and line supplies its text; a place with none shows only its link and kind.
    for (const NameTable::Place& place : names_.places(id)) {
      while (have && record.name == id && record.declaration &&
             (record.file < place.file || (record.file == place.file && record.line < place.line)))
        have = uses.next(record);
      page += "<li><a href=\"";
      page += files_.urls[place.file];
      page += "#L";
      page += std::to_string(place.line);
      page += "\">";
      page += files_.shown[place.file];
      page += ":";
      page += std::to_string(place.line);
      page += "</a><em>";
      page += declarationKindName(place.kind);
      page += "</em>";
      if (have && record.name == id && record.declaration && record.file == place.file &&
          record.line == place.line) {
        page += record.text;
        have = uses.next(record);
      }
      page += '\n';
    }
    page += "</ul>\n";
    while (have && record.name == id && record.declaration) have = uses.next(record);
    // The uses: the first lines here, the rest in pages of the name's own.
    std::size_t total = 0;
    // Part 1 is this section; each part page written raises part by one.
    std::size_t part = 1;
    std::string partPage;
    std::vector<std::size_t> partLines;
    // The Uses heading appears only when the name has at least one use.
    if (have && record.name == id) page += "<h3>Uses</h3>\n";
    {
      UseList list(page, files_);
      while (have && record.name == id && list.lines() < UsesInSection) {
        list.add(record);
        ++total;
        have = uses.next(record);
      }
      list.close();
    }
    // Each pass writes one part page of up to UsesInPage lines, linking back to the name's
    // section, to the previous part from part 3 on, and to the next part while uses remain.
    while (have && record.name == id) {
      ++part;
      partPage.clear();
      appendHead(partPage, name + " (" + std::to_string(part) + ")");
      partPage += "<nav class=\"up\"><a href=\"index.html\">Index</a> <a href=\"";
      partPage += linkTo(pageName(NameTable::pageOf(id)));
      partPage += "#";
      partPage += name;
      partPage += "\">";
      partPage += name;
      partPage += "</a>";
      if (part > 2) {
        partPage += " <a href=\"";
        partPage += linkTo(partName(id, part - 1));
        partPage += "\">previous</a>";
      }
      partPage += "</nav>\n<main class=\"names\">\n<section>\n<h2>";
      partPage += name;
      partPage += "</h2>\n<h3>Uses, page " + std::to_string(part) + "</h3>\n";
      UseList list(partPage, files_);
      while (have && record.name == id && list.lines() < UsesInPage) {
        list.add(record);
        ++total;
        have = uses.next(record);
      }
      list.close();
      partLines.push_back(list.lines());
      if (have && record.name == id) {
        partPage += "<p><a href=\"";
        partPage += linkTo(partName(id, part + 1));
        partPage += "\">next</a></p>\n";
      }
      partPage += "</section>\n";
      partPage += Tail;
      if (int error = put(partName(id, part), partPage, written, path); error != 0) return error;
    }
    // When part pages exist, the section ends with the count of all use lines and a link to each
    // part page.
    if (part > 1) {
      page += "<p>" + std::to_string(total) + " lines of uses; more on page";
      for (std::size_t p = 2; p <= part; ++p) {
        page += " <a href=\"";
        page += linkTo(partName(id, p));
        page += "\">";
        page += std::to_string(p);
        page += "</a>";
      }
      page += "</p>\n";
    }
    page += "</section>\n";
    // The page is written after its last name, or after the last id of the range when the page is
    // not full.
    if ((id + 1) % NameTable::NamesPerPage == 0 || id + 1 == count) {
      page += Tail;
      if (int error = put(pageName(NameTable::pageOf(id)), page, written, path); error != 0) return error;
    }
    // A stop is seen after each name and returns EINTR.
    if (stop_ != nullptr && stop_()) return EINTR;
  }
  // Once the range is done, any error of the merge is returned.
  return uses.errorCode();
}

int NamePagesWriter::writeSearchData(std::vector<std::string>& written, std::string& path) {
  const std::string search = joined(folder_, SearchFolder);
  // When the search folder cannot be made, path names the folder.
  if (int error = makeFolder(search); error != 0) {
    path = search;
    return error;
  }
  // Names are recorded with the search folder in front, as they lie below folder_.
  const auto putSearch = [&](const std::string& name, const std::string& text) {
    path = joined(search, name);
    if (int error = writeWholeFile(path, text, stop_, true); error != 0) return error;
    written.push_back(std::string(SearchFolder) + "/" + name);
    return 0;
  };
  // files.js hands chromarkFiles a [URL, shown path] pair for each file, in file number order,
  // which the file numbers of the name entries index.
  std::string files = "chromarkFiles([\n";
  for (std::size_t i = 0; i < files_.urls.size(); ++i) {
    files += '[';
    appendJsString(files, files_.urls[i]);
    files += ',';
    appendJsString(files, files_.shown[i]);
    files += "],\n";
  }
  files += "]);\n";
  if (int error = putSearch("files.js", files); error != 0) return error;
  // A shard for each first character, case set aside: what one types
  // loads its shard first.
  std::map<char, std::string> shards;
  for (std::uint32_t id = 0; id < names_.size(); ++id) {
    const std::string& name = names_.name(id);
    // The shard key is the first byte, lower-cased when it is a letter and '_' unless it is an
    // ASCII letter or digit: "Foo" goes to 'f', "_x" and "~x" to '_', and an empty name or one
    // starting with a byte of 0x80 or above also to '_'.
    char first = name.empty() ? '_' : name[0];
    if (first >= 'A' && first <= 'Z') first = static_cast<char>(first + 32);
    if (!((first >= 'a' && first <= 'z') || (first >= '0' && first <= '9'))) first = '_';
    std::string& shard = shards[first];
    if (shard.empty()) {
      shard = "chromarkNames(\"";
      shard += first;
      shard += "\",[\n";
    }
    // [name, kind, file, line, declarations, page of the name]
    const auto places = names_.places(id);
    shard += '[';
    appendJsString(shard, name);
    shard += ',';
    // Kind, file and line come from the name's first place.
    shard += std::to_string(static_cast<int>(places[0].kind));
    shard += ',';
    shard += std::to_string(places[0].file);
    shard += ',';
    shard += std::to_string(places[0].line);
    shard += ',';
    shard += std::to_string(places.size());
    shard += ',';
    shard += std::to_string(NameTable::pageOf(id));
    shard += "],\n";
  }
  // std::map gives the shards in byte order; each is closed here and written as its key plus
  // ".js".
  for (auto& [first, shard] : shards) {
    shard += "]);\n";
    if (int error = putSearch(std::string(1, first) + ".js", shard); error != 0) return error;
  }
  return 0;
}
