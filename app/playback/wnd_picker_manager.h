// The picker of the video page: a picker strip without arrows and a slider
// beside it, kept in step. A double click on an item posts UM_PICKER_SELECT
// (the item's value, its extra) to the notification window; a placeholder
// item (PickerItem::placeholder) posts nothing.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "app/playback/wnd_picker.h"

class CWndPickerSlider;

class CWndPickerManager : public QWidget {
 public:
  static constexpr int kPickerId = 602;
  static constexpr int kSliderId = 601;

  explicit CWndPickerManager(QWidget* parent = nullptr);

  // The main window, which plays the group of a double-clicked item.
  void SetNotifyWnd(QObject* window) { notify_ = window; }
  // The picker and the slider run top to bottom; only the first call counts.
  void SetVertical();
  // The pointing hand over the slider.
  void SetSliderCursor();

  void AddItem(const PickerItem& item) { picker_->AddItem(item); }
  void RemoveAllItems() { picker_->RemoveAllItems(); }
  void SetSelected(int index) { picker_->SetSelected(index); }
  void SetItemImage(int index, const QString& path) { picker_->SetItemImage(index, path); }
  // After filling: renders the items and shows the slider only when the
  // strip does not fit.
  void Refresh();
  // Empties the picker and puts the slider back to its start.
  void Clear();
  void ShowSlider(bool show);

  CWndPicker* Picker() const { return picker_; }
  CWndPickerSlider* Slider() const { return slider_; }
  bool IsSliderShown() const { return show_slider_; }

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Layout();
  void OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);

  CWndPicker* picker_;
  CWndPickerSlider* slider_;
  bool show_slider_ = true;
  bool vertical_ = false;
  QPointer<QObject> notify_;
};
