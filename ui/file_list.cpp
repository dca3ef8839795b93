// The file list of the main dialog: one checkable row per opened source file,
// with a "<number>|<path>" entry behind every row that the dialog owns.
#include "ui/file_list.h"

#include <atomic>
#include <cwchar>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "ui/main_dialog.h"
#include "ui/open_file_dialog.h"

namespace file_list {
namespace {

// Extended list styles: grid lines, check boxes, full-row selection, flat
// scroll bars, info tips.
constexpr DWORD kListStyles =
    LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB | LVS_EX_INFOTIP;
static_assert(kListStyles == 0x525);

// Rows are at least as high as the small images: 18 pixels.
constexpr int kRowImageWidth = 1;
constexpr int kRowImageHeight = 18;

constexpr int kIndexColumnWidth = 100;
constexpr int kPathColumnMargin = 104;

// Four NUL-ended strings (two description and pattern pairs), then two more
// NULs.
constexpr wchar_t kOpenFilter[] =
    L"Source File (*.c, *.cpp, *.h, *.java)\0*.c;*.cpp;*.h;*.java\0"
    L"All Files (*.*)\0*.*\0\0";
static_assert(std::size(kOpenFilter) == 81);

constexpr DWORD kOpenFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;

// The next "|"-separated token of an entry, split in place as strtok does: a
// run of "|" counts as one, the "|" after a token becomes its NUL. Null when
// no token is left.
wchar_t* nextToken(wchar_t*& cursor) {
  while (*cursor == L'|') ++cursor;
  if (*cursor == L'\0') return nullptr;
  wchar_t* token = cursor;
  while (*cursor != L'\0' && *cursor != L'|') ++cursor;
  if (*cursor == L'|') *cursor++ = L'\0';
  return token;
}

bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

std::unique_ptr<wchar_t[]> newFileEntry(std::size_t number, const wchar_t* path) {
  auto entry = std::make_unique<wchar_t[]>(kEntrySize);
  const std::wstring prefix = std::to_wstring(number) + L"|";
  std::size_t length = 0;
  std::size_t bytes = 0;  // as code page 949 would count them
  auto fits = [&](std::wstring_view character) {
    std::size_t more = 0;
    for (wchar_t c : character) more += c < 0x80 ? 1 : 2;
    if (bytes + more > kEntrySize - 1) return false;
    for (wchar_t c : character) entry[length++] = c;
    bytes += more;
    return true;
  };
  // Paths from the Open dialog are far shorter than an entry; only a text put
  // into the list from elsewhere can be longer.
  const std::wstring_view text(path);
  bool whole = fits(prefix);
  for (std::size_t at = 0; whole && at < text.size();) {
    std::size_t units = isHighSurrogate(text[at]) && at + 1 < text.size() ? 2 : 1;
    whole = fits(text.substr(at, units));
    at += units;
  }
  entry[length] = L'\0';
  return entry;
}

}  // namespace file_list

using namespace file_list;

void MainDialog::setUpFileList() {
  fileList.SetExtendedStyle(fileList.GetExtendedStyle() | kListStyles);

  rowHeightImages.Create(kRowImageWidth, kRowImageHeight, ILC_COLOR, 1, 1);
  fileList.SetImageList(rowHeightImages.GetSafeHandle(), LVSIL_SMALL);

  RECT frame;
  fileList.GetWindowRect(&frame);
  int width = frame.right - frame.left;
  fileList.InsertColumn(kIndexColumn, "Index", LVCFMT_LEFT, kIndexColumnWidth);
  fileList.InsertColumn(kPathColumn, "File", LVCFMT_LEFT, width - kPathColumnMargin);
}

void MainDialog::openFiles() {
  auto dialog = std::make_unique<OpenFileDialog>(kOpenFlags, GetSafeHwnd());
  dialog->ofn.Flags |= OFN_ALLOWMULTISELECT;
  wchar_t filter[std::size(kOpenFilter)];
  std::wmemcpy(filter, kOpenFilter, std::size(filter));
  dialog->ofn.lpstrFilter = filter;

  if (dialog->DoModal() != IDOK) return;

  for (auto position = dialog->GetStartPosition(); position;) {
    std::wstring path = dialog->GetNextPathName(position);
    fileEntries.push_back(newFileEntry(fileEntries.size() + 1, path.c_str()));
    insertFileRow(&fileList, fileEntries.back().get(), fileList.GetItemCount());
  }
}

void MainDialog::insertFileRow(fw::ListCtrl* list, wchar_t* entry, int row) {
  wchar_t* cursor = entry;
  wchar_t* token = nextToken(cursor);
  if (!token) return;
  int inserted = list->InsertItem(row, token);
  for (int column = 1; (token = nextToken(cursor)) != nullptr; ++column) {
    list->SetItemText(inserted, column, token);
  }
}

void MainDialog::toggleSelectAll() {
  if (fileList.GetItemCount() == 0) return;
  // The worker's finishBatch clears the flag from its own thread.
  bool check = !allChecked.load();
  selectAllButton.SetWindowText(check ? kDeselectAllCaption : kSelectAllCaption);
  // One message per row, so that every row reports its change.
  for (int row = 0; row < fileList.GetItemCount(); ++row) {
    fileList.SetStateImage(row, check ? kCheckedBox : kUncheckedBox);
  }
  allChecked.store(check);
}

void MainDialog::closeCheckedFiles() {
  freeFileEntries();
  for (int row = 0; row < fileList.GetItemCount(); ++row) {
    if (isCheckedRow(fileList, row)) continue;
    std::wstring path = fileList.GetItemText(row, kPathColumn);
    fileEntries.push_back(newFileEntry(fileEntries.size() + 1, path.c_str()));
  }
  fileList.DeleteAllItems();
  for (const auto& entry : fileEntries) insertFileRow(&fileList, entry.get(), fileList.GetItemCount());

  if (fileList.GetItemCount() == 0) {
    selectAllButton.SetWindowText(kSelectAllCaption);
    allChecked.store(false);
  }
}

void MainDialog::listItemChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  int rows = fileList.GetItemCount();
  if (rows == 0) return;
  bool anyChecked = false;
  for (int row = 0; row < rows && !anyChecked; ++row) anyChecked = isCheckedRow(fileList, row);
  enableControl(IDOK, anyChecked);
  enableControl(IDC_CLOSE_FILES, anyChecked);
}

void MainDialog::freeFileEntries() {
  // Releases the array's own storage too.
  std::vector<std::unique_ptr<wchar_t[]>>().swap(fileEntries);
}
