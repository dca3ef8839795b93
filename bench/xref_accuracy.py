#!/usr/bin/env python3
"""How right the code browser's links are, measured against universal-ctags.

    bench/xref_accuracy.py [--trees include,googletest,java] [--keep]

For each tree, `chromark-convert --xref` makes the pages, ctags (an
independent tool) says where names are declared, and the pages themselves are
read back to find every occurrence of a name in code. Four figures, each with
its goal:

  1. uses -> declaration (goal >= 90%): of the occurrences of names that ctags
     declares exactly once in the tree, on any line but that declaration's,
     the share whose link leads to that declaration (page#Lline). An
     occurrence is a word outside comment, string and character spans; one
     left plain is a miss.
  2. links -> a declaration (goal >= 97%): of the links on names, the share
     whose target is a line where ctags declares that name, or a names-page
     section that lists at least one ctags declaration of the name.
  3. names pages list the uses (goal >= 90%): for 200 names ctags declares
     (taken in the order of a hash of the name, so the same ones each run),
     the share whose section (with its continuation pages) lists at least 90%
     of the lines where the name occurs (declaration lines aside).
  4. includes -> pages (goal >= 95%): of the `#include`s and Java imports of
     files in the tree (resolved here: a quoted name beside the including
     file, then the -I folders, then a unique path suffix; `import a.b.C` is
     a/b/C.java), the share that are a link to that file's page.

Declarations, per ctags kind: C and C++ macro, function, prototype, variable,
externvar, struct, class, union, enum, enumerator, typedef, member,
namespace, alias; Java class, interface, enum, enumConstant, method, field,
annotation. Locals, parameters and template parameters (C++ kinds local,
parameter, tparam) count too for figures 1 and 2: a name that is
also a parameter somewhere is not declared once, and a link to a parameter's
line leads to a declaration. Not taken: package, label, header, macro
parameters, `using`.

Trees: `/usr/include` (all of it), googletest's sources (`/usr/src/googletest`,
Debian's package `googletest`) and `java.util` plus `java.lang` of Debian's
`openjdk-17-source`. ctags (`universal-ctags`) and the JDK sources are
installed with apt-get when missing and apt-get may run. Outputs go to
CHROMARK_BENCH_SCRATCH (default /tmp/chromark-xref-accuracy, about 1.5 GB for
/usr/include); the build is CHROMARK_BENCH_BUILD (default build/native).
The figures are printed and kept in bench/out/xref_accuracy.txt. Not a test.
"""

import argparse
import collections
import hashlib
import html
import json
import multiprocessing
import os
import re
import shutil
import subprocess
import sys
import zipfile
from urllib.parse import unquote

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("CHROMARK_BENCH_BUILD", os.path.join(ROOT, "build", "native"))
SCRATCH = os.environ.get("CHROMARK_BENCH_SCRATCH", "/tmp/chromark-xref-accuracy")
CONVERT = os.path.join(BUILD, "bin", "chromark-convert")
GOALS = {1: 0.90, 2: 0.97, 3: 0.90, 4: 0.95}
SAMPLE = 200
EXAMPLES = 6

DECL_KINDS = {
    "C": {"macro", "function", "prototype", "variable", "externvar", "struct", "class", "union",
          "enum", "enumerator", "typedef", "member", "namespace", "alias"},
    "Java": {"class", "interface", "enum", "enumConstant", "method", "field", "annotation"},
}
DECL_KINDS["C++"] = DECL_KINDS["C"]
# Declarations in a function or a template's scope: taken for figures 1 and 2
# (a name with a parameter somewhere is not declared once; a link to a
# parameter's line leads to a declaration), never for the sample of figure 3.
LOCAL_KINDS = {"C": {"local", "parameter"}, "C++": {"local", "parameter", "tparam"}}
# (Java locals are not asked for: with --kinds-Java=+l, ctags 5.9 loses a third
# of a file's other tags, e.g. Integer.stringSize.)

