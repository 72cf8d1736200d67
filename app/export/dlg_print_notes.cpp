#include "app/export/dlg_print_notes.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include "app/export/box_controls.h"
#include "app/export/dlg_get_picture.h"
#include "app/ui/cx_button.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_units.h"
#include "app/ui/path_manager.h"
#include "app/ui/ui_text.h"
#include "app/ui/wnd_img.h"

// A window of its own beside the report page, owned by it: the report runs
// modal for the main window, and a page owned by the main window would be
// blocked with it (the exit button and Esc would do nothing).
CDlgPrintNotes::CDlgPrintNotes(CDlgGetPicture* reportPage)
    : QDialog(reportPage),
      exit_(new CCxButton(this)),
      print_(MakeBoxButton(this, 11107)),
      notes_(new QTextEdit(this)),
      picture_(new CWndImg(this)),
      reportPage_(reportPage) {
  setWindowTitle(UiText(11106));
  picture_->index = 101;
  QFont font("Arial");
  font.setPixelSize(18);
  notes_->setFont(font);
  notes_->setAcceptRichText(false);
  const QString theme = QString::fromStdString(CPathManager::Instance().GetThemeFolder());
  exit_->SetImages(theme + "top_tag_btn_exit.jpg", theme + "top_tag_btn_exit_over.jpg");
  connect(print_, &CCxTextButton::clicked, this, [this] { reportPage_->Print(); });
  connect(exit_, &CCxButton::clicked, this, [this] { CloseReport(); });
  resize(DialogSize(445, 456));
}

void CDlgPrintNotes::SetPicture(const QString& path) {
  picture_->SetImage(path);
  picturePath_ = path;
}

QStringList CDlgPrintNotes::CollectNoteLines() const {
  QStringList lines;
  for (QTextBlock block = notes_->document()->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    const QString text = block.text();
    if (!layout || layout->lineCount() == 0) {
      lines.append(text);
      continue;
    }
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      lines.append(text.mid(line.textStart(), line.textLength()).left(259));
    }
  }
  return lines;
}

void CDlgPrintNotes::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  const int w = width(), h = height();
  const int cellWidth = w - 20;
  const int cellHeight = static_cast<int>(cellWidth * 0.6818181818181818);
  picture_->setGeometry(10, 52, cellWidth, cellHeight);
  const int printHeight = print_->height();
  notes_->setGeometry(10, 52 + cellHeight + 8, cellWidth,
                      std::max(h - cellHeight - printHeight - 52 - 60, 0));
  print_->move(w - print_->width() - 10, h - printHeight - 30);
  exit_->move(w - 40, 10);
}

void CDlgPrintNotes::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}

void CDlgPrintNotes::keyPressEvent(QKeyEvent* e) {
  // Inside the notes box Enter still starts a new line: the box takes it
  // before it reaches the page.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  if (e->key() == Qt::Key_Escape) return CloseReport();
  QDialog::keyPressEvent(e);
}

void CDlgPrintNotes::closeEvent(QCloseEvent* e) {
  e->ignore();
  CloseReport();
}

void CDlgPrintNotes::CloseReport() {
  if (reportPage_) reportPage_->close();
}
