// A channel nobody hears: nothing takes its sound, so its audio queue
// fills; the sound the clock has passed must then make room for the newer,
// or its reader would stop and its pictures with it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/tests/play_group.h"

namespace {

TEST(UnheardSound, FullAudioQueueDoesNotHoldUpThePictures) {
  ASSERT_TRUE(StartPlaying());
  // The audio queue holds 1000 voice blocks, 20 s of the generator's sound.
  MediumOptions options = SmallMedium(24, 1, {"grec"});
  options.channels = 1;
  auto medium = Generate("unheard", options);
  ASSERT_TRUE(medium);
  if (CFenuMgr::GetInstance()->Count() < 4) GTEST_SKIP() << "plug-ins are not built";
  {
    Group group({medium->result.recordings.at(0).path});
    ASSERT_EQ(group.Open(), 0);
    group.Watch();
    ASSERT_EQ(_KAMU_Play(group.play_), 0);
    // Six times as fast: the sound is not heard.
    ASSERT_EQ(_KAMU_SetPlayRate(group.play_, 3), 0);
    EXPECT_TRUE(WaitFor([&] { return group.ends > 0; })) << "the pictures stopped";
  }
  std::filesystem::remove_all(medium->root);
  StopPlaying();
}

}  // namespace
