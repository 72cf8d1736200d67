/*
 * Keeps recent texts in memory, newest first, and moves them between a section of an INI file and
 * the drop-down. Section and value format must be set before the first LoadMRU or AddToMRU, which
 * fail on incomplete settings. AddToMRU changes the list alone unless the refresh and save flags
 * are on; the destructor saves as well by default.
 */
#include "app/ui/mru_combo_box.h"

#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>

CMRUComboBox::CMRUComboBox(QWidget* parent) : QComboBox(parent) {}

CMRUComboBox::~CMRUComboBox() {
  if (save_on_destroy_) SaveMRU();
}

QString CMRUComboBox::ProfilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/Tarnview/Tarnview.ini";
}

void CMRUComboBox::SetMRUSection(const QString& section) { section_ = section; }

void CMRUComboBox::SetMRUValueFormat(const QString& format) {
  if (format.contains("%d")) format_ = format;
}

bool CMRUComboBox::SetAutoSaveAfterAdd(bool on) {
  const bool previous = save_after_add_;
  save_after_add_ = on;
  return previous;
}

bool CMRUComboBox::SetAutoRefreshAfterAdd(bool on) {
  const bool previous = refresh_after_add_;
  refresh_after_add_ = on;
  return previous;
}

bool CMRUComboBox::SettingsValid() const {
  return maximum_ > 0 && format_.contains("%d") && !section_.isEmpty();
}

// The format "#%d" with index 1 gives "#1".
QString CMRUComboBox::EntryName(int index) const {
  QString name = format_;
  return name.replace("%d", QString::number(index));
}

bool CMRUComboBox::LoadMRU() {
  if (!SettingsValid()) return false;
  QSettings profile(ProfilePath(), QSettings::IniFormat);
  profile.beginGroup(section_);
  entries_.clear();
  for (int i = 1; i <= maximum_; ++i) {
    const QString entry = profile.value(EntryName(i)).toString();
    // Gaps close up: if only the first and third names are stored, they become entries 0 and 1,
    // and the next save renumbers them.
    if (!entry.isEmpty()) entries_.append(entry);
  }
  has_list_ = true;
  return true;
}

bool CMRUComboBox::SaveMRU() {
  // Without a list that was loaded or added to, saving would wipe the stored section and write
  // nothing back.
  if (!has_list_ || !SettingsValid()) return false;
  QSettings profile(ProfilePath(), QSettings::IniFormat);
  // Clears names left from a longer list. This comes before beginGroup, since inside the group the
  // name would be taken relative to it.
  profile.remove(section_);
  profile.beginGroup(section_);
  for (int i = 0; i < entries_.size() && i < maximum_; ++i) {
    profile.setValue(EntryName(i + 1), entries_[i]);
  }
  profile.endGroup();
  profile.sync();
  return profile.status() == QSettings::NoError;
}

bool CMRUComboBox::AddToMRU(const QString& text) {
  if (!has_list_) {
    if (!SettingsValid()) return false;
    has_list_ = true;
  }
  // An equal entry moves to the top rather than appearing twice.
  for (int i = entries_.size() - 1; i >= 0; --i) {
    // Going backwards keeps the indexes still to be visited valid after a removal. The newest
    // spelling wins: "Admin" replaces "admin".
    if (entries_[i].compare(text, Qt::CaseInsensitive) == 0) entries_.removeAt(i);
  }
  entries_.prepend(text);
  while (entries_.size() > maximum_) entries_.removeLast();
  if (refresh_after_add_) RefreshCtrl();
  if (save_after_add_) SaveMRU();
  return true;
}

void CMRUComboBox::RefreshCtrl() {
  // clear() also empties the edit text, so it is kept here and put back below.
  const QString current = currentText();
  clear();
  for (const QString& entry : entries_) {
    if (entry.isEmpty()) continue;
    // Without a separator both searches give -1 and the whole entry is shown; "logs/a.txt" shows
    // as "a.txt".
    const int cut = std::max(entry.lastIndexOf('\\'), entry.lastIndexOf('/'));
    const QString display = entry.mid(cut + 1);
    // Only an equal name is left out: "adm" is not hidden behind "admin".
    if (findText(display, Qt::MatchFixedString) < 0) addItem(display);
  }
  if (isEditable()) {
    setEditText(current);
  } else {
    // A text no longer in the list gives -1, which leaves nothing selected.
    setCurrentIndex(findText(current, Qt::MatchFixedString));
  }
}
