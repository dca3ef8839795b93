// The resources as the program carries them: both dialog templates byte by
// byte, the About text of the system menu, the icon and the languages.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/control_ids.h"
#include "ui_fixture.h"

namespace {

using ui_test::ControlTemplate;
using ui_test::narrow;

// Filled by readDialogTemplate from a value-initialised object, so weight, italic and charset stay
// zero unless the template is extended and has DS_SETFONT, and font stays empty without
// DS_SETFONT. hasMenu and hasClass are true for an ordinal or a non-empty name.
struct DialogTemplate {
  bool extended;
  DWORD style;
  DWORD exStyle;
  short x, y, width, height;
  std::string caption;
  WORD pointSize;
  WORD weight;
  BYTE italic;
  BYTE charset;
  std::string font;
  bool hasMenu;
  bool hasClass;
  std::vector<ControlTemplate> controls;
};

// Reads a dialog template as the dialog manager does.
class TemplateReader {
 public:
  // Alignment is counted from start_, so it matches the dialog manager's address alignment only
  // when the template itself begins on a 4-byte boundary.
  explicit TemplateReader(const BYTE* data) : start_(data), at_(data) {}

  // memcpy lets a value be read at any byte offset. The caller must make sure the data holds
  // sizeof(T) more bytes, because nothing here checks the end.
  template <class T>
  T read() {
    T value;
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  // Moves to the next multiple of four from the start; for example, offset 26 becomes 28, and
  // offset 28 stays 28.
  void alignToDword() {
    while ((at_ - start_) % 4) ++at_;
  }
  // Reads WCHARs up to and including the terminating zero, which is consumed but not stored, so an
  // empty string still advances two bytes.
  std::wstring readString() {
    std::wstring text;
    for (WCHAR c; (c = read<WCHAR>()) != 0;) text += c;
    return text;
  }
  // A name or an ordinal (0xFFFF, then the number).
  std::string readNameOrOrdinal(bool* present = nullptr) {
    WORD first;
    std::memcpy(&first, at_, sizeof first);
    if (first == 0xFFFF) {
      at_ += 2;
      if (present) *present = true;
      return "#" + std::to_string(read<WORD>());
    }
    std::wstring name = readString();
    if (present) *present = !name.empty();
    return narrow(name);
  }
  void skip(size_t bytes) { at_ += bytes; }

 private:
  const BYTE* start_;
  const BYTE* at_;
};

// Maps the ordinals that these templates use for buttons, edits and statics to their names. Any
// other ordinal or class name passes through unchanged, so the list view and progress bar keep the
// names written in the template.
std::string predefinedClass(const std::string& name) {
  if (name == "#128") return "Button";
  if (name == "#129") return "Edit";
  if (name == "#130") return "Static";
  return name;
}

// Looks only in the running test executable and only for the exact language given. It returns
// nullptr when the resource is absent in that language.
const BYTE* resourceData(LPCSTR type, LPCSTR name, WORD language) {
  HMODULE module = ::GetModuleHandleA(nullptr);
  HRSRC resource = ::FindResourceExA(module, type, name, language);
  if (!resource) return nullptr;
  return static_cast<const BYTE*>(::LockResource(::LoadResource(module, resource)));
}

// Walks the template field by field in layout order, so every read depends on the ones before it
// having consumed the right number of bytes.
DialogTemplate readDialogTemplate(const BYTE* data) {
  TemplateReader in(data);
  DialogTemplate dialog{};
  WORD version = in.read<WORD>();
  WORD signature = in.read<WORD>();
  // An extended template begins with version 1 and signature 0xFFFF. In a classic template these
  // two WORDs are the low and high halves of the style DWORD.
  dialog.extended = version == 1 && signature == 0xFFFF;
  WORD count;
  if (dialog.extended) {
    in.read<DWORD>();  // help id
    dialog.exStyle = in.read<DWORD>();
    dialog.style = in.read<DWORD>();
  } else {
    // The two WORDs already read are rebuilt into style, with version as the low word and
    // signature as the high word.
    dialog.style = MAKELONG(version, signature);
    dialog.exStyle = in.read<DWORD>();
  }
  count = in.read<WORD>();
  dialog.x = in.read<short>();
  dialog.y = in.read<short>();
  dialog.width = in.read<short>();
  dialog.height = in.read<short>();
  // Only whether a menu or window class is present is kept; the names are discarded.
  in.readNameOrOrdinal(&dialog.hasMenu);
  in.readNameOrOrdinal(&dialog.hasClass);
  dialog.caption = narrow(in.readString());
  // The font block exists only with DS_SETFONT. Weight, italic and charset appear only in the
  // extended layout.
  if (dialog.style & DS_SETFONT) {
    dialog.pointSize = in.read<WORD>();
    if (dialog.extended) {
      dialog.weight = in.read<WORD>();
      dialog.italic = in.read<BYTE>();
      dialog.charset = in.read<BYTE>();
    }
    dialog.font = narrow(in.readString());
  }
  for (WORD i = 0; i < count; ++i) {
    // Each control item starts on a DWORD boundary, which is measured from the start of the
    // template.
    in.alignToDword();
    ControlTemplate control{};
    // The extended item puts a help id first and exStyle before style, while the classic item puts
    // style before exStyle.
    if (dialog.extended) {
      in.read<DWORD>();  // help id
      control.exStyle = in.read<DWORD>();
      control.style = in.read<DWORD>();
    } else {
      control.style = in.read<DWORD>();
      control.exStyle = in.read<DWORD>();
    }
    control.x = in.read<short>();
    control.y = in.read<short>();
    control.width = in.read<short>();
    control.height = in.read<short>();
    // Extended ids are 32 bits and classic ids are 16. The cast through short turns a classic
    // 0xFFFF into -1, so it compares equal to the -1 entries expected for unnamed statics and
    // group boxes.
    control.id = dialog.extended ? static_cast<int>(in.read<DWORD>()) : static_cast<short>(in.read<WORD>());
    control.className = predefinedClass(in.readNameOrOrdinal());
    // A caption can also be an ordinal, such as "#128" on the About box's icon control.
    control.caption = in.readNameOrOrdinal();
    // Creation data is a WORD byte count followed by that many bytes, which are skipped unread.
    in.skip(in.read<WORD>());
    dialog.controls.push_back(control);
  }
  return dialog;
}

constexpr WORD kKorean = MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN);
constexpr WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
// Every expected control has at least these two styles.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Compares the controls in template order, one by one. The size assertion stops the check before
// indexing when the counts differ. Class names are compared case-insensitively, and every control
// must have an exStyle of zero.
void expectControls(const std::vector<ControlTemplate>& actual, const std::vector<ControlTemplate>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("control " + std::to_string(i) + " (" + std::to_string(expected[i].id) + ")");
    EXPECT_EQ(actual[i].id, expected[i].id);
    EXPECT_STRCASEEQ(actual[i].className.c_str(), expected[i].className.c_str());
    EXPECT_EQ(actual[i].caption, expected[i].caption);
    EXPECT_EQ(actual[i].x, expected[i].x);
    EXPECT_EQ(actual[i].y, expected[i].y);
    EXPECT_EQ(actual[i].width, expected[i].width);
    EXPECT_EQ(actual[i].height, expected[i].height);
    EXPECT_EQ(actual[i].style, expected[i].style) << std::hex << actual[i].style << " " << expected[i].style;
    EXPECT_EQ(actual[i].exStyle, 0u);
  }
}

}  // namespace

