/*
 * Checks which language text id belongs to an event or operation code, mainly at the edges of the
 * code ranges, where an off-by-one would show. A second step asks whether the ids found for a wide
 * span of codes are in the shipped list. Only the last few checks read actual texts, so the id
 * tables can be tested without a language being set up.
 */
#include "app/browser/log_texts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/browser/tests/browser_test_support.h"
#include "app/core/language_text_ids.h"

namespace {

// One expected lookup; a textId of 0 means that the code has no text for that kind.
struct EventCase {
  int kind;
  int code;
  int textId;
};

TEST(LogTextsTest, EventTextsAtTheCodeBoundaries) {
  // Codes just inside and just outside each range. The ids of kind 2 run on across the gaps in its
  // codes: 1008 gives 293008, 1017 gives 293009, 1020 gives 293012 and 1101 gives 293013. The
  // closing entries pair a valid code with the wrong kind, which has to give 0.
  const EventCase cases[] = {
      {1, 2000, 0},      {1, 2001, 292001}, {1, 2024, 292024}, {1, 2025, 0},      {1, 2100, 0},
      {1, 2101, 293101}, {1, 2102, 293102}, {1, 2130, 293130}, {1, 2131, 0},      {2, 1000, 0},
      {2, 1001, 293001}, {2, 1008, 293008}, {2, 1009, 0},      {2, 1016, 0},      {2, 1017, 293009},
      {2, 1019, 293011}, {2, 1020, 293012}, {2, 1021, 0},      {2, 1100, 0},      {2, 1101, 293013},
      {2, 1107, 293019}, {2, 1108, 0},      {3, 3000, 0},      {3, 3001, 291001}, {3, 3003, 291003},
      {3, 3004, 0},      {2, 2001, 0},      {1, 1001, 0},      {4, 3001, 0},
  };
  for (const EventCase& c : cases)
    EXPECT_EQ(EventTextId(c.code, c.kind), c.textId) << "kind " << c.kind << " code " << c.code;
  EXPECT_EQ(EventKindTextId(1), 292000);
  EXPECT_EQ(EventKindTextId(2), 293000);
  EXPECT_EQ(EventKindTextId(3), 291000);
  EXPECT_EQ(EventKindTextId(4), 0);
}

// The text and the description have separate ids, since they differ for some codes: 14 gives 10006
// and 64004.
struct OperateCase {
  int code;
  int textId;
  int descriptionId;
};

TEST(LogTextsTest, OperationTextsOfEveryRangeAndSingleCode) {
  const OperateCase cases[] = {
      {0, 0, 0},          {1, 292001, 292001}, {9, 63054, 63054},  {10, 64000, 64000},
      {13, 64003, 64003}, {14, 10006, 64004},  {27, 10620, 64016}, {28, 64017, 64017},
      {32, 64021, 64021}, {33, 10600, 10600},  {34, 64040, 64040}, {35, 64041, 64041},
      {36, 0, 0},         {40, 64022, 64022},  {44, 64026, 64026}, {45, 0, 0},
      {50, 64027, 64027}, {53, 64030, 64030},  {54, 35063, 35063}, {55, 35064, 35064},
      {60, 64031, 64031}, {63, 64034, 64034},  {71, 64036, 64036}, {80, 64037, 64037},
      {99, 0, 0},
  };
  for (const OperateCase& c : cases) {
    EXPECT_EQ(OperateCodeTextId(c.code), c.textId) << "code " << c.code;
    EXPECT_EQ(OperateCodeDescriptionId(c.code), c.descriptionId) << "code " << c.code;
  }
}

// The shipped language files hold a text for every listed id (the language
// test checks all four), so every text the log page can show is listed.
TEST(LogTextsTest, EveryTextThePageShowsIsAShippedLanguageText) {
  const std::vector<int>& ids = LanguageTextIds();
  // binary_search needs the ids in ascending order.
  const auto listed = [&](int id) { return std::binary_search(ids.begin(), ids.end(), id); };
  // Goes beyond the highest code with a text, 80, and skips codes whose id is 0.
  for (int code = 0; code <= 100; ++code) {
    if (const int id = OperateCodeTextId(code)) EXPECT_TRUE(listed(id)) << code;
    if (const int id = OperateCodeDescriptionId(code)) EXPECT_TRUE(listed(id)) << code;
  }
  for (int kind = 1; kind <= 3; ++kind)
    for (int code = 1000; code <= 3200; ++code)
      if (const int id = EventTextId(code, kind)) EXPECT_TRUE(listed(id)) << code;
  // Needed only from here on: the checks above compare numbers, those below read texts and expect
  // them in English.
  PrepareTest();
  EXPECT_EQ(GetOperateCodeText(34), "Four windows (5 to 8)");
  EXPECT_EQ(GetOperateCodeDescription(35), "Batch conversion opened");
  EXPECT_EQ(GetEventText(1019, 2), "Extended alarm 3");
  EXPECT_TRUE(GetEventText(3004, 3).isEmpty());
}

}  // namespace
