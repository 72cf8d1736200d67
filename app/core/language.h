// Texts shown to the user, looked up by number in the language file of the
// chosen language (section STRING, key = the number in decimal). Texts the
// user renames go to a per-user copy of the file, which is read first; the
// installed file is never written.
#pragma once

#include <map>
#include <string>

#include "base/mutex_lock.h"

class CLanguage {
 public:
  static CLanguage* GetInstance();
  static void Release();

  // userFolder (ending with '/') holds the per-user copies of language files.
  explicit CLanguage(std::string userFolder);
  virtual ~CLanguage() = default;
  CLanguage(const CLanguage&) = delete;
  CLanguage& operator=(const CLanguage&) = delete;

  // Makes path the current file and empties the cache: 1. 0 (nothing
  // changes) when path is the current one or cannot be opened for reading.
  int SetFile(const std::string& path);
  // The text, or empty when neither file has it.
  std::string GetText(int number);
  // 1 and the text when found (found texts are cached); 0 otherwise, and the
  // file is asked again next time.
  int Lookup(int number, std::string& text);
  // Writes the text into the per-user copy and drops the number from the
  // cache; 1 when written, otherwise 0.
  int SetText(const std::string& number, const std::string& text);

  // The per-user copy that belongs to the current file.
  std::string GetUserCopyPath();

 private:
  CMutexLock lock_;
  std::string path_;
  std::map<int, std::string> cache_;
  std::string userFolder_;
};
