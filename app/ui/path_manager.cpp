/*
 * Settles the theme's folders and three colours during construction and is read-only afterwards.
 * The style number picks the section that names the theme folder, and that folder holds the colour
 * file, so LoadFolders has to run before LoadColors. Each colour passes through text: ReadColor
 * hands its default to the profile lookup as "r,g,b", and stored and default values share the same
 * parsing. The drawing methods pass the resulting colours to the common fill helpers.
 */
#include "app/ui/path_manager.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/ui/popup_draw.h"
#include "platform/core/paths.h"
#include "platform/core/profile_file.h"

namespace {

constexpr int kSpecialStyle = 2;

// Reads a leading decimal number with an optional fraction, locale-free.
int ReadTruncated(const std::string& piece) {
  // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
  const size_t start = piece.find_first_not_of(" \t");
  if (start == std::string::npos) return 0;
  double value = 0;
  const char* first = piece.data() + start;
  if (*first == '+') ++first;
  const auto result =
      std::from_chars(first, piece.data() + piece.size(), value, std::chars_format::fixed);
  // A piece with no number at its start counts as 0, while text after a number is ignored: "12.9x"
  // gives 12.
  if (result.ec != std::errc() || !std::isfinite(value)) return 0;
  // Only the low 8 bits are used; keep the conversion defined for huge values.
  return static_cast<int>(static_cast<long long>(std::fmod(std::trunc(value), 65536.0)));
}

}  // namespace

const CPathManager& CPathManager::Instance() {
  // A local static is built once, even if several threads make the first call together.
  static const CPathManager manager(platform::ProgramFolder());
  return manager;
}

CPathManager::CPathManager(const std::string& program_folder) : program_folder_(program_folder) {
  LoadFolders();
  LoadColors();
}

int CPathManager::ReadStyleNumber() const {
  return platform::GetProfileInt(program_folder_ + "UIStyle.ini", "CONFIG", "UI_STYLE", 0);
}

void CPathManager::LoadFolders() {
  style_ = ReadStyleNumber();
  const std::string section = "STYLE" + std::to_string(style_);
  const std::string folder =
      platform::GetProfileString(program_folder_ + "UIStyle.ini", section, "FOLDER", "Default");
  theme_folder_ = program_folder_ + "Theme/" + folder + "/";
  common_folder_ = program_folder_ + "Theme/Common/";
}

void CPathManager::LoadColors() {
  // The style changes only the defaults; a colour given in the theme's file wins in any style.
  const bool special = style_ == kSpecialStyle;
  title_color0_ = ReadColor("m_dwRGBWndPopoTitle[0]", special ? 0xE3B585 : 0xB4B4B4);
  title_color1_ = ReadColor("m_dwRGBWndPopoTitle[1]", 0xFFFFFF);
  popup_color_ = ReadColor("m_dwRGBDlgPopupBase", special ? 0x8B4C0F : 0x7F7F7F);
}

COLORREF CPathManager::ReadColor(const char* key, COLORREF def) const {
  char text[40];
  // A COLORREF holds red in its lowest byte, so the default 0xE3B585 is written as "133,181,227".
  std::snprintf(text, sizeof text, "%d,%d,%d", ColorRefRed(def), ColorRefGreen(def),
                ColorRefBlue(def));
  const std::string value =
      platform::GetProfileString(theme_folder_ + "color_config.ini", "COLOR", key, text);
  int rgb[3];
  SplitNumbers(value, ",", rgb, 3);
  // Out-of-range numbers wrap instead of being clamped: 256 becomes 0 and -1 becomes 255.
  return MakeColorRef(static_cast<uint8_t>(rgb[0] & 0xFF), static_cast<uint8_t>(rgb[1] & 0xFF),
                      static_cast<uint8_t>(rgb[2] & 0xFF));
}

void CPathManager::SplitNumbers(const std::string& text, const char* separators, int* values,
                                int count) {
  for (int i = 0; i < count; ++i) values[i] = 0;
  int found = 0;
  size_t pos = 0;
  while (found < count && pos <= text.size()) {
    const size_t end = text.find_first_of(separators, pos);
    const std::string piece = text.substr(pos, end == std::string::npos ? end : end - pos);
    // An empty piece takes no slot: "10,,20" fills 10, 20, 0. A piece of blanks is not empty, so
    // it takes one and reads as 0.
    if (!piece.empty()) values[found++] = ReadTruncated(piece);
    if (end == std::string::npos) break;
    pos = end + 1;
  }
}

void CPathManager::DrawTitleGradient(QPainter* painter, const RECT& rect, bool bottom) const {
  if (bottom) {
    GradientFillVertical(painter, rect, title_color1_, title_color0_);
  } else {
    GradientFillVertical(painter, rect, title_color0_, title_color1_);
  }
}

void CPathManager::FillPopupBackground(QPainter* painter, const RECT& rect) const {
  FillRectColor(painter, rect, popup_color_);
}
