/*
 * Builds one HTML index page for a set of generated pages, grouped as a folder tree with file,
 * line and size totals. indexPage sorts the entries in place with inTreeOrder (folders before
 * files, names compared with case set aside). It then adds up the totals and writes the head, the
 * header and the filter box. TreeWriter walks the sorted entries and nests a details element for
 * each folder, and the page ends with the filter script and, when names is set, the name-search
 * style and script. TreeWriter works only on entries in that order, because it expects each
 * folder's pages to sit next to each other.
 */
#include "cli/index_page.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "engine/html_text.h"

namespace {

// The page around the tree. The filter box stays hidden until the script
// shows it: without script there is nothing it could do, and the tree, its
// links and its folding (details and summary) all work without.
constexpr std::string_view PageStart =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";

// indexPage cuts exactly "</head>\n<body>\n" off the end of this text when it adds NamesStyle, so
// this ending must stay as it is. The custom properties defined in :root are also used by
// NamesStyle.
constexpr std::string_view Style =
    "<style>\n"
    ":root { color-scheme: light dark; --fg: #1f2328; --bg: #ffffff; --dim: #59636e; --line: #d1d9e0;"
    " --link: #0550ae; --hover: #f3f5f7; }\n"
    "@media (prefers-color-scheme: dark) {\n"
    "  :root { --fg: #e6edf3; --bg: #0d1117; --dim: #9198a1; --line: #3d444d; --link: #6cb6ff;"
    " --hover: #151b23; }\n"
    "}\n"
    "body { margin: 1.5em auto; max-width: 64em; padding: 0 1em; color: var(--fg); background: var(--bg);"
    " font: 15px/1.5 system-ui, sans-serif; }\n"
    "h1 { font-size: 1.4em; margin: 0; overflow-wrap: anywhere; }\n"
    ".totals, #count { color: var(--dim); }\n"
    "#filter { width: 100%; box-sizing: border-box; margin: 0.5em 0; padding: 0.4em 0.6em; font: inherit;"
    " color: inherit; background: var(--bg); border: 1px solid var(--line); border-radius: 6px; }\n"
    "[hidden] { display: none !important; }\n"
    "ul { list-style: none; margin: 0; padding: 0 0 0 1.25em; }\n"
    "ul.tree { padding: 0; border-top: 1px solid var(--line); }\n"
    // A tree of thousands of files: what lies off the screen is laid out
    // only when it comes near.
    "li.dir { content-visibility: auto; contain-intrinsic-size: auto 1.6em; }\n"
    ".row, summary, li.file { display: flex; gap: 1em; padding: 0.1em 0.3em; }\n"
    ".row { font-weight: 600; color: var(--dim); }\n"
    "summary { cursor: pointer; list-style: none; }\n"
    "summary::-webkit-details-marker { display: none; }\n"
    "summary::before { content: \"\\25B8\"; width: 1em; flex: none; }\n"
    "details[open] > summary::before { content: \"\\25BE\"; }\n"
    ".row::before, li.file::before { content: \"\"; width: 1em; flex: none; }\n"
    "summary:hover, li.file:hover { background: var(--hover); }\n"
    ".name { flex: 1; min-width: 0; overflow-wrap: anywhere; font-family: ui-monospace, monospace; }\n"
    ".row .name { font-family: inherit; }\n"
    "a { color: var(--link); text-decoration: none; }\n"
    "a:hover, a:focus { text-decoration: underline; }\n"
    ".kind { width: 5em; flex: none; color: var(--dim); }\n"
    ".num { width: 6em; flex: none; text-align: right; font-variant-numeric: tabular-nums; }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";

// Each file's path is put together once from the folder names above it;
// typing then shows the files whose path holds every word typed (case set
// aside), the folders that hold one of them (opened), and how many match.
constexpr std::string_view Script =
    "<script>\n"
    "(function () {\n"
    "  var box = document.getElementById(\"filter\"), count = document.getElementById(\"count\");\n"
    "  var dirs = document.querySelectorAll(\"li.dir\"), files = [];\n"
    "  document.querySelectorAll(\"li.file\").forEach(function (li) {\n"
    "    var path = li.firstElementChild.textContent, up = [];\n"
    "    for (var d = li.parentElement.closest(\"li.dir\"); d; d = d.parentElement.closest(\"li.dir\")) {\n"
    "      up.push(d);\n"
    "      path = d.querySelector(\".name\").textContent + path;\n"
    "    }\n"
    "    files.push({ li: li, path: path.toLowerCase(), up: up });\n"
    "  });\n"
    "  function show() {\n"
    "    var words = box.value.toLowerCase().split(/\\s+/).filter(Boolean), shown = 0;\n"
    "    dirs.forEach(function (d) { d.matches = 0; });\n"
    "    files.forEach(function (f) {\n"
    "      var hit = words.every(function (w) { return f.path.indexOf(w) >= 0; });\n"
    "      if (f.li.hidden === hit) f.li.hidden = !hit;\n"
    "      if (hit) { shown++; f.up.forEach(function (d) { d.matches++; }); }\n"
    "    });\n"
    "    dirs.forEach(function (d) {\n"
    "      if (d.hidden !== !d.matches) d.hidden = !d.matches;\n"
    "      if (words.length && d.matches && !d.firstElementChild.open) d.firstElementChild.open = true;\n"
    "    });\n"
    "    count.textContent = words.length ? shown + \" of \" + files.length + \" files\" : \"\";\n"
    "  }\n"
    "  box.addEventListener(\"input\", show);\n"
    "  box.addEventListener(\"keydown\", function (e) {\n"
    "    if (e.key === \"Escape\") { box.value = \"\"; show(); }\n"
    "  });\n"
    "  box.hidden = false;\n"
    "  show();\n"
    "})();\n"
    "</script>\n";

// A code browser's names: as one types, the script files of the search data
// are loaded (the first character's first, the rest a moment later, since a
// page from the disk may load a script but not fetch a file), and the names
// that hold what is typed are listed, case set aside: exact matches first,
// then prefixes, then the rest, each with its kind and file, leading to its
// one declaration or to its page.
constexpr std::string_view NamesScript =
    "<script>\n"
    "(function () {\n"
    "  var box = document.getElementById(\"filter\"), list = document.getElementById(\"names\");\n"
    "  var kinds = [\"macro\", \"function\", \"prototype\", \"method\", \"class\", \"struct\", \"union\",\n"
    "    \"enum\", \"enumerator\", \"typedef\", \"alias\", \"namespace\", \"field\", \"variable\",\n"
    "    \"interface\", \"record\", \"annotation\"];\n"
    "  var files = null, shards = {}, asked = {}, later = null, Shown = 100;\n"
    "  window.chromarkFiles = function (f) { files = f; find(); };\n"
    "  window.chromarkNames = function (c, rows) { shards[c] = rows; find(); };\n"
    "  function load(name) {\n"
    "    if (asked[name]) return;\n"
    "    asked[name] = true;\n"
    "    var s = document.createElement(\"script\");\n"
    "    s.src = \"xref/search/\" + name + \".js\";\n"
    "    document.head.appendChild(s);\n"
    "  }\n"
    "  function byName(a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : a[2] - b[2]; }\n"
    "  function find() {\n"
    "    var q = box.value.trim().toLowerCase();\n"
    "    list.textContent = \"\";\n"
    "    list.hidden = true;\n"
    "    if (!q || /\\s/.test(q)) return;\n"
    "    load(\"files\");\n"
    "    load(/[a-z0-9]/.test(q[0]) ? q[0] : \"_\");\n"
    "    if (!later) later = setTimeout(function () {\n"
    "      \"abcdefghijklmnopqrstuvwxyz0123456789_\".split(\"\").forEach(load);\n"
    "    }, 300);\n"
    "    if (!files) return;\n"
    "    var exact = [], prefix = [], rest = [];\n"
    "    Object.keys(shards).forEach(function (c) {\n"
    "      shards[c].forEach(function (r) {\n"
    "        var at = r[0].toLowerCase().indexOf(q);\n"
    "        if (at >= 0) (r[0].length === q.length ? exact : at === 0 ? prefix : rest).push(r);\n"
    "      });\n"
    "    });\n"
    "    var found = exact.sort(byName).concat(prefix.sort(byName), rest.sort(byName));\n"
    "    found.slice(0, Shown).forEach(function (r) {\n"
    "      var li = document.createElement(\"li\"), a = document.createElement(\"a\");\n"
    "      var code = document.createElement(\"code\"), kind = document.createElement(\"span\");\n"
    "      var where = document.createElement(\"span\");\n"
    "      a.href = r[4] === 1 ? files[r[2]][0] + \"#L\" + r[3] : \"xref/n\" + r[5] + \".html#\" + r[0];\n"
    "      code.textContent = r[0];\n"
    "      a.appendChild(code);\n"
    "      kind.className = \"kind\";\n"
    "      kind.textContent = kinds[r[1]];\n"
    "      where.className = \"where\";\n"
    "      where.innerHTML = files[r[2]][1] + \":\" + r[3] + (r[4] > 1 ? \" and \" + (r[4] - 1) + \" more\" : \"\");\n"
    "      li.appendChild(a);\n"
    "      li.appendChild(kind);\n"
    "      li.appendChild(where);\n"
    "      list.appendChild(li);\n"
    "    });\n"
    "    list.hidden = found.length === 0;\n"
    "  }\n"
    "  box.addEventListener(\"input\", find);\n"
    "  find();\n"
    "})();\n"
    "</script>\n";

// Goes into the head after Style and only when names is set; it relies on the --line, --hover and
// --dim properties that Style's :root defines.
constexpr std::string_view NamesStyle =
    "<style>\n"
    "#names { list-style: none; margin: 0 0 0.5em; padding: 0.2em 0; border: 1px solid var(--line);"
    " border-radius: 6px; }\n"
    "#names li { display: flex; gap: 1em; padding: 0.1em 0.6em; }\n"
    "#names li:hover { background: var(--hover); }\n"
    "#names .kind { width: 6em; flex: none; color: var(--dim); }\n"
    "#names .where { color: var(--dim); overflow-wrap: anywhere; font-family: ui-monospace, monospace; }\n"
    "</style>\n";

constexpr std::string_view PageEnd = "</body>\n</html>\n";

// Only Java is told apart; every other language is shown as "C/C++".
const char* languageName(Language language) { return language == Language::Java ? "Java" : "C/C++"; }

// The singular is used only for exactly 1, so 0 gives "0 files" and 1234 gives "1,234 lines".
void appendCount(std::string& out, std::uint64_t count, const char* one, const char* many) {
  out += withThousands(count);
  out += ' ';
  out += count == 1 ? one : many;
}

// The name, language, lines and size columns of a file or a folder.
void appendColumns(std::string& out, std::string_view kind, std::uint64_t lines, std::uint64_t size) {
  // The caller writes the name span itself; this adds the kind, lines and size spans in the order
  // of the header row that indexPage writes.
  out += "<span class=\"kind\">";
  out += kind;
  out += "</span><span class=\"num\">";
  out += withThousands(lines);
  out += "</span><span class=\"num\">";
  out += shortSize(size);
  out += "</span>";
}

// Returns a view into page up to and including its last '/', e.g. "src/a/b.html" gives "src/a/"; a
// page at the top gives an empty view. The view lives only as long as page does.
std::string_view folderOf(std::string_view page) {
  std::size_t slash = page.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : page.substr(0, slash + 1);
}

// Folds ASCII letters only; the bytes of a UTF-8 sequence (all 0x80 and up) compare by their raw
// value.
unsigned char folded(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// a before b in the order of names, case set aside first.
int compareNames(std::string_view a, std::string_view b) {
  // Compares case-folded bytes first; on a common folded prefix the shorter name comes first. Only
  // when the two are equal folded does a plain compare give a fixed order, so "AB" comes before
  // "ab" because 'A' < 'a'.
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    unsigned char x = folded(static_cast<unsigned char>(a[i]));
    unsigned char y = folded(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

// A strict ordering for std::sort: equal paths give false. At each level folders come before
// files, and names follow compareNames.
bool inTreeOrder(std::string_view a, std::string_view b) {
  // The first component in which the two differ decides.
  std::size_t start = 0;
  for (;;) {
    const std::size_t endA = a.find('/', start);
    const std::size_t endB = b.find('/', start);
    // With npos as the count, substr takes the rest of the path, which is the file's own name.
    const std::string_view nameA = a.substr(start, endA == std::string_view::npos ? endA : endA - start);
    const std::string_view nameB = b.substr(start, endB == std::string_view::npos ? endB : endB - start);
    const bool folderA = endA != std::string_view::npos;
    const bool folderB = endB != std::string_view::npos;
    // One side is still a folder and the other is a file at this level; the folder goes first,
    // e.g. "z/a.html" before "b.html".
    if (folderA != folderB) return folderA;
    if (nameA != nameB) return compareNames(nameA, nameB) < 0;
    // Both are the same file name at the same depth, so the paths are equal and neither comes
    // first.
    if (!folderA) return false;
    // The names matched and both are folders, so endA equals endB and both paths move past the
    // same slash.
    start = endA + 1;
  }
}

// Writes the tree of entries (in tree order), opening and closing the
// folders of the pages as it goes.
class TreeWriter {
 public:
  // Keeps references only, so out and entries must outlive write(). The entries must already be in
  // tree order.
  TreeWriter(std::string& out, const std::vector<IndexEntry>& entries) : out_(out), entries_(entries) {}

  void write() {
    out_ += "<ul class=\"tree\">\n";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const std::string_view folder = folderOf(entries_[i].page);
      // Close the open folders that do not hold this page.
      while (!open_.empty() && folder.substr(0, open_.back().size()) != open_.back()) {
        out_ += "</ul></details></li>\n";
        open_.pop_back();
      }
      // Open those of its folders that are not open yet, outermost first.
      std::size_t from = open_.empty() ? 0 : open_.back().size();
      for (std::size_t slash = folder.find('/', from); slash != std::string_view::npos;
           from = slash + 1, slash = folder.find('/', from))
        openFolder(i, folder.substr(0, slash + 1), folder.substr(from, slash + 1 - from));
      // The folder's length is passed so that the link text is only the part of the page after its
      // folder.
      writeFile(entries_[i], folder.size());
    }
    // Whatever is still open after the last page is closed here, one set of tags per open folder.
    for (std::size_t i = 0; i < open_.size(); ++i) out_ += "</ul></details></li>\n";
    out_ += "</ul>\n";
  }

 private:
  // prefix: the folder's path with its '/'; name: its own name and '/'.
  void openFolder(std::size_t first, std::string_view prefix, std::string_view name) {
    // Adds up this folder's pages by scanning forward from the first one while they share the
    // prefix. This works only because tree order keeps them together, and a page is scanned once
    // for each folder that holds it.
    IndexTotals totals;
    for (std::size_t i = first; i < entries_.size() && entries_[i].page.compare(0, prefix.size(), prefix) == 0; ++i) {
      ++totals.files;
      totals.lines += entries_[i].lines;
      totals.size += entries_[i].size;
    }
    // Every folder starts unfolded; the summary row can be clicked to fold it.
    out_ += "<li class=\"dir\"><details open><summary><span class=\"name\">";
    appendHtmlText(out_, name);
    out_ += "</span>";
    // A folder's file count takes the place of the language column, e.g. "12 files".
    std::string files;
    appendCount(files, totals.files, "file", "files");
    appendColumns(out_, files, totals.lines, totals.size);
    out_ += "</summary>\n<ul>\n";
    // Stores a view into the entry's page string, which stays valid while entries_ is not changed.
    open_.push_back(prefix);
  }

  void writeFile(const IndexEntry& entry, std::size_t nameAt) {
    std::string_view name = std::string_view(entry.page).substr(nameAt);
    // The source's own name: its page's without ".html".
    constexpr std::string_view PageSuffix = ".html";
    // ".html" is cut off only when something is left, so "main.cpp.html" shows as "main.cpp" and a
    // page named just ".html" keeps its name.
    if (name.size() > PageSuffix.size() && name.substr(name.size() - PageSuffix.size()) == PageSuffix)
      name.remove_suffix(PageSuffix.size());
    out_ += "<li class=\"file\"><a class=\"name\" href=\"";
    // The href is the whole page path, percent-encoded, while the shown text is HTML-escaped; the
    // two are encoded separately for their different places.
    out_ += percentEncoded(entry.page);
    out_ += "\">";
    appendHtmlText(out_, name);
    out_ += "</a>";
    appendColumns(out_, languageName(entry.language), entry.lines, entry.size);
    out_ += "</li>\n";
  }

  std::string& out_;
  const std::vector<IndexEntry>& entries_;
  std::vector<std::string_view> open_;
};

}  // namespace

// A 64-bit value has at most 20 digits, so the 24-byte buffer always holds it.
std::string withThousands(std::uint64_t value) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  const std::size_t count = static_cast<std::size_t>(end - digits);
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    // A comma goes before each digit that has a multiple of three digits from it to the end. For
    // 1234567 (7 digits), commas go before i=1 (6 left) and i=4 (3 left), giving "1,234,567"; 0
    // gives "0".
    if (i != 0 && (count - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string shortSize(std::uint64_t bytes) {
  // Below 1024 the exact count is shown; from there on the value is divided by 1024 while it stays
  // 1024 or more, stopping at the last unit.
  if (bytes < 1024) return std::to_string(bytes) + " B";
  static const char* const Units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  while (value >= 1024 && unit + 1 < std::size(Units)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  // One decimal place, e.g. 1536 bytes gives "1.5 KiB". The largest 64-bit value is about 16 EiB,
  // so Units never runs out.
  std::snprintf(text, sizeof text, "%.1f %s", value, Units[unit]);
  return text;
}

void sortIntoTreeOrder(std::vector<IndexEntry>& entries) {
  // std::sort is not stable, but inTreeOrder decides between any two different paths; only
  // duplicate pages keep no fixed order.
  std::sort(entries.begin(), entries.end(),
            [](const IndexEntry& a, const IndexEntry& b) { return inTreeOrder(a.page, b.page); });
}

// entries is sorted in place, so the caller sees the new order afterwards. names adds the name
// search to the plain file filter.
std::string indexPage(std::string_view title, std::vector<IndexEntry>& entries, bool names) {
  sortIntoTreeOrder(entries);
  IndexTotals totals;
  for (const IndexEntry& entry : entries) {
    ++totals.files;
    totals.lines += entry.lines;
    totals.size += entry.size;
  }
  std::string out;
  // About what a file's line takes, so that the text is seldom moved.
  out.reserve(4096 + entries.size() * 220);
  out += PageStart;
  out += "<title>Index of ";
  appendHtmlText(out, title);
  out += "</title>\n";
  out += Style;
  if (names) {
    // Before the body that Style ends: the head's last part.
    out.resize(out.size() - std::string_view("</head>\n<body>\n").size());
    out += NamesStyle;
    out += "</head>\n<body>\n";
  }
  out += "<header>\n<h1>Index of ";
  appendHtmlText(out, title);
  out += "</h1>\n<p class=\"totals\">";
  appendCount(out, totals.files, "file", "files");
  out += ", ";
  appendCount(out, totals.lines, "line", "lines");
  out += ", ";
  out += shortSize(totals.size);
  // The exact byte count is added only when shortSize has rounded to a unit, which it does from
  // 1024 bytes on.
  if (totals.size >= 1024) {
    out += " (";
    appendCount(out, totals.size, "byte", "bytes");
    out += ")";
  }
  out += "</p>\n";
  // The box starts hidden, and the script unhides it. In names mode, Script and NamesScript both
  // listen to the same #filter box: one filters the tree and the other fills #names.
  if (names)
    out +=
        "<input type=\"search\" id=\"filter\" placeholder=\"Find a file or a name\" "
        "aria-label=\"Find a file or a name\" autocomplete=\"off\" hidden>\n"
        "<ol id=\"names\" hidden></ol>\n";
  else
    out +=
        "<input type=\"search\" id=\"filter\" placeholder=\"Filter by name\" aria-label=\"Filter by name\" "
        "autocomplete=\"off\" hidden>\n";
  out +=
      "<p id=\"count\" aria-live=\"polite\"></p>\n"
      "</header>\n<main>\n";
  // With no entries there is no header row and no tree. Script still runs, finds no li elements
  // and shows an empty count.
  if (entries.empty()) {
    out += "<p>No pages.</p>\n";
  } else {
    out +=
        "<div class=\"row\"><span class=\"name\">Name</span><span class=\"kind\">Language</span>"
        "<span class=\"num\">Lines</span><span class=\"num\">Size</span></div>\n";
    TreeWriter(out, entries).write();
  }
  out += "</main>\n";
  // The scripts come last in the body so that the elements they look up by id already exist when
  // they run.
  out += Script;
  if (names) out += NamesScript;
  out += PageEnd;
  return out;
}
