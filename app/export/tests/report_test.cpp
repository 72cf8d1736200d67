// The printed report: its page layout on screen, the map picture and the
// two printed pages, checked with the PDF tools.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTextEdit>
#include <QtEndian>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/export/bmp_file.h"
#include "app/export/dlg_get_picture.h"
#include "app/export/dlg_print_notes.h"
#include "app/export/tests/export_test_support.h"
#include "app/playback/g_map.h"
#include "app/ui/cx_button.h"
#include "app/ui/wnd_img.h"
#include "platform/map/map_widget.h"
#include "platform/map/tile_source.h"

namespace fs = std::filesystem;

namespace {

class ReportTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove(UserTileSourcePath());  // no tiles: nothing leaves the machine
    MapInitialize();
    home_ = std::getenv("HOME");
  }
  void TearDown() override { MapUnInitialize(); }

  // n pictures of distinct colours.
  std::vector<std::string> Pictures(int n) {
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) {
      QImage picture(176, 120, QImage::Format_RGB888);
      picture.fill(QColor::fromHsv(40 * i, 200, 220));
      paths.push_back(home_ + "/picture" + std::to_string(i) + ".bmp");
      picture.save(QString::fromStdString(paths.back()), "BMP");
    }
    return paths;
  }

  ReportContent Content(int pictures) {
    ReportContent content;
    content.pictures = Pictures(pictures);
    content.driver = "Ali Veli";
    content.speed = "62.50 km/h";
    content.longitude = "138.6";
    content.latitude = "-34.9";
    content.heading = 2;
    return content;
  }

  // Prints through the print dialog to a PDF file.
  std::string PrintToPdf(CDlgGetPicture& report, const std::string& name) {
    const std::string pdf = home_ + "/" + name + ".pdf";
    CDialogAnswer answer([&](QDialog& box) {
      QPrinter* printer = dynamic_cast<QPrintDialog&>(box).printer();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(QString::fromStdString(pdf));
      return QDialog::Accepted;
    });
    EXPECT_TRUE(report.Print());
    EXPECT_EQ(answer.Count(), 1);
    return pdf;
  }

  std::string home_;
};

