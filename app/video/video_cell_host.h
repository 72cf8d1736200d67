// What a video cell asks of the page that holds it: selection, layout,
// mirroring, zoom and the commands of the cell's menu.
#pragma once

#include "platform/core/win_types.h"

class CCxImg;

class CVideoCellHost {
 public:
  virtual ~CVideoCellHost() = default;

  virtual void SelectCell(int index) = 0;
  virtual void ToggleMaximise(int index) = 0;
  virtual void SetLayoutMode(int mode) = 0;
  virtual void RefitCells() = 0;
  virtual bool IsOpen() const = 0;
  virtual void ToggleMirror(int index) = 0;
  virtual void ToggleMirrorAll() = 0;
  virtual bool IsMirrored(int index) const = 0;
  virtual bool AllMirrored() const = 0;
  // rect in picture coordinates.
  virtual void ToggleZoom(int index, const RECT& rect) = 0;
  virtual void OpenSettings() = 0;
  virtual void ToggleFullScreen() = 0;
  virtual bool IsFullScreen() const = 0;
  // Null while the page has no main window to take it from.
  virtual const CCxImg* BackgroundImage() const = 0;
};
