/*
 * Loads a settings page from CSetting, checks the entries and writes them back. OnInitDialog must
 * run before the page is used: it fills the controls and keeps the language, count and layout
 * found at opening. A new cell count goes straight to showLayout and sets cellsShown_, which tells
 * OnCancel that there is a layout to put back. OnOK runs CheckPositions, then StoreSettings, and
 * stores the language and map options itself, because a change in either brings up the restart
 * message. The owner of the page supplies the endBox and showLayout callbacks, and either may be
 * empty.
 */
#include "app/shell/config_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>

#include "app/core/operate_log.h"
#include "app/core/setting.h"
#include "app/core/user_mgr.h"
#include "app/shell/dlg_file_relation.h"
#include "app/ui/arrange_window.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_fields.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/global_font.h"
#include "app/ui/path_manager.h"
#include "app/ui/popup_draw.h"
#include "app/ui/ui_text.h"

namespace {

constexpr int kTextRestart = 10606;
constexpr int kTextLeftRange = 10628;
constexpr int kTextTopRange = 10629;
constexpr int kTextNotCleared = 10656;
// Both limits are inclusive: InRange accepts 0 and the limit itself.
constexpr int kMaxLeft = 720;
constexpr int kMaxTop = 576;

struct MapTypeEntry {
  const char* name;
  int type;
};
// The type travels as item data, so a row number is not a type: Baidu is row 1 but type 3.
constexpr MapTypeEntry kMapTypes[] = {{"Google", 0}, {"Baidu", 3}, {"MapInfo", 1}};

QSpinBox* MakeNumberEdit(QWidget* parent) {
  auto* edit = new QSpinBox(parent);
  edit->setFont(CGlobalFont::Instance().GetNormalFont());
  edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
  // Far wider than the accepted positions, so that a value such as 800 can be entered and reach
  // InRange with its message. A spin box limited to 720 would not let it through.
  edit->setRange(-99999, 99999);
  return edit;
}

QComboBox* MakeList(QWidget* parent, std::initializer_list<int> textIds = {}) {
  auto* list = new QComboBox(parent);
  list->setFont(CGlobalFont::Instance().GetNormalFont());
  for (int id : textIds) list->addItem(UiText(id));
  return list;
}

// 1, 4 or 9 cells for the window-count list's selection 0, 1 or 2.
int CellsOfSelection(int selection) { return (selection + 1) * (selection + 1); }

// The language text with its two "%d" filled in order.
QString WithBounds(int textId, int low, int high) {
  QString text = UiText(textId);
  for (int value : {low, high}) {
    // The first number has replaced its placeholder by the second pass, so the search then finds
    // the next one: "%d-%d" with 0 and 720 becomes "0-720". A text without placeholders comes back
    // unchanged.
    const qsizetype at = text.indexOf("%d");
    if (at >= 0) text.replace(at, 2, QString::number(value));
  }
  return text;
}

// Shows the message of a value outside [0, max] and puts the focus on it.
bool InRange(QSpinBox* edit, int max, int textId) {
  if (edit->value() >= 0 && edit->value() <= max) return true;
  AfxMessageBox(WithBounds(textId, 0, max));
  edit->setFocus();
  edit->selectAll();
  return false;
}

}  // namespace

