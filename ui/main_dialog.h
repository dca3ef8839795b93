// The program's only working window: the file list and its buttons for batch
// conversion, the edit box and its button for typed text, the two radio
// groups for source mode and language.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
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
  const char* keywordPathFor(Language language) const { return keywordFiles_.pathFor(language); }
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
  void insertFileRow(fw::ListCtrl* list, char* entry, int row);
  void toggleSelectAll();
  void closeCheckedFiles();
  void listItemChanged(NMHDR* header, LRESULT* result);
  void freeFileEntries();

  // The batch, as its owner: called on the worker thread.
  int rowCount() override;
  bool isRowChecked(int row) override;
  std::string rowPath(int row) override;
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
  std::vector<std::unique_ptr<char[]>> fileEntries;  // the "%d|%s" entries behind the rows
  bool editCleared = false;
  Language language_ = Language::C;
  // Last: it ends its worker before the members that the worker reaches go.
  BatchRun batch_{*this};
};
