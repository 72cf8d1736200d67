// The upper right of the file page: the day chart of each channel's
// recordings, and a legend of the record-type colours (one colour button
// per type, kept but not shown).
#pragma once

#include <QWidget>
#include <map>

class CColorPicker;
class CWndChannelRecord;

class CDlgFileChannel : public QWidget {
 public:
  static constexpr int kChartId = 401;
  static constexpr int kFirstLegendId = 501;

  explicit CDlgFileChannel(QWidget* parent = nullptr);

  CWndChannelRecord* Chart() const { return chart_; }
  const std::map<int, CColorPicker*>& Legend() const { return legend_; }
  // The legend takes the record colours again.
  void RefreshColors();

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void CreateLegend();

  CWndChannelRecord* chart_;
  std::map<int, CColorPicker*> legend_;  // by type code, ascending
};
