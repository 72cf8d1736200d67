// Combo box with a most-recently-used list kept in the user's profile, one
// entry per name ("#1" newest, up to the maximum). The login box keeps its
// user names here. Uses the plain combo-box look.
#pragma once

#include <QComboBox>
#include <QStringList>

class CMRUComboBox : public QComboBox {
 public:
  explicit CMRUComboBox(QWidget* parent = nullptr);
  ~CMRUComboBox() override;

  void SetMRUSection(const QString& section);
  // Ignored unless the format contains "%d".
  void SetMRUValueFormat(const QString& format);
  bool SetAutoSaveAfterAdd(bool on);
  bool SetAutoRefreshAfterAdd(bool on);

  bool LoadMRU();
  bool SaveMRU();
  bool AddToMRU(const QString& text);
  // Refills the drop-down from the list, newest first.
  void RefreshCtrl();
  QStringList GetMRUList() const { return entries_; }

  // The profile file the lists are kept in.
  static QString ProfilePath();

 private:
  bool SettingsValid() const;
  QString EntryName(int index) const;

  QStringList entries_;
  bool has_list_ = false;
  QString section_;
  QString format_;
  int maximum_ = 10;
  bool save_on_destroy_ = true;
  bool save_after_add_ = false;
  bool refresh_after_add_ = false;
};
