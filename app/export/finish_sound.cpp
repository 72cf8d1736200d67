#include "app/export/finish_sound.h"

#include <SDL.h>

#include "app/ui/theme_folder.h"

CFinishSound& CFinishSound::Instance() {
  static CFinishSound sound;
  return sound;
}

CFinishSound::~CFinishSound() {
  Close();
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void CFinishSound::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

bool CFinishSound::Play(const std::string& path) {
  if (!audioStarted_) {
    // SDL's own quit handlers would swallow SIGTERM and SIGINT: the process
    // that plays decides what those signals do.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioStarted_ = true;
  }
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &samples, &length)) return false;
  // The device takes the file's own format; the previous sound ends here.
  Close();
  spec.callback = nullptr;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
  const bool queued = device_ && SDL_QueueAudio(device_, samples, length) == 0;
  SDL_FreeWAV(samples);
  if (!queued) {
    Close();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool CFinishSound::IsPlaying() const { return device_ && SDL_GetQueuedAudioSize(device_) > 0; }

std::string FinishSoundPath() { return GetAppFolder() + "finish.wav"; }
