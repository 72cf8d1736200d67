// The printed report of the moment: the report page (driver and speed
// lines, up to nine pictures of the channels, a live map around the
// vehicle) on the left half of the screen and the notes page (the chosen
// picture, notes, Print and Exit) on the right; printing makes two pages.
//
// Use from the video page (report command, with a group open):
//   ReportContent content;
//   content.pictures = CaptureReportPictures(player, layoutCount, soundChannel, channelCount);
//   content.driver = ...; content.speed = FormatSpeed(...); content.longitude = ...;
//   content.latitude = ...; content.heading = sector;
//   ShowReport(this, content);   // modal; the page writes OperateCode 23
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/export/print_wnd.h"
#include "app/playback/g_map.h"

class CCxTextButton;
class CDlgPrintNotes;
class CKamuer;
class CQtNativeWindow;
class CWndImg;
class QLabel;

struct ReportContent {
  std::vector<std::string> pictures;
  QString driver;
  std::string speed;
  std::string longitude;
  std::string latitude;
  int heading = 0;  // sector of the vehicle's heading
};

class CDlgGetPicture : public QDialog {
 public:
  static constexpr int kCells = 9;
  static constexpr int kTimerMs = 2500;

  explicit CDlgGetPicture(QWidget* parent = nullptr);
  ~CDlgGetPicture() override;

  void SetContent(const ReportContent& content);
  void SetPictures(const std::vector<std::string>& paths);

  // The map as it shows now, saved as a temporary bitmap, and the print
  // job. False when the job failed.
  bool Print();
  // Places the vehicle and centres the map on it.
  void CentreVehicle();
  void OnPictureSelected(int index);
  // What printing makes of the pages now.
  ReportPrintout Printout() const;

  CDlgPrintNotes* NotesPage() const { return notes_.get(); }
  CWndImg* Cell(int i) const { return cells_[i]; }
  CPrintWnd* PrintWindow() const { return printWnd_; }
  QWidget* MapFrame() const;
  const QString& MapPicturePath() const { return mapPicture_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void InitMap();
  void PlaceWindows();
  void LayoutControls();
  void PlaceCells(const QRect& grid, int columns, int rows);
  void OnTimer();

  CCxTextButton* centre_;
  QLabel* notice_;
  QLabel* speedLine_;
  QLabel* driverLine_;
  CQtNativeWindow* mapFrame_;
  CWndImg* cells_[kCells];
  CPrintWnd* printWnd_;
  std::unique_ptr<CDlgPrintNotes> notes_;
  QStringList pictures_;
  QString mapPicture_;
  ReportContent content_;
  CGMap map_;
  QTimer timer_;
};

// Each picture of the report in its own new temporary bitmap: the sound
// channel's when the layout shows one cell and it can be captured, else
// every channel's in order (a failed capture still lists its path).
std::vector<std::string> CaptureReportPictures(CKamuer& player, int layoutCount, int soundChannel,
                                               int channelCount);

// Runs the report modally.
int ShowReport(QWidget* page, const ReportContent& content);
