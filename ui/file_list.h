// What the file list and the batch worker agree on: the check box rule, the
// file entries behind the rows, and the captions of the select-all toggle.
#pragma once

#include <cstddef>
#include <memory>

#include "framework/list_ctrl.h"

namespace file_list {

// Column 1 of every row holds the full path of its source file.
constexpr int kIndexColumn = 0;
constexpr int kPathColumn = 1;

// State images of a list with check boxes.
constexpr int kUncheckedBox = 1;
constexpr int kCheckedBox = 2;

// A row counts as checked unless it shows the unchecked box: a row with no
// check box image at all (index 0) is converted like a checked one.
inline bool isCheckedRow(const fw::ListCtrl& list, int row) { return list.GetStateImage(row) != kUncheckedBox; }

// A file entry: "<number>|<path>", wide, holding what a heap buffer of this
// many bytes of code page 949 held: an ASCII character counts one byte, any
// other UTF-16 unit two (every character code page 949 holds beyond ASCII is
// two bytes there), so a name that code page holds is kept exactly as far as
// it always was.
constexpr std::size_t kEntrySize = 512;

// A new entry for `path`. A path too long for the entry is cut before the
// first character that would not fit whole (a surrogate pair is one), so
// the entry is always a whole NUL-ended text.
std::unique_ptr<wchar_t[]> newFileEntry(std::size_t number, const wchar_t* path);

inline constexpr char kSelectAllCaption[] = "Select All";
inline constexpr char kDeselectAllCaption[] = "Deselect All";

}  // namespace file_list
