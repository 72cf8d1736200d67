// One on/off signal drawn as a square wave (one alarm input of the input
// chart). GUI thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class QPainter;

struct PulseSample {
  int32_t state;  // only the low byte counts: non-zero is active
  int32_t time;   // second of the day
  int32_t reserved;
};
static_assert(sizeof(PulseSample) == 12);

class CDrawPulse {
 public:
  CDrawPulse() = default;
  virtual ~CDrawPulse() = default;

  // Kept only when start < end.
  void SetRange(unsigned start, unsigned end);
  void AddSample(const PulseSample& sample) { samples_.push_back(sample); }
  void Clear() { samples_.clear(); }
  // Removes every sample after the second.
  void RemoveAfter(int second);
  const std::vector<PulseSample>& Samples() const { return samples_; }
  void SetLabel(const QString& text) { label_ = text; }
  const QString& GetLabel() const { return label_; }
  // Middle line, label and the samples from..to (-1: the range's own ends),
  // each level held from the previous sample's time to its own; false when
  // no sample was drawn.
  bool Draw(QPainter* painter, int from, int to, int left, int top, int right, int bottom);

 private:
  std::vector<PulseSample> samples_;
  unsigned range_start_ = 0;
  unsigned range_end_ = 100;
  QString label_;
};
