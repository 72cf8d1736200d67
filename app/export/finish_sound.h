// The sound that tells the user a conversion has finished: a wave file
// played on the default audio device without waiting for it.
#pragma once

#include <string>

class CFinishSound {
 public:
  static CFinishSound& Instance();
  ~CFinishSound();

  // Starts the file (replacing one still playing) and returns at once; false
  // when it cannot be read or no audio device opens.
  bool Play(const std::string& path);
  // Sound still queued for the device.
  bool IsPlaying() const;

 private:
  CFinishSound() = default;
  void Close();

  unsigned device_ = 0;
  bool audioStarted_ = false;
};

// finish.wav beside the program.
std::string FinishSoundPath();