TEST_F(ReportTest, PrintsTwoPagesWithTitlesPicturesMapAndNotes) {
  CDlgGetPicture report;
  report.SetContent(Content(3));
  report.show();
  // The map is centred on the vehicle: longitude first.
  const QPointF centre = report.MapFrame()->findChild<CMapWidget*>()->Center();
  EXPECT_NEAR(centre.x(), 138.6, 1e-9);
  EXPECT_NEAR(centre.y(), -34.9, 1e-9);

  // Clicking the third picture puts it on the notes page.
  CDlgPrintNotes* notes = report.NotesPage();
  ASSERT_NE(notes, nullptr);
  EXPECT_TRUE(notes->isVisible());
  QTest::mouseClick(report.Cell(2), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(notes->PicturePath().toStdString(), Content(3).pictures[2]);
  QTest::keyClicks(notes->NotesBox(), "Broken mirror");
  QTest::keyClick(notes->NotesBox(), Qt::Key_Return);
  QTest::keyClicks(notes->NotesBox(), "Driver on time");
  EXPECT_EQ(notes->CollectNoteLines(), (QStringList{"Broken mirror", "Driver on time"}));

  const std::string pdf = PrintToPdf(report, "report");
  EXPECT_EQ(RunCommand("pdfinfo '" + pdf + "' | awk '/^Pages:/ {print $2}'"), "2");
  const std::string page1 = RunCommand("pdftotext -f 1 -l 1 '" + pdf + "' -");
  const std::string page2 = RunCommand("pdftotext -f 2 -l 2 '" + pdf + "' -");
  for (const char* text : {"Report", "Driver Ali Veli", "Speed 62.50 km/h"})
    EXPECT_NE(page1.find(text), std::string::npos) << text << "\n" << page1;
  for (const char* text : {"Notes", "Broken mirror", "Driver on time"})
    EXPECT_NE(page2.find(text), std::string::npos) << text << "\n" << page2;
  // Three pictures and the map on page 1, the chosen picture on page 2.
  const std::string images =
      RunCommand("pdfimages -list '" + pdf + "' | tail -n +3 | awk '{print $1}'");
  EXPECT_EQ(images, "1\n1\n1\n1\n2");

  // The map picture lies in the private temporary folder, private.
  const std::string map = report.MapPicturePath().toStdString();
  ASSERT_FALSE(map.empty());
  struct stat info {};
  ASSERT_EQ(stat(map.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(fs::path(map).filename().string().rfind("quillon", 0), 0u);
}

// Run as the video page runs it (modal for the page's window), the notes
// page beside it is no window the report blocks: its exit button closes
// the report.
TEST_F(ReportTest, NotesPageExitClosesTheReportThatIsModalForThePage) {
  QWidget page;
  page.resize(400, 300);
  page.show();
  page.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  CDlgGetPicture report(&page);
  report.setWindowModality(Qt::WindowModal);
  report.SetContent(Content(1));
  report.show();
  CDlgPrintNotes* notes = report.NotesPage();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(notes));
  const CCxButton* exit = notes->ExitButton();
  // Through the window, as the window system hands clicks over.
  const QPoint at = exit->mapTo(notes, exit->rect().center());
  QTest::mouseClick(notes->windowHandle(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !report.isVisible(); }, 60000));
}

TEST_F(ReportTest, GridShapesAndAReportWithoutPictures) {
  const struct {
    int pictures;
    int columns, rows;
  } shapes[] = {{1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {4, 2, 2},
                {5, 3, 2}, {6, 3, 2}, {7, 3, 3}, {9, 3, 3}};
  for (const auto& s : shapes) {
    EXPECT_EQ(PictureGridShape(s.pictures), std::make_pair(s.columns, s.rows)) << s.pictures;
  }
  {
    // Five pictures: the sixth cell of the 3 x 2 grid shows, black.
    CDlgGetPicture report;
    report.SetContent(Content(5));
    report.show();
    for (int i = 0; i < CDlgGetPicture::kCells; ++i)
      EXPECT_EQ(report.Cell(i)->isVisible(), i < 6) << i;
    EXPECT_FALSE(report.Cell(5)->HasImage());
    EXPECT_EQ(report.Cell(0)->y(), report.Cell(2)->y());
    EXPECT_LT(report.Cell(2)->y(), report.Cell(3)->y());
  }
  CDlgGetPicture report;
  report.SetContent(Content(0));
  report.show();
  for (int i = 0; i < CDlgGetPicture::kCells; ++i) EXPECT_FALSE(report.Cell(i)->isVisible());
  EXPECT_GT(report.MapFrame()->height(), 0);
  const std::string pdf = PrintToPdf(report, "empty");
  EXPECT_EQ(RunCommand("pdfinfo '" + pdf + "' | awk '/^Pages:/ {print $2}'"), "2");
  EXPECT_EQ(RunCommand("pdfimages -list '" + pdf + "' | tail -n +3 | wc -l"), "1");
}

TEST(BmpFile, MapPictureRowsNeedNoPadding) {
  QWidget window;
  window.resize(403, 300);
  window.setAutoFillBackground(true);
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(255, 0, 0));
  window.setPalette(palette);
  const std::string path = std::string(std::getenv("HOME")) + "/map.bmp";
  ASSERT_TRUE(SaveWindowAsBmp(&window, path));
  EXPECT_EQ(fs::file_size(path), 360054u);
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray data = file.readAll();
  auto u32 = [&](int at) { return qFromLittleEndian<quint32>(data.constData() + at); };
  EXPECT_EQ(data.left(2), "BM");
  EXPECT_EQ(u32(2), 360054u);
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(18), 400u);
  EXPECT_EQ(u32(22), 300u);
  EXPECT_EQ(qFromLittleEndian<quint16>(data.constData() + 28), 24);
  // Blue, green, red.
  EXPECT_EQ(data.mid(54, 3), QByteArray("\x00\x00\xff", 3));
  // A link is never written through.
  fs::create_symlink(path, path + ".link");
  const uint8_t pixel[3] = {};
  EXPECT_FALSE(WriteBmpFile(1, 1, path + ".link", pixel));
  EXPECT_EQ(fs::file_size(path), 360054u);
}

}  // namespace
