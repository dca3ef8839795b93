// The program's only working window: the file list and its buttons for batch
// conversion, the edit box and its button for typed text, the two radio
// groups for source mode and language.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/list_ctrl.h"
#include "framework/thread.h"
#include "tooltip/tooltip_window.h"
#include "ui/control_ids.h"

class HtmlConverter;

class MainDialog : public fw::Dialog {
 public:
  explicit MainDialog(fw::Window* parent = nullptr);
  ~MainDialog() override;

  BOOL DestroyWindow() override;
  void DoDataExchange(fw::DataExchange& dx) override;
  BOOL PreTranslateMessage(MSG* message) override;
  BOOL OnInitDialog() override;

  // The keyword file of a language: Java for any non-zero flag.
  const char* keywordPathFor(int javaMode) const;
  // Converts one source with the keyword list of its language: the file at
  // keywordPathFor, or the program's own copy where no file could be written.
  int convertSource(HtmlConverter& converter, const char* sourcePath, int javaMode) const;

 protected:
  void OnOK() override;
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  // The window itself.
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void applyRadioChoice(UINT id);
  void clearEditOnFirstFocus();
  void showHomePageAndAbout();

  // Help texts and their tooltip window.
  void setUpHelpTexts();
  BOOL declineToolTipText(UINT id, NMHDR* header, LRESULT* result);

  // Keyword files.
  void provisionKeywordFiles();
  void writeKeywordFile(WORD resourceId, const char* baseName, char (&pathBuffer)[512],
                        std::string_view& builtInList);

  // Typed text.
  void convertTypedText();

  // The file list.
  void setUpFileList();
  void openFiles();
  void insertFileRow(fw::ListCtrl* list, char* entry, int row);
  void toggleSelectAll();
  void closeCheckedFiles();
  void listItemChanged(NMHDR* header, LRESULT* result);
  void listColumnClicked(NMHDR* header, LRESULT* result);
  void freeFileEntries();

  // The batch.
  void createStopEvent();
  void startWorker();
  void finishBatch();
  friend UINT ConversionWorker(void* parameter);

 public:
  // Members in the order the dialog declares them; the tests read them back
  // through the window, never directly.
  fw::Button selectAllButton;
  fw::Button openButton;
  fw::Button convertTextButton;
  fw::Edit sourceEdit;
  fw::ProgressCtrl progressBar;
  fw::ListCtrl fileList;
  HICON icon = nullptr;
  std::atomic<fw::Thread*> workerThread{nullptr};
  char cppKeywordPath[512] = {};
  char javaKeywordPath[512] = {};
  // Set only when neither the root of C: nor the user's folder could take the
  // list: the resource's bytes, which live as long as the program.
  std::string_view cppBuiltInList;
  std::string_view javaBuiltInList;
  ToolTipWindow toolTip;
  fw::ImageList rowHeightImages;
  int allChecked = 0;
  std::vector<char*> fileEntries;  // owns the 512-byte entries behind the rows
  int editCleared = 0;
  int javaMode = 0;

 private:
  // The batch worker's thread, kept until it has ended so that the dialog can
  // wait for it; workerThread names it only while the batch runs.
  std::unique_ptr<fw::Thread> workerThreadOwner;
};
