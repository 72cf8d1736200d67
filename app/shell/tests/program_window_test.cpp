/*
 * Prepares and clears the process-wide state that the fixture's tests share: the media and map
 * libraries once per suite, the settings singleton afresh around each test.
 */
#include "app/shell/tests/program_window_test.h"

#include "app/core/setting.h"
#include "app/playback/media_libraries.h"
#include "app/shell/map_library_start.h"
#include "tests/support/shell_window_env.h"

void ProgramWindowTest::SetUpTestSuite() {
  InitMediaLibraries();
  InitMapLibrary();
}

void ProgramWindowTest::TearDownTestSuite() {
  UnInitMapLibrary();
  UnInitMediaLibraries();
}

void ProgramWindowTest::SetUp() {
  CSetting::GetInstance()->Load({"tarnview"});
  UseEnglishTexts();
}

void ProgramWindowTest::TearDown() { CSetting::Release(); }