IDENT = re.compile(r"[A-Za-z_$][A-Za-z0-9_$]*\Z")
WORD = re.compile(r"(?<![A-Za-z0-9_$])[A-Za-z_$][A-Za-z0-9_$]*")
ENTITY = re.compile(r"&(?:[A-Za-z]+|#[0-9]+|#x[0-9A-Fa-f]+);")
LINE = re.compile(r'<a id="L(\d+)" href="#L\d+"></a>(.*)')
TOKEN = re.compile(r'<(/?)(a|span)\b([^>]*)>|<[^>]*>|([^<]+)')
TAGS = re.compile(r"<[^>]*>")
NOT_CODE = {"com", "str", "chr", "num", "kw", "pp"}
INCLUDE = re.compile(r'\s*#\s*(?:include|include_next|import)\s*([<"])([^>"]+)[>"]')
PACKAGE = re.compile(r"\s*package\s+[\w$.\s]+;")
IMPORT = re.compile(r"\s*import\s+(static\s+)?([A-Za-z_$][\w$]*(?:\s*\.\s*[A-Za-z_$][\w$]*)*)\s*(\.\s*\*)?\s*;")


def say(*a):
    print(*a, file=sys.stderr, flush=True)


def have_root_apt():
    return shutil.which("apt-get") and os.geteuid() == 0


def apt_install(pkg):
    if not have_root_apt():
        say(f"{pkg} is missing and apt-get may not run here")
        return False
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    r = subprocess.run(["apt-get", "install", "-y", pkg], env=env, capture_output=True)
    if r.returncode != 0:
        subprocess.run(["apt-get", "update"], env=env, capture_output=True)
        r = subprocess.run(["apt-get", "install", "-y", pkg], env=env, capture_output=True)
    return r.returncode == 0


def setup_tools():
    out = subprocess.run(["ctags", "--version"], capture_output=True, text=True).stdout \
        if shutil.which("ctags") else ""
    if "Universal Ctags" not in out:
        apt_install("universal-ctags")
        out = subprocess.run(["ctags", "--version"], capture_output=True, text=True).stdout
        if "Universal Ctags" not in out:
            sys.exit("universal-ctags is needed (Debian package universal-ctags)")
    if not os.path.exists(CONVERT):
        subprocess.run(["cmake", "--preset", "native", "-B", BUILD, "-Wno-dev"], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "-j8", "--target", "chromark-convert"], cwd=ROOT,
                   check=True, stdout=subprocess.DEVNULL)
    return out.splitlines()[0]


def java_tree():
    """java.util and java.lang of openjdk-17-source, unpacked under the scratch folder."""
    dest = os.path.join(SCRATCH, "src-java", "java.base")
    if os.path.isdir(os.path.join(dest, "java", "util")):
        return dest
    zips = ["/usr/lib/jvm/openjdk-17/lib/src.zip"]
    if not os.path.exists(zips[0]):
        apt_install("openjdk-17-source")
    if not os.path.exists(zips[0]):
        sys.exit("no /usr/lib/jvm/openjdk-17/lib/src.zip (Debian package openjdk-17-source)")
    with zipfile.ZipFile(zips[0]) as z:
        for n in z.namelist():
            if (n.startswith("java.base/java/util/") or n.startswith("java.base/java/lang/")) \
                    and n.endswith(".java"):
                z.extract(n, os.path.dirname(dest))
    return dest


def trees(which):
    t = {}
    if "include" in which:
        inc = ["/usr/include", "/usr/include/x86_64-linux-gnu", "/usr/include/c++/12",
               "/usr/include/x86_64-linux-gnu/c++/12"]
        t["include"] = ("/usr/include", [d for d in inc if os.path.isdir(d)])
    if "googletest" in which:
        g = "/usr/src/googletest"
        if not os.path.isdir(g):
            apt_install("googletest")
        t["googletest"] = (g, [os.path.join(g, d) for d in
                               ("googletest/include", "googlemock/include", "googletest", "googlemock")])
    if "java" in which:
        t["java"] = (java_tree(), [])
    return t


# ---------------------------------------------------------------- ctags