CConfigDlg::CConfigDlg(QWidget* parent)
    : QWidget(parent),
      mapType_(MakeList(this)),
      language_(MakeList(this)),
      windowCount_(MakeList(this, {10609, 10610, 10611})),
      ok_(MakeTextButton(this, 10001)),
      cancel_(MakeTextButton(this, 10003)),
      fileRelation_(new CCxTextButton(this)),
      clearPassword_(new CCxTextButton(this)),
      fixGps_(MakeCheckBox(this, 10607)),
      trackGps_(MakeCheckBox(this, 10608)),
      watermark_(MakeCheckBox(this, 10617)),
      rgb16_(MakeCheckBox(this, 10615)),
      overlays_{MakeOverlay(10626), MakeOverlay(10640), MakeOverlay(10641)},
      groups_{MakeGroupBox(this, 10613), MakeGroupBox(this, 10612), MakeGroupBox(this, 10616),
              MakeGroupBox(this, 10632)} {
  // The group boxes are created after the controls they surround and are their siblings, so they
  // would lie on top and take the mouse.
  for (QGroupBox* group : groups_) group->lower();
  labels_[0] = MakeTextLabel(this, 10604);
  labels_[1] = MakeTextLabel(this, 10636);
  labels_[2] = MakeTextLabel(this, 10642);
  const QString theme = QString::fromStdString(CPathManager::Instance().GetThemeFolder());
  for (auto [button, textId] : {std::pair{fileRelation_, 10632}, {clearPassword_, 10635}}) {
    button->SetImages(theme + "btn_very_long_normal.jpg", theme + "btn_very_long_over.jpg");
    button->SetText(UiText(textId));
  }
  for (const MapTypeEntry& entry : kMapTypes) mapType_->addItem(entry.name, entry.type);
  connect(ok_, &CCxTextButton::clicked, this, [this] { OnOK(); });
  connect(cancel_, &CCxTextButton::clicked, this, [this] { OnCancel(); });
  connect(clearPassword_, &CCxTextButton::clicked, this, [this] { OnClearPassword(); });
  connect(fileRelation_, &CCxTextButton::clicked, this, [this] { OnFileRelation(); });
  // The activated signal comes only from a choice by the user. Setting the row in OnInitDialog or
  // RestoreLayout therefore doesn't change the video page.
  connect(windowCount_, &QComboBox::activated, this, [this](int n) { OnWindowCountChanged(n); });
}

CConfigDlg::Overlay CConfigDlg::MakeOverlay(int checkTextId) {
  return Overlay{
      MakeCheckBox(this, checkTextId),
      MakeList(this, {10035, 10036}),
      MakeNumberEdit(this),
      MakeNumberEdit(this),
      {MakeTextLabel(this, 10037), MakeTextLabel(this, 10624), MakeTextLabel(this, 10627),
       MakeTextLabel(this, 10625), MakeTextLabel(this, 10627)}};
}

void CConfigDlg::OnInitDialog() {
  CSetting* setting = CSetting::GetInstance();
  std::vector<std::string> names;
  // Also sets languageAtOpening_, the row that OnOK later compares with the chosen one.
  setting->FillLanguageCombo(names, languageAtOpening_);
  for (const std::string& name : names) language_->addItem(QString::fromStdString(name));
  language_->setCurrentIndex(languageAtOpening_);

  windowCountAtOpening_ = setting->GetWindowCount();
  // The stored count is a size step starting at 1, not a number of cells: 2 selects row 1, which
  // stands for 4 cells.
  windowCount_->setCurrentIndex(windowCountAtOpening_ - 1);
  // The page stores every layout it takes; until its first, it shows the
  // count's grid.
  layoutAtOpening_ = setting->GetLayoutMode() != 0
                         ? setting->GetLayoutMode()
                         : CountToMode(CellsOfSelection(windowCountAtOpening_ - 1));
  // A stored type missing from the list makes findData return -1, which leaves no row chosen; OnOK
  // handles that case.
  mapType_->setCurrentIndex(mapType_->findData(setting->GetMapType()));
  fixGps_->setChecked(setting->GetFixGps());
  trackGps_->setChecked(setting->GetTrackGps());
  watermark_->setChecked(setting->GetWatermark());
  rgb16_->setChecked(setting->GetRgb16());

  // One row for each overlay in the order of overlays_, holding left, top and position. The shown
  // array and StoreSettings use the same order, so all of them must change together.
  int values[3][3];
  setting->GetOsdPosition(values[0][0], values[0][1], values[0][2]);
  setting->GetAccOsdPosition(values[1][0], values[1][1], values[1][2]);
  setting->GetDriverOsdPosition(values[2][0], values[2][1], values[2][2]);
  const int shown[3] = {setting->GetIoAlarm(), setting->GetAcc(), setting->GetDriver()};
  for (int i = 0; i < 3; ++i) {
    overlays_[i].show->setChecked(shown[i]);
    overlays_[i].left->setValue(values[i][0]);
    overlays_[i].top->setValue(values[i][1]);
    overlays_[i].position->setCurrentIndex(values[i][2]);
  }
  clearPassword_->setEnabled(setting->HasSavedPassword());
  groups_[3]->setTitle(UiText(CUserMgr::GetInstance()->IsCurrentUserAdmin() ? 10648 : 10632));
  LayoutControls();
  WriteOperateLog(kOpSystemSettings);
}

