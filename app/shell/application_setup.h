// What the program sets up as soon as its QApplication exists, before any
// window: numbers formatted and read with '.' whatever the user's locale
// (Qt sets the C library's locale from the environment when the application
// object is made), and the language texts of CLanguage as the UI library's
// text source.
#pragma once

void SetUpApplication();

// The language text with the id, for every window of the program.
class QString;
QString LanguageText(int id);