def run_ctags(root, files):
    lst = os.path.join(SCRATCH, "ctags-files.txt")
    with open(lst, "w") as f:
        f.write("\n".join(files) + "\n")
    cmd = ["ctags", "--output-format=json", "--fields=+nKzlS", "--kinds-C=+pxlz", "--kinds-C++=+pxlzZ",

           "--languages=C,C++,Java", "--langmap=C++:+.inl.ipp.tcc.hh.hxx.h++", "-f", "-", "-L", lst]
    p = subprocess.Popen(cmd, cwd=root, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    decls = collections.defaultdict(list)
    locs = collections.defaultdict(list)
    for line in p.stdout:
        try:
            t = json.loads(line)
        except ValueError:
            continue
        if t.get("_type") != "tag":
            continue
        lang = t.get("language")
        kind = t.get("kind")
        name = t.get("name", "")
        if not IDENT.match(name) or name.startswith("__anon"):
            continue
        if kind in DECL_KINDS.get(lang, ()):
            decls[name].append((t["path"], int(t["line"]), kind))
        elif kind in LOCAL_KINDS.get(lang, ()):
            locs[name].append((t["path"], int(t["line"]), kind))
    p.wait()
    return decls, locs


# ---------------------------------------------------------------- shared state for the workers

G = {}


def include_target(src, quote, name):
    files = G["files"]
    if quote == '"':
        c = os.path.normpath(os.path.join(os.path.dirname(src), name))
        if c in files:
            return c
    for d in G["incdirs"]:
        c = os.path.normpath(os.path.join(d, name))
        if c in files:
            return c
    hits = G["suffix"].get(name.lstrip("./"), ())
    if len(hits) == 1:
        return hits[0]
    return None


def parse_page(rel):
    """One page: its lines' linked and plain words, and its includes."""
    once = G["once"]
    declset = G["declset"]
    cand = G["cand"]
    pagedir = os.path.dirname(rel)
    r = {
        "m1": collections.Counter(), "m1ex": collections.defaultdict(list),
        "m2": collections.Counter(), "m2ex": collections.defaultdict(list), "m2names": collections.Counter(),
        "occ": [], "m4": collections.Counter(), "m4ex": collections.defaultdict(list),
    }
    path = os.path.join(G["out"], rel + ".html")
    try:
        text = open(path, encoding="utf-8", errors="replace").read()
    except OSError:
        return r
    java = rel.endswith(".java")

    def target(href):
        if href.startswith("#"):
            return rel + ".html", href[1:]
        p, _, frag = href.partition("#")
        return os.path.normpath(os.path.join(pagedir, p)), frag

    # spans (a comment, a string) may run over many lines: their classes are kept from line to line
    stack = []
    link = None
    for m in LINE.finditer(text):
        ln = int(m.group(1))
        body = m.group(2)
        plain = html.unescape(TAGS.sub("", body))
        inc = INCLUDE.match(plain) if not java else None
        imp = IMPORT.match(plain) if java else None
        if (inc or imp) and not (NOT_CODE & set(stack) - {"pp"}):
            if inc:
                tgt = include_target(rel, inc.group(1), inc.group(2).strip())
                what = inc.group(0).strip()
            else:
                parts = [s.strip() for s in imp.group(2).split(".")]
                tgt = None
                if not imp.group(3) or imp.group(1):
                    # a.b.C (or import static a.b.C.m / a.b.C.*): the longest prefix that is a file
                    for k in range(len(parts), 0, -1):
                        c = "/".join(parts[:k]) + ".java"
                        if c in G["files"]:
                            tgt = c
                            break
                elif imp.group(3):
                    tgt = None  # a.b.*: a package, no one file
                what = imp.group(0).strip()
            if tgt:
                want = tgt + ".html"
                ok = any(target(unquote(h))[0] == want for h in re.findall(r'<a href="([^"#]*)"', body))
                r["m4"]["all"] += 1
                if ok:
                    r["m4"]["ok"] += 1
                else:
                    r["m4"]["not linked to the file's page"] += 1
                    ex = r["m4ex"]["not linked to the file's page"]
                    if len(ex) < EXAMPLES:
                        ex.append(f"{rel}:{ln} {what[:80]}")
            incline = True  # the line's words are a file's name, not names
        else:
            # a Java package statement names a folder, not a declared name
            incline = java and bool(PACKAGE.match(plain)) and not (NOT_CODE & set(stack))
        for t in TOKEN.finditer(body):
            close, tag, attrs, txt = t.groups()
            if txt is not None:
                if link is not None:
                    link[1].append(txt)
                elif not incline and not (NOT_CODE & set(stack)):
                    for w in WORD.findall(ENTITY.sub(" ", txt)):
                        occ(r, rel, ln, w, None, once, cand, plain)
            elif tag == "span":
                if close:
                    if stack:
                        stack.pop()
                else:
                    c = re.search(r'class="([^"]*)"', attrs or "")
                    stack.append(c.group(1) if c else "")
            elif tag == "a":
                if not close:
                    h = re.search(r'href="([^"]*)"', attrs or "")
                    link = (h.group(1) if h else "", [])
                    continue
                if link is None:
                    continue
                href, inner = link
                link = None
                word = html.unescape("".join(inner))
                if incline or not IDENT.match(word) or (NOT_CODE & set(stack)) or not href:
                    continue
                tfile, frag = target(unquote(href))
                # figure 2
                r["m2"]["all"] += 1
                if tfile.startswith("xref/"):
                    r["m2names"][(word, tfile, frag)] += 1
                else:
                    tl = int(frag[1:]) if frag.startswith("L") and frag[1:].isdigit() else -1
                    if (word, tfile[:-5], tl) in declset:
                        r["m2"]["ok"] += 1
                    else:
                        cause = "to a line ctags does not declare the name on" \
                            if word in G["decls"] or word in G["locs"] else "on a name ctags never declares"
                        r["m2"][cause] += 1
                        ex = r["m2ex"][cause]
                        if len(ex) < EXAMPLES:
                            ex.append(f"{rel}:{ln} {word} -> {tfile[:-5]}:{tl}  | {plain.strip()[:70]}")
                occ(r, rel, ln, word, (tfile, frag), once, cand, plain)
    return r


def occ(r, rel, ln, word, link, once, cand, plain):
    if word in cand:
        r["occ"].append((word, rel, ln))
    d = once.get(word)
    if d is None or (d[0] == rel and d[1] == ln):
        return
    r["m1"]["all"] += 1
    if link is not None and link[0] == d[0] + ".html" and link[1] == f"L{d[1]}":
        r["m1"]["ok"] += 1
        return
    if link is None:
        cause = "left plain (no link)"
    elif link[0].startswith("xref/"):
        cause = "linked to the names page"
    elif link[0] == d[0] + ".html":
        cause = "linked to another line of the declaring file"
    else:
        cause = "linked to another file"
    r["m1"][cause] += 1
    ex = r["m1ex"][cause]
    if len(ex) < EXAMPLES:
        where = "" if link is None else f" -> {link[0][:-5] if link[0].endswith('.html') else link[0]}#{link[1]}"
        ex.append(f"{rel}:{ln} {word}{where} (decl {d[0]}:{d[1]} {d[2]})  | {plain.strip()[:70]}")


# ---------------------------------------------------------------- names pages

SECTION = re.compile(r'<section id="([^"]+)">(.*?)</section>', re.S)
# Names pages resolve their links from the top of the tree (<base href="../">).
HREF_LINE_RAW = re.compile(r'<li><a href="(?:\.\./)?([^"#]+)\.html#L(\d+)"')


class _Href:
    @staticmethod
    def findall(text):
        return [(unquote(f), l) for f, l in HREF_LINE_RAW.findall(text)]


HREF_LINE = _Href
BACK = re.compile(r'<nav class="up">.*?<a href="(?:xref/)?(n\d+\.html)#([^"]+)">', re.S)


def parse_names(out, want_uses):
    """Section -> declarations (file, line); uses (file, line) for the names in want_uses."""
    xdir = os.path.join(out, "xref")
    decl = {}
    uses = collections.defaultdict(set)
    where = {}
    for fn in sorted(os.listdir(xdir)):
        if not re.match(r"n\d+\.html\Z", fn):
            continue
        text = open(os.path.join(xdir, fn), encoding="utf-8", errors="replace").read()
        for m in SECTION.finditer(text):
            name, body = m.group(1), m.group(2)
            d, _, u = body.partition("<h3>Uses")
            decl[("xref/" + fn, name)] = {(f, int(l)) for f, l in HREF_LINE.findall(d)}
            where[name] = "xref/" + fn
            if name in want_uses:
                uses[name] |= {(f, int(l)) for f, l in HREF_LINE.findall(u)}
    for fn in sorted(os.listdir(xdir)):
        if not re.match(r"u\d+-\d+\.html\Z", fn):
            continue
        p = os.path.join(xdir, fn)
        with open(p, encoding="utf-8", errors="replace") as f:
            head = f.read(2048)
        b = BACK.search(head)
        if not b or b.group(2) not in want_uses:
            continue
        text = head + open(p, encoding="utf-8", errors="replace").read()[2048:]
        uses[b.group(2)] |= {(f, int(l)) for f, l in HREF_LINE.findall(text)}
    return decl, uses, where


# ---------------------------------------------------------------- one tree

def pct(a, b):
    return 100.0 * a / b if b else float("nan")


def measure(label, root, incdirs, keep):
    out = os.path.join(SCRATCH, "out-" + label)
    shutil.rmtree(out, ignore_errors=True)
    cmd = [CONVERT, "--xref", "-d", out]
    for d in incdirs:
        cmd += ["-I", d]
    cmd.append(root)
    say(f"[{label}] converting {root}")
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pages = []
    for dp, dn, fns in os.walk(out):
        relp = os.path.relpath(dp, out)
        if relp == "xref" or relp.startswith("xref" + os.sep):
            dn[:] = []
            continue
        for fn in fns:
            if fn.endswith(".html") and not (relp == "." and fn == "index.html"):
                rel = os.path.normpath(os.path.join(relp, fn[:-5]))
                if os.path.isfile(os.path.join(root, rel)):
                    pages.append(rel)
    pages.sort()
    say(f"[{label}] {len(pages)} pages; ctags")
    decls, locs = run_ctags(root, pages)
    once = {n: v[0] for n, v in decls.items() if len(v) == 1 and n not in locs}
    declset = {(n, f, l) for d in (decls, locs) for n, v in d.items() for f, l, _ in v}
    order = sorted(decls, key=lambda n: hashlib.sha1(n.encode()).hexdigest())
    cand = set(order[:SAMPLE * 10])
    files = set(pages)
    suffix = collections.defaultdict(list)
    for f in pages:
        parts = f.split("/")
        for k in range(len(parts)):
            suffix["/".join(parts[k:])].append(f)
    G.clear()
    G.update(out=out, locs=locs, once=once, declset=declset, cand=cand, decls=decls, files=files, suffix=suffix,
             incdirs=[os.path.relpath(d, root) for d in incdirs if os.path.relpath(d, root) != ".."
                      and not os.path.relpath(d, root).startswith("../")])
    say(f"[{label}] {sum(map(len, decls.values()))} ctags declarations of {len(decls)} names; reading pages")
    tot = {k: collections.Counter() for k in ("m1", "m2", "m4", "m2names")}
    ex = {k: collections.defaultdict(list) for k in ("m1ex", "m2ex", "m4ex")}
    occs = collections.defaultdict(set)
    ctx = multiprocessing.get_context("fork")
    with ctx.Pool(min(8, os.cpu_count() or 2)) as pool:
        for r in pool.imap_unordered(parse_page, pages, chunksize=16):
            for k in tot:
                tot[k].update(r[k])
            for k in ex:
                for c, l in r[k].items():
                    if len(ex[k][c]) < EXAMPLES:
                        ex[k][c].extend(l[:EXAMPLES - len(ex[k][c])])
            for w, f, l in r["occ"]:
                occs[w].add((f, l))
    # the sample for figure 3: the first SAMPLE names by hash with a use off their declaration lines
    dlines = {n: {(f, l) for f, l, _ in decls[n]} for n in cand}
    sample = [n for n in order[:SAMPLE * 10] if occs.get(n, set()) - dlines[n]][:SAMPLE]
    say(f"[{label}] reading the names pages")
    ndecl, nuses, where = parse_names(out, set(sample))
    # figure 2, links to names-page sections
    m2 = tot["m2"]
    for (word, npage, frag), c in tot["m2names"].items():
        listed = ndecl.get((npage, frag), set())
        ctl = {(f, l) for d in (decls, locs) for f, l, _ in d.get(word, ())}
        if frag == word and listed & ctl:
            m2["ok"] += c
        else:
            cause = "to a names-page section listing no ctags declaration of it" if word in decls \
                else "on a name ctags never declares"
            if word in locs and word not in decls:
                cause = "to a names-page section of a name ctags declares only as a local/parameter"
            if frag != word:
                cause = "to a names-page section of another name"
            m2[cause] += c
            if len(ex["m2ex"][cause]) < EXAMPLES:
                ex["m2ex"][cause].append(f"{word} -> {npage}#{frag} ({c} links)")
    # figure 3
    good = 0
    shares = []
    m3ex = []
    for n in sample:
        sec_decl = ndecl.get((where.get(n), n), set())
        o = occs[n] - dlines[n] - sec_decl
        if not o:
            o = occs[n] - dlines[n]
        listed = nuses.get(n, set())
        s = len(o & listed) / len(o)
        shares.append(s)
        if s >= 0.9:
            good += 1
        elif len(m3ex) < EXAMPLES:
            miss = sorted(o - listed)[:2]
            d0 = decls[n][0]
            m3ex.append(f"{n} (ctags: {d0[0]}:{d0[1]} {d0[2]}): {len(o & listed)}/{len(o)} listed"
                        f"{'' if n in where else ' (no section)'}; missing e.g. "
                        + ", ".join(f"{f}:{l}" for f, l in miss))
    m1, m4 = tot["m1"], tot["m4"]
    fig = {
        1: (m1["ok"], m1["all"]),
        2: (m2["ok"], m2["all"]),
        3: (good, len(sample)),
        4: (m4["ok"], m4["all"]),
    }
    rep = [f"== {label}: {root} ({len(pages)} pages, {len(decls)} names ctags declares outside "
           f"functions, {len(once)} of them once and never as a local or parameter)"]
    names = {1: "uses of once-declared names -> their declaration",
             2: "links on names -> a ctags declaration",
             3: f"sampled names whose page lists >= 90% of uses (mean share {100 * sum(shares) / max(1, len(shares)):.1f}%)",
             4: "includes/imports of tree files -> the file's page"}
    for k in (1, 2, 3, 4):
        a, b = fig[k]
        flag = "" if b and a / b >= GOALS[k] else "  BELOW GOAL"
        rep.append(f"  ({k}) {names[k]}: {a}/{b} = {pct(a, b):.2f}% (goal {100 * GOALS[k]:.0f}%){flag}")
    for k, c, e in ((1, m1, ex["m1ex"]), (2, m2, ex["m2ex"]), (4, m4, ex["m4ex"])):
        causes = [(n, v) for n, v in c.most_common() if n not in ("all", "ok")]
        if not causes:
            continue
        rep.append(f"  misses of ({k}):")
        for n, v in causes:
            rep.append(f"    {v:9d}  {n}")
            for x in e.get(n, [])[:EXAMPLES]:
                rep.append(f"               {x}")
    if m3ex:
        rep.append("  names of (3) under 90%:")
        rep += [f"               {x}" for x in m3ex]
    if not keep:
        shutil.rmtree(out, ignore_errors=True)
    return rep


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--trees", default="include,googletest,java")
    ap.add_argument("--keep", action="store_true", help="keep the generated pages")
    a = ap.parse_args()
    os.makedirs(SCRATCH, exist_ok=True)
    ver = setup_tools()
    allrep = [f"chromark-convert --xref accuracy against {ver}"]
    print(allrep[0], flush=True)
    for label, (root, inc) in trees(a.trees.split(",")).items():
        rep = measure(label, root, inc, a.keep)
        print("\n".join(rep), flush=True)
        allrep += rep
    os.makedirs(os.path.join(ROOT, "bench", "out"), exist_ok=True)
    with open(os.path.join(ROOT, "bench", "out", "xref_accuracy.txt"), "w") as f:
        f.write("\n".join(allrep) + "\n")
    return 0

if __name__ == "__main__":
    sys.exit(main())
