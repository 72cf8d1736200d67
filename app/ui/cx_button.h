// Push button drawn from four pictures (normal, hover, pressed, disabled) with
// an optional text over them; the hover picture shows while the mouse is over
// it. Clicks arrive as the ordinary clicked() signal.
#pragma once

#include <QAbstractButton>
#include <array>
#include <memory>

#include "app/ui/img_base.h"
#include "platform/core/win_types.h"

class CCxButton : public QAbstractButton {
 public:
  enum DrawState { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

  explicit CCxButton(QWidget* parent = nullptr);
  ~CCxButton() override;

  // With both normal and pressed given: hover defaults to pressed, disabled to
  // normal. Otherwise the theme's default faces. The button then takes the
  // normal picture's size (a picture that is missing keeps the current size).
  virtual void SetImages(const QString& normal, const QString& pressed, const QString& hover = {},
                         const QString& disabled = {});
  void SetText(const QString& text);
  void SetTextColor(COLORREF color) { normal_text_color_ = color; }
  void SetHoverTextColor(COLORREF color) { hover_text_color_ = color; }

  // The picture the next paint shows.
  DrawState GetDrawState() const;
  bool IsHovering() const { return hovering_; }

  // Owners set these directly; they take effect at the next paint.
  int text_x = -1;  // -1 centres the text
  int text_y = -1;
  bool checked = false;  // shows the button as the current choice
  bool bold = false;
  COLORREF disabled_text_color = 0x7F7F7F;

 protected:
  virtual void OnHoverEnter() {}
  virtual void OnHoverLeave() {}
  virtual void DrawItem(QPainter& painter);

  void DrawFace(QPainter& painter, DrawState state) const;
  COLORREF TextColorFor(DrawState state) const;
  // Draws text with its top-left at (x, y - 1); -1 centres in that direction.
  void DrawLabel(QPainter& painter, const QString& text, const QFont& font, int x, int y,
                 COLORREF color) const;

  QString own_text_;
  COLORREF hover_text_color_ = 0;
  COLORREF normal_text_color_ = 0;

  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void EndHover();

  std::array<std::unique_ptr<CImgBase>, 4> images_;
  bool hovering_ = false;
};
