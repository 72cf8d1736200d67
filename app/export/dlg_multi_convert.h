// The batch box: many recording groups converted at once, each to its own
// AVI-format file, over the whole group or an edited time range, with its
// own sound channel, file type and progress cell. Modal; built per use.
//
// Use from the video page (batch command), then write OperateCode 35:
//   RunBatchConvert(this, pluginName, mainWindowGroups);
// which adds every group with its index in the list as its key. The file
// list adds its selected rows with the row as key:
//   CDlgMultiConvert box(owner); box.SetPluginName(name);
//   box.AddGroup(row, record); ...; RunModal(box);
#pragma once

#include <QString>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/core/file_group.h"
#include "app/playback/av_convertor.h"
#include "app/ui/dlg_popup_base.h"
#include "app/ui/post_target.h"

class CCxTextButton;
class CSuperList;
class QLabel;
class QLineEdit;

// Heap record of UM_BATCH_CONVERT_PROGRESS (wparam), freed by the box.
struct BatchConvertProgress {
  int kind;
  int value;
  CAVConvertor* conversion;
  int key;
};

class CDlgMultiConvert : public CDlgPopupBase {
 public:
  // List columns.
  enum Column {
    kGroup,
    kChannel,
    kFile,
    kDuration,
    kFileTime,
    kStart,
    kEnd,
    kAudio,
    kProgress,
    kFormat
  };

  explicit CDlgMultiConvert(QWidget* parent = nullptr);
  ~CDlgMultiConvert() override;

  // Before the box is shown; key orders the groups.
  void AddGroup(int key, const ChannelSetRecord& record);
  void SetPluginName(const char* pluginName);

  // Button 1: start every group, or stop them while running.
  void OnOK();
  // Button 2, Esc and the close button: stop, then end the box.
  void reject() override;
  void StartAll();
  void StopAll();
  bool IsRunning() const { return running_; }
  void OnCellEdited(int row, int column, int how);
  void OnBatchProgress(const BatchConvertProgress& progress);

  CSuperList* List() const { return list_; }
  CCxTextButton* StartButton() const { return start_; }
  // The output files of the last start, by key.
  const std::map<int, std::string>& Outputs() const { return outputs_; }

  // The cell editors of the most recently made box.
  static int CellEditKind(int item, int subitem);

 protected:
  int OnCreateContent() override;
  void OnSizeContent(int cx, int cy) override;
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  struct Context {
    PostHandle handle;
    CDlgMultiConvert* box;
    CAVConvertor* conversion;
    int key;
  };
  static void ConvertCallback(int kind, int value, void* user);

  void FillList();
  int FirstRow(int key) const;
  // Opens and starts one group; false when either fails.
  bool StartGroup(int key, const ChannelSetRecord& group, CAVConvertor& conversion,
                  Context& context);
  // One group has ended (finished, stopped or failed).
  void EndGroup(bool failed);
  // Once every started group has ended: idle again, with the closing message.
  void FinishIfDone();
  void SetRunning(bool on);

  CSuperList* list_;
  QLineEdit* folderEdit_;
  QLabel* folderLabel_;
  CCxTextButton* start_;
  CCxTextButton* cancel_;
  CCxTextButton* openFolder_;
  CCxTextButton* browse_;

  std::map<int, ChannelSetRecord> groups_;
  std::map<int, std::string> outputs_;
  std::string plugin_;
  bool running_ = false;
  bool stopped_ = false;
  bool starting_ = false;
  int finished_ = 0;
  int started_ = 0;

  // Declared before the conversions, so it outlives their threads.
  CPostGuard guard_;
  std::vector<std::unique_ptr<Context>> contexts_;
  std::vector<std::unique_ptr<CAVConvertor>> conversions_;
};

// Runs the batch box over groups (key = index) and returns its result.
int RunBatchConvert(QWidget* owner, const char* pluginName,
                    std::span<const FileGroupRecord> groups);
