// Tests of the real main window and its pages: the media and map libraries
// once per test program, the settings and English texts for every test.
#pragma once

#include <gtest/gtest.h>

class ProgramWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;
};
