/*
 * Stacks the day chart over a row of colour buttons, one per record type, and keeps both in step
 * with two window messages. The buttons are built once from the colour manager and looked up by
 * type code later, so a colour change recolours them in place without making new ones. Other
 * events and messages go on to QWidget.
 */
#include "app/browser/dlg_file_channel.h"

#include "app/core/record_color_mgr.h"
#include "app/playback/wnd_channel_record.h"
#include "app/ui/color_palette.h"
#include "app/ui/color_picker.h"
#include "app/ui/shell_messages.h"
#include "app/ui/window_message.h"

namespace {

constexpr int kChartBottomGap = 10;
constexpr int kLegendLeft = 50;
constexpr int kLegendSlots = 16;
constexpr int kLegendMargin = 55;
constexpr int kLegendHeight = 25;
constexpr int kLegendRaise = 5;

}  // namespace

CDlgFileChannel::CDlgFileChannel(QWidget* parent)
    : QWidget(parent), chart_(new CWndChannelRecord(this)) {
  chart_->setObjectName(QString::number(kChartId));
  CreateLegend();
}

void CDlgFileChannel::CreateLegend() {
  // Ids run upward from kFirstLegendId in the map's code order.
  int id = kFirstLegendId;
  for (const auto& [code, color] : CRecordColorMgr::GetInstance()->GetColors()) {
    auto* button = new CColorPicker(this);
    button->setObjectName(QString::number(id++));
    button->SetColor(color);
    button->setEnabled(false);
    button->hide();
    legend_[code] = button;
  }
}

void CDlgFileChannel::RefreshColors() {
  const std::map<int, COLORREF> colors = CRecordColorMgr::GetInstance()->GetColors();
  for (const auto& [code, button] : legend_) {
    const auto found = colors.find(code);
    // A code without a colour now keeps the one its button had.
    if (found != colors.end()) button->SetColor(found->second);
  }
  update();
}

void CDlgFileChannel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  chart_->setGeometry(0, 0, width(), std::max(0, height() - kChartBottomGap));
  // At width 1015 a slot is (1015 - 55) / 16 = 60 pixels: a button of 48 and a gap of 12, so the
  // buttons start at 50, 110, 170.
  const int slot = (width() - kLegendMargin) / kLegendSlots;
  int x = kLegendLeft;
  for (const auto& entry : legend_) {
    const int end = x + static_cast<int>(0.8 * slot);
    entry.second->setGeometry(x, height() - kLegendRaise, end - x, kLegendHeight);
    x = end + static_cast<int>(0.2 * slot);
  }
}

bool CDlgFileChannel::event(QEvent* e) {
  if (e->type() == CWindowMessageEvent::EventType()) {
    switch (static_cast<CWindowMessageEvent*>(e)->msg()) {
      case UM_FILES_LOADED:
        update();
        chart_->update();
        return true;
      case UM_IO_NAMES_CHANGED:
        RefreshColors();
        return true;
      default:
        break;
    }
  }
  return QWidget::event(e);
}