// The main dialog's template, control by control, as the dialog is laid out.
const std::vector<ControlTemplate>& ui_test::mainDialogControls() {
  // Built once on first use and compared in template order. The list view (1001) and the edit box
  // (1009) occupy the same rectangle, and each WS_GROUP radio button starts a separate group.
  static const std::vector<ControlTemplate> controls = {
      {kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, 280, 76, 76, 14, IDOK, "Button", "HTML 파일로 변환"},
      {kChild | WS_TABSTOP, 0, 280, 229, 76, 14, IDCANCEL, "Button", "Exit"},
      {kChild | WS_TABSTOP, 0, 280, 44, 76, 14, 1000, "Button", "파일 열기"},
      {kChild | LVS_REPORT | WS_BORDER | WS_TABSTOP, 0, 7, 7, 247, 236, 1001, "SysListView32", "List1"},
      {kChild | WS_TABSTOP, 0, 306, 7, 50, 14, 1002, "Button", "Chromark 정보"},
      {kChild | SS_GRAYRECT, 0, 264, 7, 3, 236, -1, "Static", ""},
      {kChild | WS_BORDER, 0, 280, 99, 76, 13, 1003, "msctls_progress32", "Progress1"},
      {kChild | WS_TABSTOP, 0, 280, 29, 76, 14, 1004, "Button", "모두 선택"},
      {kChild | WS_TABSTOP | WS_DISABLED, 0, 280, 60, 76, 14, 1005, "Button", "파일 닫기"},
      {kChild | BS_AUTORADIOBUTTON | WS_GROUP, 0, 294, 127, 48, 10, 1006, "Button", "파일에서"},
      {kChild | BS_AUTORADIOBUTTON, 0, 294, 140, 48, 10, 1007, "Button", "직접입력"},
      {kChild | BS_GROUPBOX, 0, 280, 117, 76, 35, -1, "Button", "원본"},
      {kChild | WS_TABSTOP, 0, 280, 192, 61, 14, 1008, "Button", "HTML로 변환"},
      {kChild | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL | WS_BORDER |
           WS_TABSTOP,
       0, 7, 7, 247, 236, 1009, "Edit", ""},
      {kChild | BS_AUTORADIOBUTTON | WS_GROUP, 0, 294, 164, 32, 10, 1010, "Button", "자바"},
      {kChild | BS_AUTORADIOBUTTON, 0, 294, 177, 37, 10, 1011, "Button", "C/C++"},
      {kChild | BS_GROUPBOX, 0, 280, 154, 76, 35, -1, "Button", "타입"},
  };
  return controls;
}

