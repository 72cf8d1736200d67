/*
 * Joins a picker and a slider so that each follows the other. Both post their messages to this
 * widget, where event unpacks them and OnMessage passes the change on: slider positions scroll the
 * picker, picker selections and scrolls move the slider. SetPos and EnsureVisible post nothing
 * themselves, so a change does not travel back and forth. Layout places the picker first, because
 * the slider's place and thumb length come from the picker's item area.
 */
#include "app/playback/wnd_picker_manager.h"

#include <QPainter>

#include "app/playback/playback_messages.h"
#include "app/playback/wnd_picker_slider.h"
#include "app/ui/qt_convert.h"
#include "app/ui/shell_messages.h"
#include "app/ui/theme_folder.h"
#include "app/ui/window_message.h"

namespace {

// The slider's room across the strip: 8 pixels and a 2-pixel gap.
constexpr int kSliderRoom = 10;
constexpr int kSliderGap = 2;
constexpr int kHandCursor = 164;

QString PickerSkin(const char* name) {
  return QString::fromStdString(GetThemeFolder()) + "picker/" + name;
}

}  // namespace

CWndPickerManager::CWndPickerManager(QWidget* parent)
    : QWidget(parent),
      picker_(new CWndPicker(this)),
      slider_(new CWndPickerSlider(this, kSliderId)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  picker_->setObjectName(QString::number(kPickerId));
  picker_->HideArrows();
  picker_->SetNotifyWnd(this);
  picker_->SetPrevArrowImages(PickerSkin("arrow_up.bmp"), PickerSkin("arrow_up_sel.bmp"));
  picker_->SetNextArrowImages(PickerSkin("arrow_down.bmp"), PickerSkin("arrow_down_sel.bmp"));
  slider_->setObjectName(QString::number(kSliderId));
  slider_->SetNotifyWnd(this);
  // The picker is still empty, so this passes 0, which the slider ignores; its range stays 0 to
  // 100 until the first Refresh with items.
  slider_->SetRange(picker_->GetCount());
  slider_->setVisible(show_slider_);
}

void CWndPickerManager::SetVertical() {
  if (vertical_) return;
  vertical_ = true;
  picker_->SetVertical();
  slider_->SetVertical(true);
  Layout();
}

void CWndPickerManager::SetSliderCursor() { slider_->cursor_id = kHandCursor; }

// Rebuild has to come before the fraction is read, since it sets the strip's size. Showing a
// hidden slider takes room from the picker and changes the item size, so Layout then measures the
// fraction again.
void CWndPickerManager::Refresh() {
  slider_->SetRange(picker_->GetCount());
  picker_->Rebuild();
  const double fraction = picker_->GetVisibleFraction();
  if (fraction >= 0.9999) {
    ShowSlider(false);
    return;
  }
  slider_->SetThumbFraction(fraction);
  ShowSlider(true);
}

void CWndPickerManager::Clear() {
  slider_->SetRange(100);
  slider_->SetThumbFraction(0.5);
  picker_->Reset();
}

// While the widget has no size Layout returns at once, and the next resize applies the flag.
void CWndPickerManager::ShowSlider(bool show) {
  if (show == show_slider_) return;
  show_slider_ = show;
  Layout();
}

void CWndPickerManager::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Layout();
}

void CWndPickerManager::Layout() {
  const int r = width();
  const int b = height();
  if (r <= 0 || b <= 0) return;
  const int s = show_slider_ ? kSliderRoom : 0;
  // The slider runs beside the picker's item area, centred on it.
  if (vertical_) {
    picker_->setGeometry(0, 0, r - kSliderGap - s, b);
    // The item area is read right below, and the picker's own resize event may come only once it
    // is shown.
    picker_->UpdateLayout();
    const RECT area = picker_->GetItemArea();
    // The mean of the margins at both ends: in a column 400 high the item area runs from 24 to
    // 376, so m is 24 and the slider is 352 long.
    const int m = (area.top + (b - area.bottom)) / 2;
    slider_->setGeometry(r - s, m, s - kSliderGap, b - 2 * m);
  } else {
    picker_->setGeometry(0, 0, r, b - kSliderGap - s);
    picker_->UpdateLayout();
    const RECT area = picker_->GetItemArea();
    const int m = (area.left + (r - area.right)) / 2;
    slider_->setGeometry(m, b - s, r - 2 * m, s - kSliderGap);
  }
  slider_->setVisible(show_slider_);
  slider_->SetThumbFraction(picker_->GetVisibleFraction());
}

bool CWndPickerManager::event(QEvent* e) {
  if (e->type() != CWindowMessageEvent::EventType()) return QWidget::event(e);
  const auto* m = static_cast<CWindowMessageEvent*>(e);
  OnMessage(m->msg(), m->wParam(), m->lParam());
  return true;
}

void CWndPickerManager::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  switch (msg) {
    case UM_SLIDER_STEP:
    case UM_SLIDER_DRAG: {
      // Near the slider's end the last item is shown whole.
      int a = static_cast<int>(lParam);
      const int n = picker_->GetCount();
      // The slider's range runs to n, one past the last index, and EnsureVisible clamps n to the
      // last item. With 100 items, position 98 gives 0.98 and becomes 100, so item 99 is shown;
      // below 34 items only position n itself passes the test.
      if (n > 0 && static_cast<double>(a) / n > 0.97) a = n;
      picker_->EnsureVisible(a);
      break;
    }
    case UM_PICKER_SELCHANGE:
      slider_->SetPos(static_cast<int>(wParam));
      break;
    case UM_PICKER_SCROLL:
      slider_->SetPos(static_cast<int>(lParam));
      break;
    case UM_PICKER_DBLCLK: {
      const PickerItem item = picker_->GetItem(static_cast<int>(wParam));
      if (notify_ && !item.placeholder)
        PostWindowMessage(notify_.data(), UM_PICKER_SELECT, static_cast<uintptr_t>(item.value),
                          item.extra);
      break;
    }
    default:
      break;
  }
}

void CWndPickerManager::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(CWndPicker::kBackground));
}
