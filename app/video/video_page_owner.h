// What the video page asks of the main window. The page knows the main
// window only through this, so the playback view does not depend on the
// shell's windows; the main window's side implements it.
#pragma once

#include <string>
#include <vector>

#include "app/core/search_result_model.h"
#include "engine/kamu.h"

class CCxImg;
class CKamuer;
class QObject;

class CVideoPageOwner {
 public:
  virtual ~CVideoPageOwner() = default;

  // A group opened: the map is centred on its first fix (and the page is
  // handed the position texts), the charts and the file list follow it.
  virtual void ShowFirstGpsPoint(CKamuer& player) = 0;
  virtual void OnPlaybackFileOpened(const FileInfo& info, const std::string& firstPath) = 0;
  virtual void OnPlaybackClosed() = 0;
  // After a seek: the map's track starts again from the next fix.
  virtual void DeleteMapTrack() = 0;
  // The map's host window moved or changed size.
  virtual void MapMoved() = 0;
  // The engine hands the playing group's info frames to this callback.
  virtual InfoFrameCallback InfoFrameHandler() const = 0;
  virtual void* InfoFrameUser() = 0;
  // The window that receives UM_PICKER_SELECT and the snapshot popup's clicks.
  virtual QObject* PickerTarget() = 0;

  virtual void ToggleFullScreen() = 0;
  virtual bool IsFullScreen() const = 0;
  // Esc handed over from the page in full screen: the main window leaves it.
  virtual void OnEscape() = 0;
  virtual void OpenSettings() = 0;
  // Drawn in every cell while nothing plays.
  virtual const CCxImg& BackgroundImage() const = 0;
  // The main window's whole list of file groups, which the batch box offers:
  // the page's own list may hold only the groups that passed the criteria.
  // Null: the whole list is the search's results the page's list is of.
  virtual CSearchResultModel::Snapshot AllGroups() const { return nullptr; }
};
