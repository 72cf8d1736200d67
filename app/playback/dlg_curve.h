// The chart panel under the video cells: the selection tree at the left and
// one of four charts (speed, inputs, acceleration, samples) beside it. The
// playing group's telemetry reaches the charts through the feed below, on
// the GUI thread.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "plugins/framework/fenu_types.h"
#include "plugins/framework/info_block.h"

class CWndCurveBase;
class CWndIO;
class CWndSensor;
class CWndSpeedCurve;
class CWndCurveTemplate;
class CWndTree;

class CDlgCurve : public QWidget {
 public:
  enum Chart { kSpeedChart = 0, kInputChart = 1, kSensorChart = 2, kTemplateChart = 3 };
  static constexpr int kTemplateWidth = 187;  // dialog units
  static constexpr int kTemplateHeight = 94;

  explicit CDlgCurve(QWidget* parent = nullptr);

  // Shows chart n alone and writes its operate-log row.
  void ShowChart(int n);
  int VisibleChart() const;

  // The feed. A group starts to play: the charts follow it.
  void StartGroup(const FileInfo& info);
  void AddSensor(const SensorRecord& sensor, uint64_t timeStamp);
  // Playback ended or was stopped.
  void EndPlayback();
  // After a seek: samples later than the second are dropped.
  void RemoveAfter(int second);
  // A search found its days: the device events and the input names.
  void SetSearchResults(const std::vector<EventRecord>& events, const IONameBlock& names);

  CWndSpeedCurve* SpeedChart() const { return speed_; }
  CWndIO* InputChart() const { return io_; }
  CWndSensor* SensorChart() const { return sensor_; }
  CWndCurveTemplate* TemplateChart() const { return template_; }
  CWndTree* Tree() const { return tree_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void LayoutCharts();
  CWndCurveBase* ChartAt(int n) const;

  CWndSpeedCurve* speed_ = nullptr;
  CWndIO* io_ = nullptr;
  CWndSensor* sensor_ = nullptr;
  CWndTree* tree_ = nullptr;
  CWndCurveTemplate* template_ = nullptr;
};