TEST(Resources, MainDialogTemplateIsKoreanExtendedWithItsStyleFontAndCaption) {
  // The main dialog is looked up under Korean only; an English copy would not satisfy this test.
  const BYTE* data = resourceData(RT_DIALOG, MAKEINTRESOURCEA(IDD_MAIN_DIALOG), kKorean);
  ASSERT_NE(data, nullptr);
  DialogTemplate dialog = readDialogTemplate(data);
  EXPECT_TRUE(dialog.extended);
  EXPECT_EQ(dialog.style, 0x90CA00C0u);
  EXPECT_EQ(dialog.exStyle, 0x00040000u);
  EXPECT_EQ(dialog.x, 0);
  EXPECT_EQ(dialog.y, 0);
  EXPECT_EQ(dialog.width, 363);
  EXPECT_EQ(dialog.height, 250);
  EXPECT_FALSE(dialog.hasMenu);
  EXPECT_FALSE(dialog.hasClass);
  EXPECT_EQ(dialog.caption, "Chromark v1.0  (c, c++, h, java file convert to html) - www.example.com");
  EXPECT_EQ(dialog.pointSize, 8);
  EXPECT_EQ(dialog.weight, 0);
  EXPECT_EQ(dialog.italic, 0);
  EXPECT_EQ(dialog.charset, 1);
  EXPECT_EQ(dialog.font, "MS Sans Serif");
  // The controls must also match the shared list in mainDialogControls exactly.
  expectControls(dialog.controls, ui_test::mainDialogControls());
}

// The classic layout carries no weight, italic or charset, so only point size and face name are
// checked for the font.
TEST(Resources, AboutTemplateIsEnglishClassicWithItsSixControls) {
  const BYTE* data = resourceData(RT_DIALOG, MAKEINTRESOURCEA(IDD_ABOUTBOX), kEnglishUs);
  ASSERT_NE(data, nullptr);
  DialogTemplate dialog = readDialogTemplate(data);
  EXPECT_FALSE(dialog.extended);
  EXPECT_EQ(dialog.style, 0x80C800C0u);
  EXPECT_EQ(dialog.exStyle, 0u);
  EXPECT_EQ(dialog.x, 0);
  EXPECT_EQ(dialog.y, 0);
  EXPECT_EQ(dialog.width, 235);
  EXPECT_EQ(dialog.height, 55);
  EXPECT_EQ(dialog.caption, "About Chromark");
  EXPECT_EQ(dialog.pointSize, 8);
  EXPECT_EQ(dialog.font, "MS Sans Serif");
  expectControls(
      dialog.controls,
      {
          {kChild | SS_ICON, 0, 11, 17, 20, 20, -1, "Static", "#128"},
          {kChild | SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, 40, 10, 119, 8, -1, "Static", "Chromark Version 0.6"},
          {kChild | SS_LEFT | WS_GROUP, 0, 40, 25, 119, 8, -1, "Static", "C, C++ and Java to HTML"},
          {kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, 178, 7, 50, 14, IDOK, "Button", "OK"},
          {kChild | SS_LEFT | WS_GROUP, 0, 135, 27, 90, 8, -1, "Static", "http://www.example.com/"},
          {kChild | SS_LEFT | WS_GROUP, 0, 163, 38, 61, 8, -1, "Static", "Chromark team"},
      });
}

