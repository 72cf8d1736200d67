// Small pieces the settings, user, association and record-type boxes share:
// controls made with their language text and the program's font, and the
// checks of names typed into them.
#pragma once

#include <QString>

class CCxTextButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

// A label that shows its text as typed, never as markup: a text from a
// recording, a device, a database or a file name may hold a tag (an
// <img> of a device file would be read whole).
QLabel* MakePlainLabel(QWidget* parent, const QString& text = QString());
QLabel* MakeTextLabel(QWidget* parent, int textId, bool alignRight = false);
QCheckBox* MakeCheckBox(QWidget* parent, int textId);
QGroupBox* MakeGroupBox(QWidget* parent, int textId);
// A line edit that takes at most maxChars characters; hidden characters for
// a password.
QLineEdit* MakeEdit(QWidget* parent, int maxChars, bool password = false);
// A push button with the theme's default faces.
CCxTextButton* MakeTextButton(QWidget* parent, int textId);

// The configuration files cannot hold a line break in a value: a name with
// one is refused with a message (false).
bool CheckSingleLine(const QString& text);
// The user name a login or a user box takes from what was typed: without
// the spaces around it, so that every name stored can log in.
QString UserNameOf(const QString& typed);
// Names compared as the key store compares them: ASCII letters without
// regard to case, every other character exactly.
bool SameNameIgnoringAsciiCase(const QString& a, const QString& b);
