/*
 * Sets process-wide state once: number format, text source and window icon.
 */
#include "app/shell/application_setup.h"

#include <QApplication>
#include <QIcon>
#include <QString>
#include <clocale>

#include "app/core/language.h"
#include "app/ui/path_manager.h"
#include "app/ui/ui_text.h"

QString LanguageText(int id) {
  return QString::fromStdString(CLanguage::GetInstance()->GetText(id));
}

void SetUpApplication() {
  std::setlocale(LC_NUMERIC, "C");
  // Must precede the first window, since controls fetch their texts through UiText while being
  // built.
  SetUiTextSource(&LanguageText);
  const QString common = QString::fromStdString(CPathManager::Instance().GetCommonFolder());
  QIcon icon;
  // With two sizes Qt can pick the closer one for each use.
  for (const char* size : {"tarnview.png", "tarnview_128.png"}) icon.addFile(common + size);
  QApplication::setWindowIcon(icon);
}
