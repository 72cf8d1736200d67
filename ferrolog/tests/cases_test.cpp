// Case naming and lookup, counting, the pass rule, markers and write failures.
#include <fstream>
#include <stdexcept>

#include "ferrolog/tests/ferrolog_fixture.h"

TEST_F(FerrologTest, CaseNamesNumbersAndLookup) {
  UseFolders();
  {
    CMFerrolog log("Cases", 4, CMFerrolog::eOverwrite);
    log.AddCase(false);
    EXPECT_TRUE(log.InTestCase());
    // Any non-zero result passes, and without a name it ends the newest case.
    log.EndCase(5);
    EXPECT_FALSE(log.InTestCase());
    log.AddCase("Twin", false);
    log.AddCase("Read", 7, false);
    log.AddCase("Twin", false);
    facts_.tick += 2500;
    // Measured from the most recently begun case, here the second twin; 2500 ticks are 2.5
    // seconds.
    EXPECT_DOUBLE_EQ(log.CaseElapsed(), 2.5);
    log.AddPass("Read", 7);  // the third case, named "Read #7"
    log.EndCase(0, "Twin");  // the more recent twin, case 4
    log.AddFail();           // what is left: the first twin, case 2
    // With no case left in progress the answer is zero.
    EXPECT_DOUBLE_EQ(log.CaseElapsed(), 0.0);
  }
  const std::string text = ReadFile(logs_ / "log.txt");
  // Two spaces stand before the number: one ends the name, the other comes with the number sign.
  EXPECT_NE(text.find("\n\n* Unnamed * Case  #1 [1] \n"), std::string::npos);
  EXPECT_NE(text.find("\tPassed: * Unnamed * Case  #1 [1] "), std::string::npos);
  EXPECT_NE(text.find("\tPassed: Read #7 [3] "), std::string::npos);
  // The search text spans two results, so it also proves their order and the blank line between
  // them.
  EXPECT_NE(text.find("\tFailed: Twin [4] \n\n\texecution time:  2.5 seconds\n\tFailed: Twin [2] "),
            std::string::npos)
      << text;
  const std::string xml = ReadFile(logs_ / "log.xml");
  // Case 4 comes first because it failed first.
  EXPECT_NE(xml.find("<FailedTests>\n<Failed>tc4</Failed>\n<Failed>tc2</Failed>\n</FailedTests>"),
            std::string::npos);
  EXPECT_TRUE(WellFormed(logs_ / "log.xml"));
}

TEST_F(FerrologTest, PassRuleDecidesTheMarker) {
  // The last two failing rows are the subtle ones: an orphan makes 4 run against 3 passed, and
  // with all counts at zero the totals agree but an expected total below 1 never passes.
  const struct {
    int total;
    int passes;
    int fails;
    int orphans;
    const char* marker;
  } cases[] = {
      {3, 3, 0, 0, "PASS.TXT"}, {0, 2, 0, 0, "FAIL.TXT"}, {3, 2, 0, 0, "FAIL.TXT"},
      {3, 2, 1, 0, "FAIL.TXT"}, {3, 3, 0, 1, "FAIL.TXT"}, {0, 0, 0, 0, "FAIL.TXT"},
  };
  for (const auto& c : cases) {
    UseFolders({{"HumanFormat", "REG_SZ:none"}});
    // Leaves an empty marker of the opposite kind, as an earlier run might. The logger has to
    // remove it, which the count of exactly one marker below checks.
    std::ofstream(logs_ / (std::string(c.marker) == "PASS.TXT" ? "FAIL.TXT" : "PASS.TXT"));
    {
      // The marker is written by the destructor, so the log needs a block of its own that ends
      // before the checks.
      CMFerrolog log("Rule", c.total, CMFerrolog::eOverwrite);
      for (int i = 0; i < c.passes; ++i) log.AddCase(false), log.AddPass();
      for (int i = 0; i < c.fails; ++i) log.AddCase(false), log.AddFail();
      for (int i = 0; i < c.orphans; ++i) log.AddCase(false);
    }
    EXPECT_TRUE(fs::exists(logs_ / c.marker)) << c.total << c.passes << c.fails << c.orphans;
    EXPECT_EQ(fs::exists(logs_ / "PASS.TXT") + fs::exists(logs_ / "FAIL.TXT"), 1);
    EXPECT_FALSE(fs::exists(logs_ / "log.txt"));
  }
}

