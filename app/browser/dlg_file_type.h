// The left column of the file page: open a recording file or a folder, the
// time range, one check box per alarm or record type and the search button,
// which has the main window filter the recordings already found. The file
// list lies below the controls.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "app/browser/alarm_type_mgr.h"
#include "app/browser/alarm_type_selection.h"
#include "platform/core/win_types.h"

class CCxButton;
class CDlgFileList;
class CWndCalendar;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QTimeEdit;

class CDlgFileType : public QWidget {
 public:
  static constexpr int kFirstBoxId = 301;
  static constexpr int kBoxes = CAlarmTypeMgr::kMaxEntries;
  static constexpr COLORREF kBackground = 0xF1EBE8;
  static constexpr COLORREF kEdgeColor = 0x707070;

  explicit CDlgFileType(QWidget* parent = nullptr);

  CDlgFileList* FileList() const { return file_list_; }
  CWndCalendar* Calendar() const { return calendar_; }
  // The control with the template's id (boxes 301-326 included), or null.
  QWidget* Control(int id) const;
  QCheckBox* Box(int i) const { return boxes_[i]; }
  const std::vector<AlarmTypeEntry>& Table() const { return table_; }

  // The codes of the chosen types in box order, or {-1} for all types.
  std::vector<int32_t> GetSelectedAlarmTypes() const;
  // Start and end as the pickers hold them.
  void GetTimeRange(SYSTEMTIME& start, SYSTEMTIME& end) const;
  // The event types of the recordings just opened become the boxes ("All"
  // chosen); an empty map changes nothing.
  void SetAlarmTypesFromEvents(const std::map<int32_t, QString>& events);
  void EnableCriteria(bool enable);
  std::string GetFolderText() const { return folder_; }

  void OnBoxClicked(int box);
  void OnSearch();
  void OnChooseFile();
  void OnChooseFolder();
  // The record-type box: when it closes with OK the built-in types come back.
  void OnIoSettings();

  // Runs the record configuration box; true when it closed with OK. Set by
  // whoever builds the page (the box lives with the main window's boxes).
  std::function<bool(QWidget* owner)> recordConfigBox;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void CreateControls();
  void CreateButtons();
  void CreateBoxes();
  void BuildDefaultTable();
  void ShowBoxes();
  void ShowMarks();
  void LayoutBoxes();
  template <typename T>
  T* Add(int id, T* control);

  std::map<int, QWidget*> controls_;
  QTimeEdit* end_time_ = nullptr;
  QTimeEdit* start_time_ = nullptr;
  QDateEdit* start_date_ = nullptr;
  QDateEdit* end_date_ = nullptr;
  CCxButton* choose_file_ = nullptr;
  CCxButton* search_ = nullptr;
  CCxButton* io_settings_ = nullptr;
  CCxButton* choose_folder_ = nullptr;
  QGroupBox* type_group_ = nullptr;
  std::vector<QCheckBox*> boxes_;
  std::vector<AlarmTypeEntry> table_;
  CAlarmTypeSelection selection_;
  std::string folder_;  // nothing writes it; the typed-folder road is unused
  CDlgFileList* file_list_ = nullptr;
  CWndCalendar* calendar_ = nullptr;
};
