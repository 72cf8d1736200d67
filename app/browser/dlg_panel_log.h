// The log page of the main window. It lists either the event logs a
// recorder wrote (alarms, operations, system events, read from a folder the
// user picks) or the program's own operate log, in a time range, and exports
// the list shown to an Excel workbook. An administrator whose password was
// checked in this process also sees every user's operate log, opens the
// database's folder and imports another operate-log database.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/ui/post_target.h"
#include "app/ui/window_worker.h"
#include "plugins/framework/fenu_types.h"

class CCxButton;
class CDlgLoading;
class CColorPicker;
class CXListCtrl;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QTimeEdit;
struct EventFilter;
enum class ImportResult;

class CDlgPanelLog : public QWidget {
 public:
  explicit CDlgPanelLog(QWidget* parent = nullptr);

  // The control with the template's id, or null.
  QWidget* Control(int id) const;
  CXListCtrl* DeviceList() const { return device_list_; }
  CXListCtrl* OperateList() const { return operate_list_; }
  const std::vector<EventRecord>& Events() const { return events_; }
  bool IsOperateMode() const { return operate_mode_; }

  // Shows the device logs (false) or the operate log (true).
  void ShowLogMode(bool operate);
  // The search button: a folder's device logs, or the operate log.
  void OnSearch();
  void OnExport();
  void OnOpenDatabaseFolder();
  // Imports on a worker behind the loading box, whose Cancel stops it.
  void OnImportDatabase();
  // From the start of an import until its result was shown.
  bool IsImporting() const { return importing_; }
  // The loading box of imports; null until the first.
  CDlgLoading* ImportBox() const { return import_box_; }
  void RefillEvents();

  // Shows a file in the file manager (ShowInFileManager by default).
  std::function<bool(const std::string& path)> showInFileManager;
  // Whether the logged-in user has the administrator's rights, asked when
  // the operate log shows; the program's hook may ask for the password an
  // administrator was never asked for (no prompt by default).
  std::function<bool()> gainAdminRights;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void CreateControls();
  void CreateColorPickers();
  void SetupDeviceList();
  void SetupOperateList();
  void FillUserCombo();
  void ApplyLogColors();
  void OnColorChanged(CColorPicker* picker, int kind);
  void SearchDeviceLogs();
  bool QueryOperateLog();
  std::string ChooseLogFolder();
  bool CheckTimeRange();
  void GetTimeRange(SYSTEMTIME& start, SYSTEMTIME& end) const;
  EventFilter CurrentFilter() const;
  void AddEventRow(const EventRecord& event, const EventFilter& filter);
  void StartImport(const std::string& source);
  void OnImportDone(uintptr_t generation, const std::string& source, ImportResult result);
  template <typename T>
  T* Add(int id, T* control);

  QComboBox* user_combo_ = nullptr;
  CXListCtrl* operate_list_ = nullptr;
  QComboBox* mode_combo_ = nullptr;
  QCheckBox* time_check_ = nullptr;
  CCxButton* search_ = nullptr;
  CCxButton* export_ = nullptr;
  CColorPicker* system_color_ = nullptr;
  CColorPicker* operate_color_ = nullptr;
  CColorPicker* alarm_color_ = nullptr;
  QTimeEdit* start_time_ = nullptr;
  QDateEdit* start_date_ = nullptr;
  QTimeEdit* end_time_ = nullptr;
  QDateEdit* end_date_ = nullptr;
  QCheckBox* system_check_ = nullptr;
  QCheckBox* operate_check_ = nullptr;
  QCheckBox* alarm_check_ = nullptr;
  CXListCtrl* device_list_ = nullptr;
  CCxButton* open_db_folder_ = nullptr;
  CCxButton* import_db_ = nullptr;
  std::vector<EventRecord> events_;
  std::map<int, QWidget*> controls_;
  bool operate_mode_ = false;
  // The user combo holds every user's name.
  bool combo_for_admin_ = false;
  CDlgLoading* import_box_ = nullptr;
  bool importing_ = false;
  CPostGuard guard_{this};
  // Last: stopped before anything its job posts to goes away.
  CWindowWorker import_worker_;
};
