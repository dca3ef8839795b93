// The program's texts are narrow CP949 strings. If either half of that
// arrangement is missing, every Korean caption turns to mojibake, so the two
// halves are checked on their own before anything else runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Platform, AnsiCodePageIsKorean) {
  // Wine takes the ANSI code page from LC_ALL=ko_KR.UTF-8; without the
  // generated locale it quietly falls back to 1252.
  EXPECT_EQ(GetACP(), 949u);
}

TEST(Platform, NarrowLiteralsAreCompiledToCp949) {
  const char text[] = "알림";
  const unsigned char expected[] = {0xBE, 0xCB, 0xB8, 0xB2};
  ASSERT_EQ(sizeof text - 1, sizeof expected);
  EXPECT_EQ(std::memcmp(text, expected, sizeof expected), 0);
}

TEST(Platform, TitleBarButtonsHaveTheirSymbolFont) {
  // Wine draws minimise, maximise and close with Marlett; without it the
  // title bar shows the letters "0 1 r" in every window and screenshot.
  HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Marlett");
  ASSERT_NE(font, nullptr);
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  EXPECT_STREQ(face, L"Marlett");
}

}  // namespace
