// The program's only working window: the file list and its buttons for batch
// conversion, the edit box and its button for typed text, the two radio
// groups for source mode and language.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/list_ctrl.h"
#include "engine/source_language.h"
#include "jobs/batch_run.h"
#include "jobs/keyword_files.h"
#include "tooltip/tooltip_window.h"
#include "ui/about_button.h"
#include "ui/control_ids.h"

class MainDialog : public fw::Dialog, private BatchOwner {
 public:
  explicit MainDialog(fw::Window* parent = nullptr);
  ~MainDialog() override;

  BOOL DestroyWindow() override;
  void DoDataExchange(fw::DataExchange& dx) override;
  BOOL PreTranslateMessage(MSG* message) override;
  BOOL OnInitDialog() override;

  // The language of typed text.
  Language language() const { return language_; }
  // The keyword files written at start-up, which every conversion reads.
  const KeywordFiles& keywordFiles() const { return keywordFiles_; }
  const wchar_t* keywordPathFor(Language language) const { return keywordFiles_.pathFor(language); }
  // The batch that "HTML 파일로 변환" starts.
  const BatchRun& batch() const { return batch_; }
  ToolTipWindow& toolTip() { return toolTip_; }

 protected:
  void OnOK() override;
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  enum class SourceMode { Files, Typed };

  // The window itself.
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void applyRadioChoice(UINT id);
  void switchMode(SourceMode mode);
  // Every control the code enables, disables, shows or hides goes through
  // these: one that has the focus hands it to the next control in tab order
  // before it stops taking it, so the keyboard is never left on a control
  // that cannot be used.
  void enableControl(int id, bool enable);
  void showControl(fw::Window& control, bool show);
  void handFocusOnFrom(HWND control);
  void clearEditOnFirstFocus();
  void showHomePageAndAbout();
  void OnDpiChanged(UINT dpi, const RECT* suggested);

  // Help texts and their tooltip window.
  void setUpHelpTexts();
  void placeHelpTexts();
  BOOL declineToolTipText(UINT id, NMHDR* header, LRESULT* result);

  // Typed text.
  void convertTypedText();

  // The file list.
  void setUpFileList();
  void openFiles();
  void insertFileRow(fw::ListCtrl* list, wchar_t* entry, int row);
  void toggleSelectAll();
  void closeCheckedFiles();
  void listItemChanged(NMHDR* header, LRESULT* result);
  void freeFileEntries();

  // The buttons of the file road while a batch runs and once it is over,
  // and where the focus goes at either moment.
  enum class BatchState { Busy, Idle };
  void showBatchState(BatchState state);
  // Sent by the worker's finishing steps, so that they run on the interface
  // thread: only there does the dialog know where the focus is.
  static constexpr UINT kFinishBatch = WM_APP + 1;
  LRESULT finishBatch(WPARAM, LPARAM);
  // The worker's questions about the rows, sent so that each is answered
  // whole on the interface thread, where the rows change: nothing the user
  // does can come between a row's check box and its path.
  static constexpr UINT kCountCheckedRows = WM_APP + 2;
  static constexpr UINT kReadCheckedRow = WM_APP + 3;  // wParam the row, lParam the answer
  LRESULT countCheckedRows(WPARAM, LPARAM);
  LRESULT readCheckedRow(WPARAM row, LPARAM answer);

  // The batch, as its owner: called on the worker thread.
  int rowCount() override;
  int checkedRowCount() override;
  std::optional<std::wstring> checkedRowPath(int row) override;
  void startProgress(int rows) override;
  void progress(int rowsDone) override;
  void batchFinished() override;

  // Members in the order the dialog declares them.
  fw::Button selectAllButton;
  fw::Button openButton;
  fw::Button convertTextButton;
  fw::Edit sourceEdit;
  fw::ProgressCtrl progressBar;
  fw::ListCtrl fileList;
  AboutButton aboutButton;
  HICON icon = nullptr;
  KeywordFiles keywordFiles_;
  ToolTipWindow toolTip_;
  fw::ImageList rowHeightImages;
  // Every row checked by "Select All"; the worker's finishing steps clear it.
  std::atomic<bool> allChecked{false};
  std::vector<std::unique_ptr<wchar_t[]>> fileEntries;  // the "%d|%s" entries behind the rows
  bool editCleared = false;
  // The control that had the focus when the batch started, and the one the
  // focus went to meanwhile: when the batch ends with the focus still there,
  // it goes back.
  HWND batchStarter_ = nullptr;
  HWND focusDuringBatch_ = nullptr;
  Language language_ = Language::C;
  // Last: it ends its worker before the members that the worker reaches go.
  BatchRun batch_{*this};
};
