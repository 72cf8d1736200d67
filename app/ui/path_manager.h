// The theme in force: its picture folders and the colours of the popup chrome,
// decided once from UIStyle.ini beside the program and the theme's
// color_config.ini.
#pragma once

#include <string>
#include <vector>

#include "platform/core/win_types.h"

class QPainter;

class CPathManager {
 public:
  // The process-wide theme, read from the program's folder on first use.
  static const CPathManager& Instance();

  // Reads the theme of the installation in program_folder (with a trailing '/').
  explicit CPathManager(const std::string& program_folder);

  std::string GetThemeFolder() const { return theme_folder_; }
  std::string GetCommonFolder() const { return common_folder_; }
  int GetStyle() const { return style_; }
  COLORREF GetTitleColor(int index) const { return index == 0 ? title_color0_ : title_color1_; }
  COLORREF GetPopupColor() const { return popup_color_; }

  // Vertical gradient from title colour 0 to title colour 1, swapped for the
  // bottom strip.
  void DrawTitleGradient(QPainter* painter, const RECT& rect, bool bottom) const;
  void FillPopupBackground(QPainter* painter, const RECT& rect) const;

  // Cuts text at commas (empty pieces skipped) and reads the first values
  // pieces as decimal numbers truncated toward zero; missing ones stay 0.
  static void SplitNumbers(const std::string& text, const char* separators, int* values, int count);

 private:
  void LoadFolders();
  void LoadColors();
  int ReadStyleNumber() const;
  COLORREF ReadColor(const char* key, COLORREF def) const;

  std::string program_folder_;
  std::string theme_folder_;
  std::string common_folder_;
  int style_ = 0;
  COLORREF title_color0_ = 0;
  COLORREF title_color1_ = 0;
  COLORREF popup_color_ = 0;
};

