// The list view, its image list and the progress bar, as the main dialog's
// file list and batch use them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "framework/window.h"

namespace fw {

class ListCtrl : public Window {
 public:
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
};

class ProgressCtrl : public Window {
 public:
  void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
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
