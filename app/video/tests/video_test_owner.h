// What the video page's tests share: a main window that notes what the page
// tells it, groups made from generated media, and pictures in cells.
#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "app/core/file_group.h"
#include "app/core/tests/group_list_of.h"
#include "app/ui/cx_img.h"
#include "app/ui/tests/qt_app.h"
#include "app/video/video_page_owner.h"
#include "tools/medium/medium_generator.h"

class QWidget;

class CVideoTestOwner : public CVideoPageOwner {
 public:
  void ShowFirstGpsPoint(CKamuer&) override { calls.push_back("first-gps"); }
  void OnPlaybackFileOpened(const FileInfo&, const std::string& firstPath) override {
    calls.push_back("opened");
    openedPath = firstPath;
  }
  void OnPlaybackClosed() override { calls.push_back("closed"); }
  void DeleteMapTrack() override { calls.push_back("track"); }
  void MapMoved() override { calls.push_back("map-moved"); }
  InfoFrameCallback InfoFrameHandler() const override { return nullptr; }
  void* InfoFrameUser() override { return nullptr; }
  QObject* PickerTarget() override { return &pickerTarget; }
  void ToggleFullScreen() override { fullScreen = !fullScreen; }
  bool IsFullScreen() const override { return fullScreen; }
  void OnEscape() override { calls.push_back("escape"); }
  void OpenSettings() override { calls.push_back("settings"); }
  const CCxImg& BackgroundImage() const override { return background; }
  CSearchResultModel::Snapshot AllGroups() const override { return allGroups; }

  std::vector<std::string> calls;
  std::string openedPath;
  bool fullScreen = false;
  MessageSink pickerTarget;
  CCxImg background;
  CSearchResultModel::Snapshot allGroups;
};

// The groups of a medium generated with options under the test's temporary
// folder, one per period, in time order.
std::vector<FileGroupRecord> MakeGroups(MediumOptions options, const std::string& name);
// The plug-in that accepts the group's first recording.
std::string PluginOf(const FileGroupRecord& group);
// The widget shows more than one colour: a picture, not a plain fill.
bool HasPicture(QWidget* widget);
