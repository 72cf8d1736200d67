// What the program sets up as soon as its QApplication exists, before any
// window: numbers formatted and read with '.' whatever the user's locale
// (Qt sets the C library's locale from the environment when the application
// object is made), the language texts of CLanguage as the UI library's
// text source, and the program's play symbol as the icon of every window.
#pragma once

void SetUpApplication();

// The language text with the id, for every window of the program.
class QString;
QString LanguageText(int id);
