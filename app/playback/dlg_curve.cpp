/*
 * Lays a selection tree beside four charts that share one rectangle, so only the chart picked by
 * ShowChart is seen. Playback data is fanned out from here: a new group resets the speed and input
 * charts and gives the sample chart its day, while sensor records go to the acceleration chart
 * alone. A chart's number selects both its widget and its log code.
 */
#include "app/playback/dlg_curve.h"

#include <QPainter>

#include "app/core/operate_log.h"
#include "app/playback/wnd_curve_template.h"
#include "app/playback/wnd_io.h"
#include "app/playback/wnd_sensor.h"
#include "app/playback/wnd_speed_curve.h"
#include "app/playback/wnd_tree.h"
#include "app/ui/dialog_units.h"
#include "app/ui/popup_draw.h"

namespace {

// Indexed by chart number, so the order must match the Chart enum.
constexpr OperateCode kChartCodes[] = {kOpSpeedChart, kOpIoChart, kOpAccelerationChart,
                                       kOpTemplateChart};
constexpr COLORREF kLineTop = MakeColorRef(128, 128, 128);
constexpr COLORREF kLineBottom = MakeColorRef(122, 122, 122);

}  // namespace

CDlgCurve::CDlgCurve(QWidget* parent) : QWidget(parent) {
  resize(DialogSize(kTemplateWidth, kTemplateHeight));
  speed_ = new CWndSpeedCurve(this);
  io_ = new CWndIO(this);
  io_->hide();
  sensor_ = new CWndSensor(this);
  sensor_->hide();
  tree_ = new CWndTree(this);
  template_ = new CWndCurveTemplate(this);
  template_->hide();
  tree_->SetOwnerPanel(this);
  // Needed here because Qt holds back the resize event of a hidden widget until it is shown. It
  // must follow the creation of all four charts, which it dereferences.
  LayoutCharts();
  ShowChart(kSpeedChart);
  tree_->SelectItem(0, 1);
}

CWndCurveBase* CDlgCurve::ChartAt(int n) const {
  switch (n) {
    case kSpeedChart:
      return speed_;
    case kInputChart:
      return io_;
    case kSensorChart:
      return sensor_;
    case kTemplateChart:
      return template_;
    default:
      return nullptr;
  }
}

void CDlgCurve::ShowChart(int n) {
  // Also keeps n within kChartCodes below.
  if (!ChartAt(n)) return;
  for (int i = 0; i < 4; ++i) ChartAt(i)->setVisible(i == n);
  WriteOperateLog(kChartCodes[n]);
}

int CDlgCurve::VisibleChart() const {
  for (int i = 0; i < 4; ++i) {
    // isHidden reports the chart's own flag; isVisible would be false for every chart while the
    // panel itself is not shown.
    if (!ChartAt(i)->isHidden()) return i;
  }
  return -1;
}

void CDlgCurve::StartGroup(const FileInfo& info) {
  speed_->Clear();
  speed_->SetFileInfo(info);
  speed_->ShowFileRange();
  template_->SetDay(info);
  io_->Clear();
  io_->SetFileInfo(info);
  io_->ShowFileRange();
}

void CDlgCurve::AddSensor(const SensorRecord& sensor, uint64_t timeStamp) {
  sensor_->AddSample(sensor, timeStamp);
}

void CDlgCurve::EndPlayback() { sensor_->Clear(); }

void CDlgCurve::RemoveAfter(int second) {
  speed_->RemoveAfter(second);
  io_->RemoveAfter(second);
}

void CDlgCurve::SetSearchResults(const std::vector<EventRecord>& events, const IONameBlock& names) {
  template_->SetEvents(events);
  io_->SetIONames(names);
}

void CDlgCurve::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  LayoutCharts();
}

void CDlgCurve::LayoutCharts() {
  const int L = 0, T = 0, R = width(), B = height();
  if (R <= L || B <= T) return;
  for (int i = 0; i < 4; ++i) {
    // A 600 by 200 panel gives each chart 392 by 196 pixels at (204, 2).
    ChartAt(i)->setGeometry(L + 204, T + 2, (R - 4) - (L + 204), (B - 2) - (T + 2));
  }
  tree_->setGeometry(L + 14, T + 10, 180, B - T - 20);
}

void CDlgCurve::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width(), h = height();
  FillRectColor(&painter, RECT{0, 0, w, h}, 0xFFFFFF);
  GradientFillVertical(&painter, RECT{0, 0, 220, h}, 0xFFFFFF, MakeColorRef(232, 232, 232));
  // Drawn after the wider background gradient, which would otherwise cover this line.
  GradientFillVertical(&painter, RECT{200, 0, 201, h}, kLineTop, kLineBottom);
  GradientFillVertical(&painter, RECT{0, 0, w, 1}, kLineTop, kLineBottom);
}
