// The find-file box: a drive, a day folder on it, a time range and the alarm
// inputs to look for. The main window runs it modally for today's range
// with its input names and check marks.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/drives.h"
#include "plugins/framework/fenu_types.h"

class CListCtrl;
class QComboBox;
class QLabel;
class QPushButton;
class QTimeEdit;

class CDlgSearchFile : public QDialog {
 public:
  static constexpr int kInputs = 12;

  explicit CDlgSearchFile(QWidget* parent = nullptr);

  // The 12 input names and their check marks (1 checked); all 12 are shown.
  void SetChannels(const QString names[kInputs], const int checks[kInputs]);
  void SetRange(const QDateTime& start, const QDateTime& end);
  QDateTime GetStart() const { return start_; }
  QDateTime GetEnd() const { return end_; }

  // Where the box finds drives and the input names of a folder: the mounted
  // file systems and the recordings (with this plug-in) by default.
  std::function<std::vector<platform::Drive>()> listDrives = platform::ListDrives;
  std::function<void(const std::string& folder, IONameBlock& names)> readIoNames;
  void SetPluginName(const char* name);

  // Drive, '/', day folder; empty without either.
  std::string GetChosenFolder() const;
  // The inputs' check marks as OK stored them.
  const int* GetSelection() const { return selection_; }

  QComboBox* DriveCombo() const { return drive_combo_; }
  QComboBox* DayCombo() const { return day_combo_; }
  QTimeEdit* StartEdit() const { return start_edit_; }
  QTimeEdit* EndEdit() const { return end_edit_; }
  CListCtrl* InputList() const { return input_list_; }
  QPushButton* OkButton() const { return ok_; }

  void OnOK();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void InitDialog();
  void CreateControls();
  void FillDrives();
  void FillDayFolders();
  void FillInputList();
  void ReadInputNames();
  void OnInputChanged(int row);
  std::string SelectedDrive() const;
  bool DriveHoldsFiles(const std::string& drive) const;

  QComboBox* drive_combo_;
  QComboBox* day_combo_;
  QTimeEdit* start_edit_;
  QTimeEdit* end_edit_;
  CListCtrl* input_list_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QDateTime end_;
  QDateTime start_;
  QString drive_text_;
  QString day_text_;
  QString names_[kInputs];
  int input_count_ = kInputs - 1;
  int selection_[kInputs] = {};
  char plugin_[48] = {};
  bool initialised_ = false;
  bool updating_checks_ = false;
};
