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

// A file entry: "<number>|<path>" in a heap buffer of this many bytes.
constexpr std::size_t kEntrySize = 512;

// A new entry for `path`. A path too long for the buffer is cut at a
// character boundary, so the entry is always a whole NUL-ended text.
std::unique_ptr<char[]> newFileEntry(std::size_t number, const char* path);

inline constexpr char kSelectAllCaption[] = "Select All";
inline constexpr char kDeselectAllCaption[] = "Deselect All";

}  // namespace file_list
