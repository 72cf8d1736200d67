// The convert box: one recording group to one AVI-format file. The user
// picks the channel files, a time range inside the group, the channel whose
// sound is kept and the file type, then starts, watches the progress and may
// stop. The box is modeless: its owner makes it once, hidden, and shows it
// again for each group; a conversion goes on while the box is hidden.
//
// Use from the video page (convert command): stop playback, then
//   convertBox->ShowForGroup(group, pluginName);
// with the group that plays (or the selected one) and the main window's
// plug-in name; nothing more comes back to the page. While a conversion
// runs the box keeps its group and ignores the new one.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/playback/av_convertor.h"
#include "app/ui/dlg_popup_base.h"
#include "app/ui/post_target.h"
#include "plugins/framework/fenu_types.h"

class CCxTextButton;
class CListCtrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTimeEdit;

class CDlgConvert : public CDlgPopupBase {
 public:
  explicit CDlgConvert(QWidget* parent = nullptr);
  ~CDlgConvert() override;

  // Shows the box (restored when minimised, raised) and loads the group.
  void ShowForGroup(const ChannelSetRecord& record, const char* pluginName);
  // Puts the group into the controls; nothing while converting.
  void LoadGroup(const ChannelSetRecord& record);
  void SetPluginName(const char* pluginName);
  bool IsConverting() const { return convertor_.IsOpen(); }

  // Start (or stop, while converting) button.
  void OnStart();
  void Stop();
  // The close button: asks before it stops a running conversion; then the
  // box hides.
  void reject() override;
  void OnConvertProgress(int kind, int value);

  CListCtrl* List() const { return list_; }
  QComboBox* AudioCombo() const { return audio_; }
  QTimeEdit* StartPicker() const { return startPicker_; }
  QTimeEdit* EndPicker() const { return endPicker_; }
  QRadioButton* Mp4Radio() const { return mp4_; }
  QRadioButton* AviRadio() const { return avi_; }
  QProgressBar* Progress() const { return progress_; }
  CCxTextButton* StartButton() const { return start_; }
  QString TargetPath() const;

 protected:
  int OnCreateContent() override;
  void OnSizeContent(int cx, int cy) override;
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  struct Selection {
    std::vector<std::string> paths;
    std::vector<int> channels;
    std::vector<int> rows;
    int audioIndex = 0;
  };
  // The engine's conversion thread posts through this.
  struct ProgressContext {
    PostHandle handle;
    CDlgConvert* box;
    int generation;
  };
  static void ConvertCallback(int kind, int value, void* user);

  Selection SelectedFiles() const;
  // Reads the pickers; false when the range is not inside the group.
  bool ReadRange(int64_t& start, int64_t& end) const;
  bool OpenConversion(const Selection& files);
  // Creates the output file and starts; false (reported) when either fails.
  bool StartConversion(const Selection& files, int64_t rangeStart, int64_t rangeEnd);
  void SetConverting(bool on);
  void OnItemChanged(int row);
  void AddAudioChoice(int channel);
  void RemoveAudioChoice(int channel);
  void UpdateFileType(int checkedCount);
  int CheckedCount() const;

  CListCtrl* list_;
  QProgressBar* progress_;
  QTimeEdit* startPicker_;
  QTimeEdit* endPicker_;
  QComboBox* audio_;
  QRadioButton* mp4_;
  QRadioButton* avi_;
  QLineEdit* folderEdit_;
  QLineEdit* targetEdit_;
  QLineEdit* fileTimeEdit_;
  CCxTextButton* openFolder_;
  CCxTextButton* start_;
  CCxTextButton* openTarget_;
  CCxTextButton* changeFolder_;
  std::vector<QLabel*> labels_;

  ChannelSetRecord record_{};
  int64_t fileStart_ = 0;
  int64_t fileEnd_ = 0;
  std::string plugin_;
  bool loading_ = false;
  int startOffset_ = 0;
  int length_ = 0;
  int generation_ = 0;

  // Declared before the conversion, so it outlives the engine's thread.
  CPostGuard guard_;
  std::unique_ptr<ProgressContext> context_;
  CAVConvertor convertor_;
};
