/*
 * Tests the model that holds the latest search's groups as a shared snapshot, with pictures and
 * played marks belonging to them. Replace puts in a new snapshot, SetThumbnail and MarkPlayed
 * change one group, and subscribers hear of each real change with the group's index. Lists and
 * readers keep the snapshot they were given, so a later search must not alter what they see.
 * Groups are recognised by their first path, which lets pictures move along when indices shift.
 */
#include "app/core/search_result_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace {

FileGroupRecord Group(const char* first) {
  FileGroupRecord group{};
  std::strcpy(group.set.paths[0], first);
  group.set.count = 1;
  return group;
}

// The results are handed on as const, so nobody who shares the snapshot can change it.
std::shared_ptr<const SearchResults> Results(std::initializer_list<const char*> firsts) {
  auto results = std::make_shared<SearchResults>();
  for (const char* first : firsts) results->groups.push_back(Group(first));
  return results;
}

// A picture file that exists, removed at the end.
class Picture {
 public:
  explicit Picture(const char* name)
      : path_((std::filesystem::temp_directory_path() / name).string()) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // disk when the constructor returns.
    std::ofstream(path_) << "bmp";
  }
  ~Picture() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

using Change = CSearchResultModel::Change;

TEST(SearchResultModelTest, PicturesFollowTheirGroupsAcrossSnapshots) {
  CSearchResultModel model;
  // Collects every notice in order; the whole sequence is compared at the end, which also catches
  // notices that should not have come.
  std::vector<std::pair<Change, size_t>> heard;
  auto subscription =
      model.Subscribe([&](Change change, size_t group) { heard.emplace_back(change, group); });
  EXPECT_TRUE(model.Results()->groups.empty()) << "an empty snapshot before any search";

  model.Replace(Results({"/m/a.264", "/m/b.264", "/m/c.264"}));
  const Picture a("model_a.bmp"), b("model_b.bmp");
  model.SetThumbnail(0, a.path());
  model.SetThumbnail(1, b.path());
  model.SetThumbnail(1, b.path());  // unchanged: heard once
  model.SetThumbnail(7, a.path());  // outside the list
  EXPECT_EQ(model.Thumbnail(0), a.path());
  EXPECT_EQ(model.Thumbnail(2), "");

  // A filtered list is the snapshot's indices of its groups, whose pictures
  // are found by path.
  const CGroupList shown(model.Results(), {2, 1, 9});
  ASSERT_EQ(shown.size(), 2u) << "an index outside the snapshot is left out";
  // The list keeps the order of the given indices, 2 then 1, so its place 0 is c and its place 1
  // is b.
  EXPECT_EQ(shown.IndexInResults(1), 1u);
  EXPECT_EQ(shown.Find(Group("/m/b.264")), 1u);
  // a is in the snapshot but not in this list, and the search covers the list alone.
  EXPECT_EQ(shown.Find(Group("/m/a.264")), CGroupList::kNotFound);
  EXPECT_EQ(model.Thumbnail(model.Find(shown[1])), b.path());
  EXPECT_EQ(model.Find(Group("/x/other.264")), CSearchResultModel::kNotFound);

  // A new search keeps the pictures of the groups it found again, at their
  // new places, and forgets the others; the list keeps the groups it had.
  model.Replace(Results({"/m/b.264", "/m/d.264"}));
  EXPECT_EQ(FirstMemberPath(shown[0]), "/m/c.264");
  // b has moved from index 1 to 0 and its picture went with it.
  EXPECT_EQ(model.Thumbnail(0), b.path());
  EXPECT_EQ(model.Thumbnail(1), "");
  // a had a picture two searches ago. The search between did not find it, so the picture was
  // forgotten and does not come back.
  model.Replace(Results({"/m/a.264"}));
  EXPECT_EQ(model.Thumbnail(0), "") << "a was not in the search before";

  // A picture whose file went away is not handed out.
  model.Replace(Results({"/m/e.264"}));
  {
    // The file is deleted at the end of this block, while the model still has its path.
    const Picture e("model_e.bmp");
    model.SetThumbnail(0, e.path());
  }
  EXPECT_EQ(model.Thumbnail(0), "");

  // Seven notices: the repeated picture for b and the one for index 7 sent none. A new snapshot is
  // reported with index 0, and asking for a picture that has gone is silent.
  const std::vector<std::pair<Change, size_t>> expected = {
      {Change::kResults, 0},   {Change::kThumbnail, 0}, {Change::kThumbnail, 1},
      {Change::kResults, 0},   {Change::kResults, 0},   {Change::kResults, 0},
      {Change::kThumbnail, 0},
  };
  EXPECT_EQ(heard, expected);
  subscription.reset();
  // Null is taken as no results: Results still points to a snapshot, an empty one.
  model.Replace(nullptr);
  EXPECT_EQ(heard.size(), expected.size()) << "nothing heard once unsubscribed";
  EXPECT_TRUE(model.Results()->groups.empty());
}

TEST(SearchResultModelTest, APlayedMarkGoesOnANewSnapshot) {
  CSearchResultModel model;
  model.Replace(Results({"/m/a.264", "/m/b.264"}));
  // Holds on to the snapshot from before the marks, to compare it with the model's later one.
  const CSearchResultModel::Snapshot before = model.Results();
  int played = 0;
  const auto subscription = model.Subscribe([&](Change change, size_t group) {
    if (change == Change::kPlayed && group == 1) ++played;
  });
  model.MarkPlayed(1);
  // The group is marked already, so this changes nothing and is not reported; index 5 lies outside
  // the two groups and is ignored.
  model.MarkPlayed(1);
  model.MarkPlayed(5);
  EXPECT_EQ(played, 1);
  EXPECT_EQ(model.Results()->groups[1].played, 1);
  EXPECT_EQ(before->groups[1].played, 0) << "a snapshot held by a reader stays as it was";
}

}  // namespace
