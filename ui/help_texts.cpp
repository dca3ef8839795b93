// The help texts of the main dialog: what seven of its controls are for,
// shown by the dialog's own tooltip window when the pointer rests on one.
#include "ui/main_dialog.h"

namespace {

struct HelpText {
  int controlId;
  const char* text;  // code page 949; a line feed breaks the line
};

// In the order they are registered.
const HelpText kHelpTexts[] = {
    {IDC_SOURCE_EDIT, "내용을 입력후, \"HTML로 변환\" 버튼을\n클릭해주세요"},
    {IDC_CONVERT_TEXT, "에디트 박스에 입력한 내용을 HTML형식으로 변환하여 \n웹페이지에 보여줍니다."},
    {IDC_FILE_LIST,
     "\"파일 열기\" 버튼을 클릭하여  HTML형식으로 변환하고\n 싶은 소스파일을 선택해주세요. \n** 여러개의 파일 "
     "선택가능합니다. **"},
    {IDC_MODE_FILES, "소스파일을 읽어서, HTML파일을 생성합니다."},
    {IDC_MODE_TYPED, "사용자가 에디트박스에 입력한 내용을 \nHTML파일로 생성합니다."},
    {IDC_LANG_JAVA, "입력한 내용을 Java포맷으로 인지하여\n HTML파일을 생성합니다."},
    {IDC_LANG_CPP, "입력한 내용을 C/C++포맷으로 인지하여 \nHTML파일로 생성합니다."},
};

// The controls of the typed-text road and the file list stand out in blue.
constexpr COLORREF kHighlightColor = 0x00FF0000;
constexpr int kHighlightedControls[] = {IDC_SOURCE_EDIT, IDC_CONVERT_TEXT, IDC_FILE_LIST};

}  // namespace

void MainDialog::setUpHelpTexts() {
  // Without a window the tools are still kept; the tip just never shows.
  toolTip_.create(this);
  toolTip_.active = 1;

  // Each tool covers its control's whole window, border included.
  for (const HelpText& help : kHelpTexts) toolTip_.addTool(GetDlgItem(help.controlId), help.text, nullptr, 0);

  ToolDescriptor descriptor{};
  descriptor.cbSize = sizeof descriptor;
  for (int id : kHighlightedControls) {
    if (toolTip_.getToolInfo(&descriptor, GetDlgItem(id), 0)) {
      descriptor.textColor = kHighlightColor;
      toolTip_.setToolInfo(&descriptor);
    }
  }
}

// Each tool's area again from its control's window, where the controls stand
// now (the tip keeps the areas it was given).
void MainDialog::placeHelpTexts() {
  ToolDescriptor descriptor{};
  descriptor.cbSize = sizeof descriptor;
  for (const HelpText& help : kHelpTexts) {
    HWND control = ::GetDlgItem(GetSafeHwnd(), help.controlId);
    if (!toolTip_.getToolInfo(&descriptor, fw::Window::FromHandle(control), 0)) continue;
    ::GetWindowRect(control, &descriptor.rect);
    ::MapWindowPoints(nullptr, GetSafeHwnd(), reinterpret_cast<POINT*>(&descriptor.rect), 2);
    toolTip_.setToolInfo(&descriptor);
  }
}

// Every tool of this dialog stores its text, so no tooltip asks; a request
// that does come is left unanswered.
BOOL MainDialog::declineToolTipText(UINT, NMHDR*, LRESULT*) { return FALSE; }