bool CConfigDlg::CheckPositions() {
  // Stops at the first bad value, left before top, so the user sees one message at a time and the
  // focus stays on that field.
  for (const Overlay& overlay : overlays_) {
    if (!InRange(overlay.left, kMaxLeft, kTextLeftRange) ||
        !InRange(overlay.top, kMaxTop, kTextTopRange))
      return false;
  }
  return true;
}

// Expects positions that CheckPositions has accepted. The language and map options are left to
// OnOK.
void CConfigDlg::StoreSettings() {
  CSetting* setting = CSetting::GetInstance();
  setting->SetRgb16(rgb16_->isChecked());
  setting->SetWatermark(watermark_->isChecked());
  setting->SetIoAlarm(overlays_[0].show->isChecked());
  setting->SetAcc(overlays_[1].show->isChecked());
  setting->SetDriver(overlays_[2].show->isChecked());
  setting->SetOsdPosition(overlays_[0].left->value(), overlays_[0].top->value(),
                          overlays_[0].position->currentIndex());
  setting->SetAccOsdPosition(overlays_[1].left->value(), overlays_[1].top->value(),
                             overlays_[1].position->currentIndex());
  setting->SetDriverOsdPosition(overlays_[2].left->value(), overlays_[2].top->value(),
                                overlays_[2].position->currentIndex());
  setting->SetWindowCount(windowCount_->currentIndex() + 1);
  WriteOperateLog(kOpSaveVideoSettings);
}

bool CConfigDlg::OnOK() {
  // Comes before any setter, so a refused position leaves every setting unchanged and the box
  // open.
  if (!CheckPositions()) return false;
  StoreSettings();
  CSetting* setting = CSetting::GetInstance();
  // Must be read before SetMapOptions replaces it, or a change of map type would go unnoticed.
  const int mapTypeBefore = setting->GetMapType();
  // No entry chosen (a type the list does not know) keeps the stored one.
  const int mapType =
      mapType_->currentIndex() < 0 ? mapTypeBefore : mapType_->currentData().toInt();
  const bool languageChanged = language_->currentIndex() != languageAtOpening_;
  // The language goes first and leaves the correction alone: the map
  // options that follow carry the box's own FIXGPS.
  if (languageChanged) setting->SetLanguage(language_->currentIndex() + 1, true);
  setting->SetMapOptions(mapType, trackGps_->isChecked(), fixGps_->isChecked());
  const bool mapTypeChanged = mapType != mapTypeBefore;
  // Each change gets its own log entry, but the message appears once even when both changed.
  if (languageChanged || mapTypeChanged) {
    if (languageChanged) WriteOperateLog(kOpChangeLanguage);
    if (mapTypeChanged) WriteOperateLog(kOpChangeMapType);
    AfxMessageBox(kTextRestart);
    setting->SetRestartFlag(1);
  }
  // Calling an empty std::function throws, so the callback is tested first.
  if (endBox) endBox(IDOK);
  return true;
}

void CConfigDlg::OnCancel() {
  RestoreLayout();
  if (endBox) endBox(IDCANCEL);
}

void CConfigDlg::RestoreLayout() {
  // Without a new cell count there is nothing to undo, and neither the layout nor the stored count
  // is touched. Clearing the flag makes a second call do nothing.
  if (!cellsShown_) return;
  cellsShown_ = false;
  windowCount_->setCurrentIndex(windowCountAtOpening_ - 1);
  // Uses the layout kept at opening rather than one derived from the count, since several layouts
  // can go with the same count.
  if (showLayout) showLayout(layoutAtOpening_);
  // The page may have stored its own layout under the same key.
  CSetting* setting = CSetting::GetInstance();
  setting->SetWindowCount(windowCountAtOpening_);
}

