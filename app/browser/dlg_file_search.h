// The search panel of the file page with its criteria and result-list
// sub-panels. The page keeps one as a member; the panel is made into a
// window only when Create runs, and nothing in the program runs it yet.
#pragma once

#include <QWidget>

class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTimeEdit;

// Start and end, each a date and a time, over a list.
class CDlgSearchCriteria : public QWidget {
 public:
  explicit CDlgSearchCriteria(QWidget* parent = nullptr);
};

// One list.
class CDlgSearchFileList : public QWidget {
 public:
  explicit CDlgSearchFileList(QWidget* parent = nullptr);
};

class CDlgFileSearch : public QWidget {
 public:
  explicit CDlgFileSearch(QWidget* parent = nullptr);

  // Makes the two sub-panels as shown children; once.
  void Create();
  CDlgSearchCriteria* Criteria() const { return criteria_; }
  CDlgSearchFileList* FileList() const { return file_list_; }

 private:
  CDlgSearchCriteria* criteria_ = nullptr;
  CDlgSearchFileList* file_list_ = nullptr;
};
