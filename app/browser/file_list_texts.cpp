/*
 * Builds display texts for a file group from its stored start, duration, paths and marks, without
 * changing the group. The description judges alarm or normal by the name of the first path, while
 * the status goes by the group's alarm field, so a change to one does not carry over to the other.
 */
#include "app/browser/file_list_texts.h"

#include <cstring>

#include "app/core/record_alarm_lang_mgr.h"
#include "app/core/record_color_mgr.h"
#include "app/playback/gps_text.h"
#include "app/ui/ui_text.h"
#include "base/utility.h"

namespace {

constexpr int kTextAlarmRecording = 10160;
constexpr int kTextNormalRecording = 10161;
constexpr int kTextChannels = 10004;
constexpr int kTextPlayState = 11181;
constexpr int kTextPlayed = 64004;
constexpr int kTextPlayedOther = 11186;
constexpr int kAlarmInputType = 1001;

}  // namespace

QString FileGroupEndText(const FileGroupRecord& group) {
  SYSTEMTIME end{};
  // Only the time of day is shown: a group starting at 23:59:50 and lasting 20 seconds ends at
  // "00:00:10".
  AddSecondsToSystemTime(end, group.set.start, WholeSeconds(group.set.durationMs));
  return QString::asprintf("%02d:%02d:%02d", end.wHour, end.wMinute, end.wSecond);
}

QString FileGroupDurationText(uint32_t durationMs) {
  const int seconds = WholeSeconds(durationMs);
  return QString::asprintf("%02d:%02d", seconds / 60, seconds % 60);
}

QString FileGroupDescription(const FileGroupRecord& group) {
  const char* first = group.set.paths[0];
  // strnlen stops at MAX_PATH, so a path that fills its buffer without a terminator is not read
  // past the end.
  const bool alarm = IsAlarmRecordingName(std::string_view(first, strnlen(first, MAX_PATH)));
  QString text = UiText(alarm ? kTextAlarmRecording : kTextNormalRecording);
  text += QString(" %1:%2").arg(UiText(kTextChannels)).arg(group.set.count);
  if (group.played != 0)
    text += QString(" %1:%2").arg(UiText(kTextPlayState),
                                  UiText(group.played == 1 ? kTextPlayed : kTextPlayedOther));
  return text;
}

QString FileGroupStatus(const FileGroupRecord& group) {
  if (group.set.alarm == 0) return QString::fromStdString(CRecordColorMgr::GetNormalText());
  if (group.set.ioNames.count > 0)
    return QString::fromStdString(CRecordAlarmLangMgr::GetInstance()->GetTypeName(kAlarmInputType));
  return QString();
}