TEST_F(FerrologTest, ResultForAnUnknownCaseOnlyReportsIt) {
  UseFolders();
  {
    CMFerrolog log("Unknown", 1, CMFerrolog::eOverwrite);
    // No case has begun yet, so the lookup fails with an empty name.
    log.AddPass();
    log.AddCase("Known", false);
    log.EndCase(1, "Other", 2);
    // The failed lookup returned before it could touch the state, so "Known" is still open.
    EXPECT_TRUE(log.InTestCase());
    log.AddPass("Known");
  }
  const std::string text = ReadFile(logs_ / "log.txt");
  EXPECT_NE(text.find("\nCMFerrolog::AddPass()\nFailed to find the test case: \"\".\n\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nCMFerrolog::EndCase(TCHAR *, int)\nFailed to find the test case: "
                      "\"Other #2\".\n\n"),
            std::string::npos);
  // The two failed lookups were not counted: one case expected, run and passed.
  EXPECT_NE(text.find("\nAll Passed\n"), std::string::npos) << text;
  EXPECT_TRUE(fs::exists(logs_ / "PASS.TXT"));
}

TEST_F(FerrologTest, HeadersComeBeforeTheFirstLineAndOnEverySetProduct) {
  UseFolders({{"HumanFormat", "REG_SZ:html"}});
  {
    CMFerrolog log("Headers", 1, CMFerrolog::eOverwrite);
    // Written before any case or product is set, so this call itself has to bring out the headers.
    log.WriteError("early");
    log.SetProduct("P2", "V2");
  }
  const std::string html = ReadFile(logs_ / "log.html");
  EXPECT_EQ(html.find("<html>\n"), 0u);
  EXPECT_LT(html.find("</table>"), html.find(">> ERROR: early"));
  EXPECT_NE(html.find("<td>P2\n"), std::string::npos);
  // The last html tag is not the one at the start, so SetProduct added another header after the
  // error line.
  EXPECT_NE(html.rfind("<html>"), 0u) << "a second header";
  const std::string xml = ReadFile(logs_ / "log.xml");
  EXPECT_LT(xml.find("</XSL>"), xml.find("** ERROR: early"));
  EXPECT_NE(xml.find("<Product>P2</Product>"), std::string::npos);
  // The second XML header repeats elements inside the one document and does not declare a new one.
  EXPECT_TRUE(WellFormed(logs_ / "log.xml"));

  { CMFerrolog empty("Empty", 1, CMFerrolog::eOverwrite); }
  // A run that logs nothing still gets its header, ahead of the summary.
  EXPECT_LT(ReadFile(logs_ / "log.xml").find("</XSL>"),
            ReadFile(logs_ / "log.xml").find("<Summary>"));
  EXPECT_NE(ReadFile(logs_ / "log.html").find("Test Name: <b>Empty"), std::string::npos);
}

TEST_F(FerrologTest, OverlappingCasesKeepTheXmlLogWellFormed) {
  UseFolders();
  {
    CMFerrolog log("Overlap", 4, CMFerrolog::eOverwrite);
    log.AddCase("Outer", false);
    // The text contains the mark that ends a CDATA section and would break the document if written
    // unchanged.
    log.WriteError("outer ]]> text");
    // Inner takes XML messages, so it has no CDATA section, unlike the cases around it and within
    // it.
    log.AddCase("Inner", true);
    log.AddCase("Third", false);
    log.AddPass("Outer");  // ends before the cases begun after it
    log.WriteError("in third");
    // Third closes in the XML log, but Inner is still open and keeps Outer open too.
    log.AddFail("Third");
    log.AddCase("Left", false);
  }
  const fs::path xml = logs_ / "log.xml";
  // Fatal on failure, because the query below needs a document that can be parsed.
  ASSERT_TRUE(WellFormed(xml));
  const auto [status, statuses] = RunCommand(
      "xmllint --xpath 'concat(//*[@ID=\"tc1\"]/Status, //*[@ID=\"tc2\"]/Status, "
      "//*[@ID=\"tc3\"]/Status, //*[@ID=\"tc4\"]/Status)' '" +
      xml.string() + "'");
  // In order of case number: Outer passed, Inner had no result, Third failed, Left had no result.
  EXPECT_EQ(statuses, "PassNotRunFailNotRun\n");
  // Orphans are listed newest first.
  EXPECT_NE(ReadFile(xml).find("<Orphaned>tc4</Orphaned>\n<Orphaned>tc2</Orphaned>"),
            std::string::npos);
}

