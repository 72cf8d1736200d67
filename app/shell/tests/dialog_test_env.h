// Shared set-up of the settings, user, association and record-type box
// tests: fresh configuration, accounts and operate log for each test, and a
// dialog seam that records the message boxes and hands every other box to
// the test.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/dialog_seam.h"
#include "app/ui/message_box_types.h"

// What an answerer gives for a box that did not close.
constexpr int kStillOpen = -1;

class DialogTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Stores the account and logs user in as a login with the password does.
  static void LogIn(const std::string& user, const std::string& password);
  // (operation, description) of every operate-log row, oldest first.
  static std::vector<std::pair<int, std::string>> LogEntries();
  static std::string ConfigText();

  // Boxes other than message boxes go to onBox, shown; message boxes are
  // recorded and answered with messageResult.
  std::function<int(QDialog&)> onBox;
  int messageResult = 1;
  QStringList messages;

 private:
  std::unique_ptr<CDialogAnswer> answer_;
};

// The box's result once an action closed it, else kStillOpen.
int ResultOf(const QDialog& box);
