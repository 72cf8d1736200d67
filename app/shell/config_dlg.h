// The System page of the settings box: language, cell count, map type and
// GPS options, display switches and the three text overlays with their
// positions, and the buttons that forget the saved recording password and
// open the file-association list. OK stores each setting once; Cancel puts
// back what the page changed before OK (the video page's layout, which a
// new cell count changes at once).
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "app/core/file_group.h"

class CCxTextButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QSpinBox;

class CConfigDlg : public QWidget {
 public:
  // One text overlay: its switch, position list and left/top edits.
  struct Overlay {
    QCheckBox* show;
    QComboBox* position;
    QSpinBox* left;
    QSpinBox* top;
    // Position, left, pixels, top, pixels.
    QWidget* labels[5];
  };

  explicit CConfigDlg(QWidget* parent = nullptr);

  void OnInitDialog();
  // True when the settings were stored (the box then closes).
  bool OnOK();
  void OnCancel();
  void OnClearPassword();
  void OnFileRelation();
  void OnWindowCountChanged(int selection);

  // Ends the settings box with a result.
  std::function<void(int)> endBox;
  // Shows a layout mode on the video page at once.
  std::function<void(int)> showLayout;
  // The main window's file groups, for the association list.
  const std::vector<FileGroupRecord>* fileGroups = nullptr;

  QComboBox* languageBox() const { return language_; }
  QComboBox* windowCountBox() const { return windowCount_; }
  QComboBox* mapTypeBox() const { return mapType_; }
  QCheckBox* fixGpsCheck() const { return fixGps_; }
  QCheckBox* trackGpsCheck() const { return trackGps_; }
  QCheckBox* watermarkCheck() const { return watermark_; }
  QCheckBox* rgb16Check() const { return rgb16_; }
  const Overlay& overlay(int n) const { return overlays_[n]; }
  CCxTextButton* clearPasswordButton() const { return clearPassword_; }
  CCxTextButton* fileRelationButton() const { return fileRelation_; }
  CCxTextButton* okButton() const { return ok_; }
  CCxTextButton* cancelButton() const { return cancel_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  Overlay MakeOverlay(int checkTextId);
  void LayoutControls();
  void LayoutOverlay(const Overlay& overlay, int y);
  // The first position outside its range: message, focus, false.
  bool CheckPositions();
  void StoreSettings();
  void RestoreLayout();

  QComboBox* mapType_;
  QComboBox* language_;
  QComboBox* windowCount_;
  CCxTextButton* ok_;
  CCxTextButton* cancel_;
  CCxTextButton* fileRelation_;
  CCxTextButton* clearPassword_;
  QCheckBox* fixGps_;
  QCheckBox* trackGps_;
  QCheckBox* watermark_;
  QCheckBox* rgb16_;
  Overlay overlays_[3];
  QGroupBox* groups_[4];
  // Language, windows, map type.
  QWidget* labels_[3];
  int languageAtOpening_ = -1;
  int windowCountAtOpening_ = 2;
  // The video page's layout at opening, which may be none of the count's
  // plain grids.
  int layoutAtOpening_ = 20;
  bool cellsShown_ = false;
};