TEST_F(FerrologTest, ElapsedSurvivesOneWrapOfTheTickCounter) {
  UseFolders();
  facts_.tick = 0xFFFFFF00u;
  CMFerrolog log("Wrap", 1, CMFerrolog::eOverwrite);
  // 256 ticks up to the wrap and 256 after it make 512, or 0.512 seconds, when the difference is
  // taken in unsigned 32-bit arithmetic.
  facts_.tick = 0x100;
  EXPECT_DOUBLE_EQ(log.Elapsed(), 0.512);
}

// /dev/full accepts the open and fails every write, also for root.
TEST_F(FerrologTest, FailedWritesAreReported) {
  UseFolders();
  // Writable arrays, because the constructor takes char** and string literals are constant.
  char file[] = "/flfile=/dev/full", noxml[] = "/flnoxml", noqrm[] = "/flnoqrm";
  char* argv[] = {file, noxml, noqrm};
  // The log is destroyed on leaving this block, so an exception from its destructor reaches the
  // outer handler.
  try {
    CMFerrolog log("Full", 1, 3, argv);
    EXPECT_THROW(log.AddCase("A", false), CMFerrolog::Error);
    try {
      log.AddCase("B", false);
      ADD_FAILURE() << "a failed stream stays failed";
    } catch (const CMFerrolog::Error& error) {
      // The message names Init and not AddCase: the header never succeeded, so the second case
      // tries it again and fails there.
      EXPECT_EQ(error.Message(),
                "CMFerrolog::CheckFail()\nCMFerrolog::Init()\nFailed to write to log file "
                "\"/dev/full\".\n");
    }
  } catch (const CMFerrolog::Error& error) {
    SUCCEED() << "the destructor reports the failed summary: " << error.Message();
    return;
  }
  ADD_FAILURE() << "the destructor did not report the failed write";
}

TEST_F(FerrologTest, DestructorDoesNotThrowWhileAnotherExceptionUnwinds) {
  UseFolders();
  char file[] = "/flfile=/dev/full", noxml[] = "/flnoxml";
  char* argv[] = {file, noxml};
  // An exception leaving the destructor during unwinding would end the process through
  // std::terminate, so reaching the end of this test is part of the check.
  EXPECT_THROW(
      {
        CMFerrolog log("Unwind", 1, 2, argv);
        throw std::runtime_error("test failed");
      },
      std::runtime_error);
}

TEST_F(FerrologTest, MarkerThatCannotBeWrittenIsReported) {
  std::ofstream(root_ / "file");
  // A path below an ordinary file can never be a folder. The switch sends the logs elsewhere, so
  // only the marker fails.
  SetRegistry({{"LogDir", "REG_SZ:" + (root_ / "file" / "sub").string()}});
  std::string dir = "/fldir=" + logs_.string();
  char* argv[] = {dir.data()};
  try {
    { CMFerrolog log("Marker", 1, 1, argv); }
    ADD_FAILURE() << "no error";
  } catch (const CMFerrolog::Error& error) {
    EXPECT_EQ(error.Message(),
              "CMFerrolog::CheckFail()\nCMFerrolog::~CMFerrolog()\nFailed to write to log file "
              "\"FAIL.TXT\".\n");
  }
  EXPECT_TRUE(fs::exists(logs_ / "log.xml")) << "the logs were still finished";

  UseFolders();
  // This run has no cases and fails, so PASS.TXT has to go. A directory with something in it
  // cannot be removed like a file, and the error names it.
  fs::create_directories(logs_ / "PASS.TXT" / "busy");
  try {
    { CMFerrolog log("Marker", 1, CMFerrolog::eOverwrite); }
    ADD_FAILURE() << "no error";
  } catch (const CMFerrolog::Error& error) {
    EXPECT_NE(error.Message().find("\"PASS.TXT\""), std::string::npos) << error.Message();
  }
}
