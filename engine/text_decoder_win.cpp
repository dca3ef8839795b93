// Windows: the code-page functions. A charset is named as a code page
// ("949", "cp949", "windows-1252") or by one of the names below.
#include <windows.h>

#include <cctype>
#include <string>

#include "engine/text_decoder.h"

namespace {

struct NamedCodePage {
  const char* name;
  UINT codePage;
};
// Names people give, lower case, beside the numbers.
constexpr NamedCodePage Names[] = {
    {"utf-8", CP_UTF8}, {"utf8", CP_UTF8},     {"euc-kr", 949},      {"uhc", 949},        {"ks_c_5601-1987", 949},
    {"latin1", 28591},  {"iso-8859-1", 28591}, {"iso8859-1", 28591}, {"latin-1", 28591},  {"iso-8859-15", 28605},
    {"shift_jis", 932}, {"sjis", 932},         {"euc-jp", 20932},    {"gbk", 936},        {"gb2312", 936},
    {"gb18030", 54936}, {"big5", 950},         {"koi8-r", 20866},    {"us-ascii", 20127}, {"ascii", 20127},
};

// Lower-cases the name, looks it up in Names, then takes the digits after "windows-", "cp", "ibm"
// or nothing: "CP949" becomes "cp949", matches "cp" and gives 949; "1252" matches the empty
// prefix; "cpx" matches none and gives 0, which callers read as unknown.
UINT codePageOf(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const NamedCodePage& named : Names)
    if (name == named.name) return named.codePage;
  for (const char* prefix : {"windows-", "cp", "ibm", ""}) {
    const std::string start(prefix);
    if (name.compare(0, start.size(), start) != 0) continue;
    const std::string digits = name.substr(start.size());
    // At most five digits, so std::stoul cannot throw or overflow.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    return static_cast<UINT>(std::stoul(digits));
  }
  return 0;
}

class CodePageDecoder : public TextDecoder {
 public:
  CodePageDecoder(UINT codePage, UINT maxCharSize, bool strict)
      : codePage_(codePage), maxCharSize_(maxCharSize), strict_(strict) {}

  Progress decode(const unsigned char* in, const unsigned char* inEnd, unsigned char* out, unsigned char* outEnd,
                  bool last) override {
    while (in != inEnd && !failed_ && outEnd - out >= static_cast<std::ptrdiff_t>(MaxStep)) {
      // One character at a time: its length from the code page's lead
      // bytes, so a piece never ends inside one. (UTF-8 and the other
      // code pages of longer sequences go by their own rule.)
      std::ptrdiff_t length = 1;
      // Continuation bytes and ASCII count as one byte; the lead byte alone sets the length.
      if (codePage_ == CP_UTF8) {
        const unsigned char lead = *in;
        length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      } else if (maxCharSize_ == 2 && IsDBCSLeadByteEx(codePage_, *in)) {
        length = 2;
      } else if (maxCharSize_ > 2) {
        // For other code pages with longer sequences, it tries 4, 3, then 2 bytes and keeps the
        // longest that converts without error; lengths past the input's end are skipped, and 1 is
        // the fallback.
        length = 4;
        while (length > 1 &&
               (inEnd - in < length || MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, reinterpret_cast<LPCCH>(in),
                                                           static_cast<int>(length), nullptr, 0) == 0))
          --length;
      }
      // A character cut by the piece's end waits for the next piece; on the last piece, the
      // remaining bytes are tried as they are.
      if (inEnd - in < length) {
        if (!last) break;
        length = inEnd - in;
      }
      wchar_t wide[4];
      const int count = MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, reinterpret_cast<LPCCH>(in),
                                            static_cast<int>(length), wide, 4);
      // A strict decoder stops here and reports failed(); otherwise one U+FFFD replaces one byte,
      // and the next byte is tried as a new lead.
      if (count <= 0) {
        if (strict_) {
          failed_ = true;
          break;
        }
        out = putReplacement(out);
        ++in;
        continue;
      }
      for (int i = 0; i < count; ++i) {
        unsigned long code = wide[i];
        // A high surrogate joins the unit after it: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < count) {
          code = 0x10000 + ((code - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
          ++i;
        }
        out = putUtf8(out, code);
      }
      in += length;
    }
    return {in, out};
  }

 private:
  UINT codePage_;
  UINT maxCharSize_;
  bool strict_;
};

}  // namespace

std::unique_ptr<TextDecoder> makeCharsetDecoder(std::string_view name, bool strict) {
  const UINT codePage = codePageOf(std::string(name));
  CPINFO info;
  // An unknown name or a code page the system lacks gives null; MaxCharSize picks the length rule
  // in decode.
  if (codePage == 0 || !GetCPInfo(codePage, &info)) return nullptr;
  return std::make_unique<CodePageDecoder>(codePage, info.MaxCharSize, strict);
}
