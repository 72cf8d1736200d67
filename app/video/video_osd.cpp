/*
 * Builds display text from recorded device fields and from the bits of a status sample. Fixed
 * words and the separator come from UiText by number, while device names go through
 * DeviceFieldText.
 */
#include "app/video/video_osd.h"

#include <QStringList>

#include "app/playback/device_text.h"
#include "app/ui/ui_text.h"

namespace {

constexpr int kTextAccOn = 10027;
constexpr int kTextAccOff = 10028;
constexpr int kTextSignal = 10034;
constexpr int kTextLamp1 = 10029;  // lamps 1..4 follow on
constexpr int kTextSeparator = 10033;
constexpr int kLamps = 4;
constexpr int kAlarmInputs = 8;
constexpr size_t kDeviceLineBytes = 259;

}  // namespace

std::string DeviceOsdText(const TerminalInfo& terminal) {
  std::string line = DeviceFieldText(terminal.text2);
  if (!line.empty()) line += ", ";
  line += DeviceFieldText(terminal.driver);
  // The cut counts bytes and can split a UTF-8 character; the round trip through QString below
  // replaces the broken tail, so the result stays valid UTF-8.
  if (line.size() > kDeviceLineBytes) line.resize(kDeviceLineBytes);
  return QString::fromUtf8(line).toStdString();
}

QString StatusOsdText(const StatusRecord& status) {
  QString line = UiText(status.status[0] ? kTextAccOn : kTextAccOff);
  const QString separator = UiText(kTextSeparator);
  if (status.status[1]) line += separator + UiText(kTextSignal);
  for (int lamp = 0; lamp < kLamps; ++lamp) {
    // Bit n selects text kTextLamp1 + n: a value of 5 adds texts 10029 and 10031.
    if (status.status[2] & (1 << lamp)) line += separator + UiText(kTextLamp1 + lamp);
  }
  return line;
}

QString AlarmOsdText(const StatusRecord& status, const IONameBlock& names) {
  QStringList inputs;
  for (int i = 0; i < kAlarmInputs; ++i) {
    if (!(status.status[7] & (1 << i))) continue;
    const std::string name = DeviceFieldText(names.names[i]);
    // An input without a name gets its number: bit 2 reads "I/O 3".
    inputs << (name.empty() ? QString("I/O %1").arg(i + 1) : QString::fromStdString(name));
  }
  return inputs.join(' ');
}
