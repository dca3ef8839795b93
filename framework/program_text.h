// The program's narrow text is code page 949 whatever the system's code page
// is: its captions, messages and help texts were written in Korean. Windows
// reach the screen through the wide functions, so that a system whose
// language for non-Unicode programs is not Korean shows them all the same.
//
// File names are not program text: they stay UTF-16 from end to end, since
// neither code page holds every name.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace fw {

inline constexpr UINT kProgramCodePage = 949;

// Program text as UTF-16.
std::wstring toWide(std::string_view text);
// UTF-16 as program text; a character code page 949 cannot hold becomes what
// the system's conversion makes of it by default.
std::string fromWide(std::wstring_view text);

}  // namespace fw
