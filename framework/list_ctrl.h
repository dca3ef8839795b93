// The list view, its image list and the progress bar, as the main dialog's
// file list and batch use them. Every operation is one window message, so the
// batch worker may call them from its own thread: Windows runs the message on
// the thread that owns the control and the caller waits for it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "framework/window.h"

namespace fw {

class ListCtrl : public Window {
 public:
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }

  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // A mask of 0 means every bit of `style` is written.
  void SetExtendedStyle(DWORD style) { SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)); }
  HIMAGELIST SetImageList(HIMAGELIST images, int which) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(images)));
  }

  int InsertColumn(int column, const char* heading, int format, int width) {
    LVCOLUMNA info{};
    info.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
    info.fmt = format;
    info.cx = width;
    info.pszText = const_cast<char*>(heading);
    info.iSubItem = column;
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)));
  }

  // A row with text only (no state, image or parameter); the list's index for
  // it, or -1. Rows are wide text: they hold file names, which the system's
  // code page may not.
  int InsertItem(int row, const wchar_t* text) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(text);
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  }
  BOOL SetItemText(int row, int column, const wchar_t* text) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
  }
  // The whole text of a cell, however long: the list copies at most the
  // buffer it is given, so the buffer grows until the text fits with room.
  std::wstring GetItemText(int row, int column) const {
    std::wstring text(256, L'\0');
    for (;;) {
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = text.data();
      item.cchTextMax = static_cast<int>(text.size());
      int length =
          static_cast<int>(SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
      if (length < static_cast<int>(text.size()) - 1) {
        text.resize(static_cast<size_t>(length < 0 ? 0 : length));
        return text;
      }
      text.assign(text.size() * 2, L'\0');
    }
  }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }

  UINT GetItemState(int row, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(row), static_cast<LPARAM>(mask)));
  }
  BOOL SetItemState(int row, UINT state, UINT mask) {
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
  }
  // The index of a row's state image (the check box of a list with check
  // boxes): 0 for none, 1 unchecked, 2 checked.
  int GetStateImage(int row) const { return static_cast<int>(GetItemState(row, LVIS_STATEIMAGEMASK) >> 12); }
  BOOL SetStateImage(int row, int index) {
    return SetItemState(row, INDEXTOSTATEIMAGEMASK(static_cast<UINT>(index)), LVIS_STATEIMAGEMASK);
  }
};

class ProgressCtrl : public Window {
 public:
  // The whole range of an int: a list may hold more rows than 16 bits count.
  void SetRange32(int lower, int upper) {
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
  }
  int SetPos(int position) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position))); }
};

// Owns one image list handle.
class ImageList {
 public:
  ImageList() = default;
  ~ImageList() {
    if (handle_) ::ImageList_Destroy(handle_);
  }
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;

  bool Create(int width, int height, UINT flags, int initial, int grow) {
    if (handle_) return false;
    handle_ = ::ImageList_Create(width, height, flags, initial, grow);
    return handle_ != nullptr;
  }
  HIMAGELIST GetSafeHandle() const { return handle_; }

 private:
  HIMAGELIST handle_ = nullptr;
};

}  // namespace fw