TEST(Resources, AboutItemTextIsEnglishString101) {
  // Strings live in blocks of sixteen; 101 is the sixth of block seven.
  EXPECT_NE(resourceData(RT_STRING, MAKEINTRESOURCEA(IDS_ABOUTBOX / 16 + 1), kEnglishUs), nullptr);
  char text[64] = {};
  // LoadStringA returns the number of characters copied into the 64-byte buffer, or zero when the
  // string is missing.
  ASSERT_GT(::LoadStringA(::GetModuleHandleA(nullptr), IDS_ABOUTBOX, text, sizeof text), 0);
  EXPECT_STREQ(text, "&About Chromark...");
}

// An image for every size that title bars, task bars and the About box ask
// for from 100 % to 200 % (16 to 64 pixels), in the 16 standard colours, and
// a 256-pixel one stored as PNG (its size written as 0) for large icon views.
TEST(Resources, IconIsKoreanWithAnImageForEverySizeUpTo256Pixels) {
  // In a group icon directory, the image count follows two reserved and type WORDs at offset 4,
  // and the 14-byte entries start at offset 6.
  const BYTE* data = resourceData(RT_GROUP_ICON, MAKEINTRESOURCEA(IDR_MAINFRAME), kKorean);
  ASSERT_NE(data, nullptr);
  WORD count;
  std::memcpy(&count, data + 4, sizeof count);
  ASSERT_EQ(count, 8);
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    const BYTE* entry = data + 6 + i * 14;  // width, height, colours, reserved, planes, bit count, bytes, id
    WORD bitCount;
    WORD imageId;
    std::memcpy(&bitCount, entry + 6, sizeof bitCount);
    std::memcpy(&imageId, entry + 12, sizeof imageId);
    // A width byte of 0 stands for 256 pixels. Square images are required, so the height byte must
    // match it.
    const int size = entry[0] == 0 ? 256 : entry[0];
    EXPECT_EQ(entry[0], entry[1]);
    sizes.push_back(size);
    // A null module searches the running executable for the individual image that the entry names.
    HRSRC found = ::FindResourceExA(nullptr, RT_ICON, MAKEINTRESOURCEA(imageId), kKorean);
    ASSERT_NE(found, nullptr) << size;
    const BYTE* image = static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, found)));
    // Only the 256-pixel image may start with the PNG signature, and every smaller one must not.
    const bool isPng = std::memcmp(image, "\x89PNG\r\n\x1a\n", 8) == 0;
    EXPECT_EQ(isPng, size == 256) << size;
    if (size == 256) {
      EXPECT_EQ(bitCount, 32);
    } else {
      // The smaller images must declare a colour count of 16 and a bit count of 4.
      EXPECT_EQ(entry[2], 16) << size;
      EXPECT_EQ(bitCount, 4) << size;
    }
  }
  // The entries must be stored in ascending size order, with none missing and no duplicates.
  EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
  std::vector<int> picked;
  for (int size : sizes) {
    // The image Windows picks for a size is that size's own, not another
    // one stretched; and it loads (the 256-pixel one through its PNG).
    const int id = ::LookupIconIdFromDirectoryEx(const_cast<BYTE*>(data), TRUE, size, size, LR_DEFAULTCOLOR);
    for (WORD i = 0; i < count; ++i) {
      WORD imageId;
      std::memcpy(&imageId, data + 6 + i * 14 + 12, sizeof imageId);
      if (imageId == id) picked.push_back(data[6 + i * 14] == 0 ? 256 : data[6 + i * 14]);
    }
    HICON icon = static_cast<HICON>(
        ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    ::DestroyIcon(icon);
  }
  EXPECT_EQ(picked, sizes);
}
