// The program's message box: a skinned popup with an information picture,
// the text and one to three buttons chosen by the box type. Every message of
// the program is shown through AfxMessageBox.
#pragma once

#include <QString>
#include <memory>

#include "app/ui/dlg_popup_base.h"
#include "app/ui/message_box_types.h"

class CCxButton;
class CImgBase;

class CDlgMsgTip : public CDlgPopupBase {
 public:
  // Only the type bits (MB_TYPEMASK) count; icon and other flags are dropped.
  explicit CDlgMsgTip(unsigned type, QWidget* parent = nullptr);
  ~CDlgMsgTip() override;

  void SetTitle(const QString& title);
  void SetText(const QString& text) { text_ = text; }
  QString Text() const { return text_; }
  unsigned GetType() const { return type_; }
  CCxButton* Button(int id) const;

  void OnOK() { done(IDOK); }
  // Cancel button, Esc and the title bar's close button.
  void reject() override;

 protected:
  int OnCreateContent() override;
  void DrawContent(QPainter& painter) override;
  void OnSizeContent(int cx, int cy) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  CCxButton* MakeButton(int id);
  void LayoutButtons();
  // (100, 75) to 20 pixels from the right and 60 from the bottom.
  QRect TextArea() const;
  void GrowForText();

  CCxButton* cancel_ = nullptr;
  CCxButton* ok_ = nullptr;
  CCxButton* no_ = nullptr;
  unsigned type_;
  std::unique_ptr<CImgBase> picture_;
  QString text_;
};

// Shows text in a CDlgMsgTip of the type over the active window and returns
// IDOK, IDCANCEL or IDNO.
int AfxMessageBox(const QString& text, unsigned type = MB_OK);
// The same with a language text.
int AfxMessageBox(int textId, unsigned type = MB_OK);
