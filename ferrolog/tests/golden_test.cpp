// Whole runs compared with stored logs, checked by xmllint and xsltproc.
#include <fstream>

#include "ferrolog/tests/ferrolog_fixture.h"

namespace {

// The name holds markup characters and the end mark of a character-data section, so both logs must
// escape it, while PROGRESS.TXT is expected to show it raw.
constexpr const char* kTestName = "Golden & <run> ]]>";

// Passes, a failure with an error line, a case with markup messages, a result
// for a case that was never begun and two cases left without a result.
void RunMixed(CMFerrolog& log, FakeFacts& facts) {
  log.SetProduct("Tarnview <beta>", "0.1 & more");
  log.AddCase("Open", false);
  // The fake tick count moves only where the test moves it, so elapsed times do not vary from one
  // run to the next and can be stored.
  facts.tick += 1500;
  log.AddPass();
  log.AddCase("Read a<b>&c ]]>", 7, false);
  log.WriteError("bad frame ]]> & <x>");
  facts.tick += 250;
  log.AddFail("Read a<b>&c ]]>", 7);
  log.AddCase(true);
  log.DBLog() << "<Note>markup</Note>" << std::endl;
  facts.tick += 2000;
  log.EndCase(1);
  log.AddPass("Nope");
  // Seek and Close are the fourth and fifth cases begun and never get a result, which is why
  // ExpectRenders looks for tc5 and tc4 among the orphans.
  log.AddCase("Seek", false);
  facts.tick += 10;
  log.AddCase("Close", false);
  facts.tick += 5;
}

void ExpectRenders(const fs::path& xml) {
  const std::string stylesheet = std::string(TARNVIEW_BIN_DIR) + "/TestResult.xsl";
  const auto [status, html] = RunCommand("xsltproc '" + stylesheet + "' '" + xml.string() + "'");
  EXPECT_EQ(status, 0);
  // The XML record holds the name as XmlCaseName leaves it: "Read a<b>&c ]]>" becomes "Read a(b)+c
  // ]])", and the case number 7 follows as "#7".
  EXPECT_NE(html.find("<td>Read a(b)+c ]]) #7</td>"), std::string::npos) << html;
  EXPECT_NE(html.find("NotRun"), std::string::npos);
  EXPECT_NE(html.find("Orphaned: tc5 tc4"), std::string::npos) << html;
}

}  // namespace

TEST_F(FerrologTest, MixedRunMatchesStoredLogsAndMarkers) {
  for (const std::string format : {"plain", "html"}) {
    SCOPED_TRACE(format);
    fs::remove_all(logs_);
    fs::create_directories(logs_);
    UseFolders({{"LogName", "REG_SZ:run.log"}, {"HumanFormat", "REG_SZ:" + format}});
    std::ofstream(logs_ / "PASS.TXT") << "stale";
    {
      // The inner block destroys the log before the checks, so they see the files as the
      // destructor leaves them.
      CMFerrolog log(kTestName, 5, CMFerrolog::eOverwrite);
      RunMixed(log, facts_);
    }
    ExpectGolden(logs_ / (format == "html" ? "run.html" : "run.txt"), "mixed." + format);
    // Both rounds compare with the same stored XML, so the choice of human format must not change
    // the machine log.
    ExpectGolden(logs_ / "run.xml", "mixed.xml");
    EXPECT_EQ(ReadFile(logs_ / "PROGRESS.TXT"), std::string(kTestName) + ":  5 of 5\n");
    EXPECT_TRUE(fs::exists(logs_ / "FAIL.TXT"));
    EXPECT_EQ(fs::file_size(logs_ / "FAIL.TXT"), 0u);
    EXPECT_FALSE(fs::exists(logs_ / "PASS.TXT")) << "an old pass must not survive a failing run";
    EXPECT_TRUE(WellFormed(logs_ / "run.xml"));
    ExpectRenders(logs_ / "run.xml");
  }
}

TEST_F(FerrologTest, PassingRunsAppendToALogTheFirstOneCreates) {
  for (const std::string format : {"plain", "html"}) {
    SCOPED_TRACE(format);
    fs::remove_all(logs_);
    fs::create_directories(logs_);
    UseFolders({{"HumanFormat", "REG_SZ:" + format}});
    std::ofstream(logs_ / "FAIL.TXT");
    for (int run = 0; run < 2; ++run) {
      // Each pass of the loop destroys its log before the next opens the same files, so the second
      // run appends to a finished one.
      CMFerrolog log("Append", 2, CMFerrolog::eAppend);
      log.AddCase("First", false);
      facts_.tick += 1234;
      log.AddPass("First");
      log.AddCase("Second", true);
      facts_.tick += 1;
      log.EndCase(7);
      facts_.tick += 100000;
    }
    ExpectGolden(logs_ / (format == "html" ? "log.html" : "log.txt"), "pass_append." + format);
    ExpectGolden(logs_ / "log.xml", "pass_append.xml");
    EXPECT_TRUE(fs::exists(logs_ / "PASS.TXT"));
    EXPECT_FALSE(fs::exists(logs_ / "FAIL.TXT"));
    EXPECT_TRUE(WellFormed(logs_ / "log.xml"));
  }
}
