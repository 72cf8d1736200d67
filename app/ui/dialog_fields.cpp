#include "app/ui/dialog_fields.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "app/ui/cx_text_button.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/global_font.h"
#include "app/ui/ui_text.h"

namespace {

constexpr int kTextLineBreak = 20121;

template <typename Widget>
Widget* WithFont(Widget* widget) {
  widget->setFont(CGlobalFont::Instance().GetNormalFont());
  return widget;
}

QChar FoldAscii(QChar c) { return c >= 'A' && c <= 'Z' ? QChar(c.unicode() + 32) : c; }

}  // namespace

QLabel* MakePlainLabel(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* MakeTextLabel(QWidget* parent, int textId, bool alignRight) {
  auto* label = WithFont(MakePlainLabel(parent, UiText(textId)));
  label->setAlignment((alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  return label;
}

QCheckBox* MakeCheckBox(QWidget* parent, int textId) {
  return WithFont(new QCheckBox(UiText(textId), parent));
}

QGroupBox* MakeGroupBox(QWidget* parent, int textId) {
  return WithFont(new QGroupBox(UiText(textId), parent));
}

QLineEdit* MakeEdit(QWidget* parent, int maxChars, bool password) {
  auto* edit = WithFont(new QLineEdit(parent));
  edit->setMaxLength(maxChars);
  if (password) edit->setEchoMode(QLineEdit::Password);
  return edit;
}

CCxTextButton* MakeTextButton(QWidget* parent, int textId) {
  auto* button = new CCxTextButton(parent);
  button->SetImages({}, {});
  button->SetText(UiText(textId));
  return button;
}

bool CheckSingleLine(const QString& text) {
  if (!text.contains('\n') && !text.contains('\r') && !text.contains(QChar(0))) return true;
  AfxMessageBox(kTextLineBreak);
  return false;
}

bool SameNameIgnoringAsciiCase(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

QString UserNameOf(const QString& typed) { return typed.trimmed(); }