void CConfigDlg::OnWindowCountChanged(int selection) {
  // An index of -1 means no row; it would otherwise ask for a grid of 0 cells.
  if (selection < 0) return;
  cellsShown_ = true;
  // Row 2, for example, gives 9 cells, and CountToMode turns that into the layout mode.
  if (showLayout) showLayout(CountToMode(CellsOfSelection(selection)));
}

void CConfigDlg::OnClearPassword() {
  CSetting* setting = CSetting::GetInstance();
  if (!setting->ClearSavedPassword()) {
    // Still remembered: the button stays for another try.
    AfxMessageBox(UiText(kTextNotCleared) + "\n" +
                  QString::fromStdString(setting->GetPasswordFilePath()));
    return;
  }
  // Reached only after the password was cleared, so the button can't be pressed again for nothing.
  clearPassword_->setEnabled(false);
}

void CConfigDlg::OnFileRelation() {
  WriteOperateLog(kOpOpenAssociations);
  // The top-level window is the parent, not this page, which is only a child widget inside it.
  CDlgFileRelation box(window());
  // The pointer is borrowed and may be null; the list then opens without groups from here.
  if (fileGroups) box.SetFileGroups(*fileGroups);
  RunModal(box);
}

void CConfigDlg::resizeEvent(QResizeEvent*) { LayoutControls(); }

void CConfigDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  FillClientRect(&painter, this, 0xFFFFFF);
}

// --- Layout -------------------------------------------------------------------

void CConfigDlg::LayoutOverlay(const Overlay& overlay, int y) {
  // The switch takes the first line and the other controls a second one 26 pixels lower. Labels
  // are indexed in the order MakeOverlay creates them.
  overlay.show->setGeometry(26, y, 500, 22);
  y += 26;
  QWidget* const* label = overlay.labels;
  label[0]->setGeometry(44, y, 66, 22);
  overlay.position->setGeometry(112, y, 80, 22);
  label[1]->setGeometry(204, y, 50, 22);
  overlay.left->setGeometry(256, y, 56, 22);
  label[2]->setGeometry(316, y, 46, 22);
  label[3]->setGeometry(372, y, 50, 22);
  overlay.top->setGeometry(424, y, 56, 22);
  label[4]->setGeometry(484, y, 46, 22);
}

void CConfigDlg::LayoutControls() {
  const int w = width();
  // Two equal columns with margins and a gap of 8: a width of 624 gives 300 each, the left from 8
  // to 308 and the right from 316 to 616.
  const int half = (w - 24) / 2;
  labels_[0]->setGeometry(16, 10, 90, 22);
  language_->setGeometry(108, 10, 150, 22);
  labels_[1]->setGeometry(16 + half, 10, 90, 22);
  windowCount_->setGeometry(108 + half, 10, 150, 22);

  groups_[0]->setGeometry(8, 40, half, 106);
  labels_[2]->setGeometry(20, 64, 86, 22);
  mapType_->setGeometry(108, 64, 150, 22);
  fixGps_->setGeometry(20, 92, half - 24, 22);
  trackGps_->setGeometry(20, 118, half - 24, 22);

  groups_[1]->setGeometry(16 + half, 40, half, 106);
  watermark_->setGeometry(28 + half, 64, half - 24, 22);
  rgb16_->setGeometry(28 + half, 92, half - 24, 22);

  groups_[2]->setGeometry(8, 154, w - 16, 176);
  // An overlay needs 48 pixels, 26 to its second line plus 22 for that line, so a step of 50
  // leaves 2 free. The last one starts at 276 and ends at 324, inside the group box that ends at
  // 330.
  for (int i = 0; i < 3; ++i) LayoutOverlay(overlays_[i], 176 + i * 50);

  groups_[3]->setGeometry(8, 338, w - 16, 64);
  fileRelation_->move(20, 364);
  clearPassword_->move(40 + fileRelation_->width(), 364);

  cancel_->move(w - cancel_->width() - 12, 412);
  // Placed from the right edge, 10 pixels before Cancel: with a width of 624 and two buttons of
  // 80, Cancel starts at 532 and OK at 442.
  ok_->move(w - cancel_->width() - ok_->width() - 22, 412);
}
