/*
 * Builds the message box, sizes it to its text and turns buttons and keys into result codes.
 * AfxMessageBox sets the text and then runs the box through RunModal; the buttons come into being
 * only when the first show calls OnCreateContent. The text has to be set before that, since the
 * box grows to fit it only there. Later size changes reach the buttons through OnSizeContent.
 */
#include "app/ui/dlg_msg_tip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include "app/ui/cx_button.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dialog_units.h"
#include "app/ui/global_font.h"
#include "app/ui/img_base.h"
#include "app/ui/path_manager.h"
#include "app/ui/popup_draw.h"
#include "app/ui/qt_convert.h"
#include "app/ui/ui_text.h"

namespace {

constexpr COLORREF kTextColor = 0x3C3C3C;
constexpr int kTextOk = 10001;
constexpr int kTextCancel = 10003;
constexpr int kTextYes = 11117;
constexpr int kTextNo = 11118;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;

}  // namespace

CDlgMsgTip::CDlgMsgTip(unsigned type, QWidget* parent)
    : CDlgPopupBase(parent), type_(type & MB_TYPEMASK), picture_(CreateImage(1)) {
  picture_->LoadFile(QString::fromStdString(CPathManager::Instance().GetThemeFolder()) +
                     "msg_tip.png");
  // 281 by 156 pixels, the smallest size the box takes by itself; GrowForText only adds height.
  resize(DialogSize(187, 96));
}

CDlgMsgTip::~CDlgMsgTip() = default;

void CDlgMsgTip::SetTitle(const QString& title) { setWindowTitle(title); }

// Gives null for other ids, and for every id until the box has first been shown.
CCxButton* CDlgMsgTip::Button(int id) const {
  if (id == IDOK) return ok_;
  if (id == IDCANCEL) return cancel_;
  return id == IDNO ? no_ : nullptr;
}

CCxButton* CDlgMsgTip::MakeButton(int id) {
  auto* button = new CCxButton(this);
  button->setObjectName(QString("button%1").arg(id));
  // Keys go to the box, where Enter and Space mean OK whatever has focus.
  button->setFocusPolicy(Qt::NoFocus);
  button->SetImages({}, {});
  button->hide();
  return button;
}

int CDlgMsgTip::OnCreateContent() {
  ok_ = MakeButton(IDOK);
  cancel_ = MakeButton(IDCANCEL);
  no_ = MakeButton(IDNO);
  connect(ok_, &CCxButton::clicked, this, [this] { OnOK(); });
  connect(cancel_, &CCxButton::clicked, this, [this] { reject(); });
  connect(no_, &CCxButton::clicked, this, [this] { done(IDNO); });
  // In a Yes/No/Cancel box the OK button carries the Yes text, so Yes is reported as IDOK.
  ok_->SetText(UiText(type_ == MB_YESNOCANCEL ? kTextYes : kTextOk));
  cancel_->SetText(UiText(kTextCancel));
  no_->SetText(UiText(kTextNo));
  GrowForText();
  ok_->show();
  cancel_->setVisible(type_ == MB_OKCANCEL || type_ == MB_YESNOCANCEL);
  no_->setVisible(type_ == MB_YESNOCANCEL);
  // Needed even after GrowForText: a short text causes no resize, and OnSizeContent would then not
  // place the buttons.
  LayoutButtons();
  return 0;
}

QRect CDlgMsgTip::TextArea() const { return QRect(100, 75, width() - 120, height() - 135); }

void CDlgMsgTip::GrowForText() {
  // The text area is a few lines high; a longer message makes the box
  // taller rather than running under the buttons.
  const QRect area = TextArea();
  const QFontMetrics metrics(CGlobalFont::Instance().GetNormalFont());
  // Wraps the text to the area's width in a rectangle tall enough not to limit it, with the same
  // flags as DrawContent, so that the measured lines match the drawn ones.
  const int needed =
      metrics.boundingRect(QRect(0, 0, area.width(), 10000), kTextFlags, text_).height();
  // At the starting size the text area is 161 by 21 pixels. A text that needs 50 makes the box 156
  // + 50 - 21 = 185 high, and the area, which follows the box's height, becomes exactly 50.
  if (needed > area.height()) resize(width(), height() + needed - area.height());
}

void CDlgMsgTip::LayoutButtons() {
  // A resize can arrive before OnCreateContent has made the buttons.
  if (!ok_) return;
  if (type_ == MB_OKCANCEL) {
    LayoutButtonRow(this, {ok_, cancel_});
  } else if (type_ == MB_YESNOCANCEL) {
    LayoutButtonRow(this, {ok_, no_, cancel_});
  } else {
    ok_->move((width() - ok_->width()) / 2, height() - 12 - ok_->height());
  }
}

void CDlgMsgTip::OnSizeContent(int, int) { LayoutButtons(); }

void CDlgMsgTip::DrawContent(QPainter& painter) {
  picture_->DrawAt(&painter, 50, 70, -1, -1, 0);
  if (text_.isEmpty()) return;
  painter.save();
  painter.setFont(CGlobalFont::Instance().GetNormalFont());
  painter.setPen(ToQColor(kTextColor));
  painter.drawText(TextArea(), kTextFlags, text_);
  painter.restore();
}

// Closing without a choice gives IDOK in a plain OK box and IDCANCEL where there is a Cancel
// button.
void CDlgMsgTip::reject() {
  if (type_ == MB_OK) {
    done(IDOK);
  } else if (type_ == MB_OKCANCEL || type_ == MB_YESNOCANCEL) {
    done(IDCANCEL);
  }
  // Boxes of other types can be closed only with their OK button.
}

void CDlgMsgTip::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      OnOK();
      return;
    default:
      // Esc takes this way: QDialog turns it into reject().
      CDlgPopupBase::keyPressEvent(e);
  }
}

int AfxMessageBox(const QString& text, unsigned type) {
  // With no active window the parent is null and the box stands alone.
  CDlgMsgTip box(type, QApplication::activeWindow());
  box.SetTitle(QString());
  box.SetText(text);
  return RunModal(box);
}

int AfxMessageBox(int textId, unsigned type) { return AfxMessageBox(UiText(textId), type); }
