// The file list of the main dialog: one checkable row per opened source file,
// with a "<number>|<path>" entry behind every row that the dialog owns.
#include "ui/file_list.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "jobs/cp949_text.h"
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
constexpr char kOpenFilter[] =
    "Source File (*.c, *.cpp, *.h, *.java)\0*.c;*.cpp;*.h;*.java\0"
    "All Files (*.*)\0*.*\0\0";
static_assert(sizeof kOpenFilter == 81);

constexpr DWORD kOpenFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;

// The next "|"-separated token of an entry, split in place as strtok does: a
// run of "|" counts as one, the "|" after a token becomes its NUL. Null when
// no token is left. (A "|" is never the trail byte of a Korean character.)
char* nextToken(char*& cursor) {
  while (*cursor == '|') ++cursor;
  if (*cursor == '\0') return nullptr;
  char* token = cursor;
  while (*cursor != '\0' && *cursor != '|') ++cursor;
  if (*cursor == '|') *cursor++ = '\0';
  return token;
}

}  // namespace

std::unique_ptr<char[]> newFileEntry(std::size_t number, const char* path) {
  auto entry = std::make_unique<char[]>(kEntrySize);
  int prefix = std::snprintf(entry.get(), kEntrySize, "%zu|", number);
  // Paths from the Open dialog are far shorter than an entry; only a text put
  // into the list from elsewhere can be longer. It is cut before the
  // character that would not fit whole.
  std::size_t length = static_cast<std::size_t>(prefix);
  const std::string_view text(path);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t bytes = cp949::charLength(text, at);
    if (length + bytes > kEntrySize - 1) break;
    std::memcpy(entry.get() + length, text.data() + at, bytes);
    length += bytes;
    at += bytes;
  }
  entry[length] = '\0';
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
  char filter[sizeof kOpenFilter];
  std::memcpy(filter, kOpenFilter, sizeof filter);
  dialog->ofn.lpstrFilter = filter;

  if (dialog->DoModal() != IDOK) return;

  for (auto position = dialog->GetStartPosition(); position;) {
    std::string path = dialog->GetNextPathName(position);
    fileEntries.push_back(newFileEntry(fileEntries.size() + 1, path.c_str()));
    insertFileRow(&fileList, fileEntries.back().get(), fileList.GetItemCount());
  }
}

void MainDialog::insertFileRow(fw::ListCtrl* list, char* entry, int row) {
  char* cursor = entry;
  char* token = nextToken(cursor);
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
    std::string path = fileList.GetItemText(row, kPathColumn);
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
  GetDlgItem(IDOK)->EnableWindow(anyChecked);
  GetDlgItem(IDC_CLOSE_FILES)->EnableWindow(anyChecked);
}

void MainDialog::freeFileEntries() {
  // Releases the array's own storage too.
  std::vector<std::unique_ptr<char[]>>().swap(fileEntries);
}
