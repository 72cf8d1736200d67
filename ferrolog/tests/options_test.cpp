// Registry values, folders, file names and command-line switches.
#include <sys/stat.h>

#include <fstream>

#include "platform/core/key_store.h"
#include "ferrolog/tests/ferrolog_fixture.h"


TEST_F(FerrologTest, RegistryCountsOnlyStringValuesThatFit) {
  // The limit lies between the two long values: 259 characters are returned and 260 are refused.
  const std::string fits(259, 'x');
  SetRegistry({{"Plain", "REG_SZ:text"},
               {"  Spaced=Name ", "REG_SZ:a%b\nc"},
               {"Number", "REG_DWORD:3"},
               {"Fits", "REG_SZ:" + fits},
               {"TooLong", "REG_SZ:" + fits + "x"},
               {"Empty", "REG_SZ:"}});
  // An empty optional stands for a refused read: GetRegValue must return false and leave the
  // caller's string as it was, which the starting text "kept" shows. An empty string value is
  // still a successful read.
  const struct {
    const char* name;
    std::optional<std::string> value;
  } cases[] = {
      {"plain", "text"},  // value names compare without regard to case
      {"  Spaced=Name ", "a%b\nc"},
      {"Number", std::nullopt},
      {"Fits", fits},
      {"TooLong", std::nullopt},
      {"Empty", ""},
      {"Missing", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string value = "kept";
    EXPECT_EQ(CMFerrolog::GetRegValue(c.name, value), c.value.has_value()) << c.name;
    EXPECT_EQ(value, c.value.value_or("kept")) << c.name;
  }
  std::string value;
  EXPECT_FALSE(CMFerrolog::GetRegValue("LogDir", value)) << "a value of another key does not count";
  // With the whole hive file gone, a value that was readable a moment ago counts as missing and
  // raises no error.
  fs::remove(platform::KeyStore().HivePath(platform::Hive::kCurrentUser));
  EXPECT_FALSE(CMFerrolog::GetRegValue("Plain", value));
}

TEST_F(FerrologTest, FoldersComeFromRegistryOrThePrivateTemporaryFolder) {
  const std::string temp = *facts_.temp;
  // Three kinds of value are tried: a folder without a final slash, which gains one, an empty
  // string and a number. The last two both fall back to the temporary folder.
  SetRegistry({{"TestDir", "REG_SZ:/srv/tests"},
               {"LogDir", "REG_SZ:"},
               {"DataDir", "REG_DWORD:7"}});
  CMFerrolog log("Folders", 1, CMFerrolog::eOverwrite);
  EXPECT_STREQ(log.TestDir(), "/srv/tests/");
  EXPECT_STREQ(log.LogDir(), temp.c_str()) << "an empty folder value counts as missing";
  EXPECT_STREQ(log.DataDir(), temp.c_str());
  EXPECT_EQ(CMFerrolog::DefaultLogName(), temp + "log.txt");
  struct stat info {};
  ASSERT_EQ(stat(temp.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "the default folder is the user's alone";
}

TEST_F(FerrologTest, TemporaryFolderLengthAndAbsence) {
  // The loop pads the path to 259 characters and puts a slash wherever the length reaches a
  // multiple of 100, so no single folder name comes near the usual limit of 255 bytes. It relies
  // on root_ being shorter than that.
  std::string fits = root_.string() + "/";
  while (fits.size() < 259) fits += fits.size() % 100 == 0 ? '/' : 'd';
  // Overwriting the last character keeps the length at 259 while making the path end as a folder.
  fits.back() = '/';
  facts_.temp = fits;
  EXPECT_EQ(CMFerrolog::DefaultTestDir(), fits);

  // Two more characters make 261, past the limit, and the constructor must then throw instead of
  // cutting the path short.
  facts_.temp = fits + "e/";
  try {
    CMFerrolog log("Too long", 1, CMFerrolog::eOverwrite);
    ADD_FAILURE() << "no error";
  } catch (const CMFerrolog::Error& error) {
    EXPECT_EQ(error.Message(),
              "CMFerrolog::GetDir()\nThe path in the TEMP variable is too long.\nEither shorten "
              "the path, or enter a directory in \nHKEY_CURRENT_USER\\Software\\QRMLogDir\".");
  }
  facts_.temp = std::nullopt;
  EXPECT_EQ(CMFerrolog::DefaultTestDir(), "./");
}

TEST_F(FerrologTest, RealTemporaryFolderIsUnderTheUsersStateFolder) {
  ferrolog::CHostFacts real;
  // The values are copied into strings because setenv may invalidate the pointers getenv returned.
  // Both variables must be set here, since a string cannot be built from null.
  const std::string home = std::getenv("HOME"), state = std::getenv("XDG_STATE_HOME");
  setenv("XDG_STATE_HOME", "/home/u/.state", 1);
  EXPECT_EQ(real.TempFolder(), "/home/u/.state/tarnview/ferrolog/");
  unsetenv("XDG_STATE_HOME");
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(real.TempFolder(), "/home/u/.local/state/tarnview/ferrolog/");
  // The checks above do not stop the test when they fail, so the environment is put back either
  // way for the tests that follow in this process.
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_STATE_HOME", state.c_str(), 1);
}

TEST_F(FerrologTest, FirstConstructorDerivesFileNamesFromLogName) {
  // A null human name means that no human-readable log is written. The extension of LogName gives
  // way to the format's own, so "run.log" turns into "run.html" for "HTML" in either case, and an
  // unknown format counts as plain.
  const struct {
    const char* format;
    const char* human;
  } cases[] = {{"plain", "run.txt"}, {"HTML", "run.html"}, {"none", nullptr}, {"odd", "run.txt"}};
  for (const auto& c : cases) {
    fs::remove_all(logs_);
    fs::create_directories(logs_);
    UseFolders({{"LogName", "REG_SZ:run.log"}, {"HumanFormat", std::string("REG_SZ:") + c.format}});
    { CMFerrolog log("Names", 1, CMFerrolog::eOverwrite); }
    EXPECT_TRUE(fs::exists(logs_ / "run.xml")) << c.format;
    for (const char* file : {"run.txt", "run.html", "run.log"}) {
      // The null test comes first so that no string is built from a null name. Listing "run.log"
      // as well shows that the configured name itself is not created.
      EXPECT_EQ(fs::exists(logs_ / file), c.human && std::string(c.human) == file)
          << c.format << " " << file;
    }
  }
}

TEST_F(FerrologTest, SecondConstructorTakesTheLogNameAsGiven) {
  UseFolders({{"HumanFormat", "REG_SZ:html"}});
  // Only the last extension is replaced, so "result.v1.log" leads to "result.v1.html" and
  // "result.v1.xml", while LogName() still returns the name that was passed in.
  const fs::path name = root_ / "own" / "result.v1.log";
  fs::create_directories(name.parent_path());
  {
    CMFerrolog log(name.c_str(), "Second", 1, CMFerrolog::eOverwrite);
    EXPECT_STREQ(log.LogName(), name.c_str());
    EXPECT_STREQ(log.TestName(), "Second");
  }
  EXPECT_TRUE(fs::exists(root_ / "own" / "result.v1.html"));
  EXPECT_TRUE(fs::exists(root_ / "own" / "result.v1.xml"));
}

TEST_F(FerrologTest, SwitchesOfTheThirdConstructor) {
  UseFolders();
  const std::string logs = logs_.string() + "/";
  const std::string other = (root_ / "other").string();
  fs::create_directories(other);
  // The rows show that the "fl" prefix must be in lower case although the rest of a switch may be
  // in either, that the later of two conflicting switches wins, and that an empty "dir=" or an
  // unknown argument changes nothing. The folders are not emptied between rows, so files are
  // listed only where no earlier row has made them.
  const struct {
    std::vector<std::string> args;
    std::string logName;
    CMFerrolog::eHumanFormat format;
    bool xml;
    std::vector<std::string> files;  // relative to root_
  } cases[] = {
      {{}, logs + "log.txt", CMFerrolog::ePlain, true, {"logs/log.txt", "logs/log.xml"}},
      {{"/flfile=run.log"},
       logs + "run.log",
       CMFerrolog::ePlain,
       true,
       {"logs/run.log", "logs/run.xml"}},
      {{"-flfile=" + other + "/run"},
       other + "/run",
       CMFerrolog::ePlain,
       true,
       {"other/run", "other/run.xml"}},
      {{"/FLhtml"}, logs + "log.txt", CMFerrolog::ePlain, true, {}},
      {{"/flHTML"}, logs + "log.txt", CMFerrolog::eHtml, true, {}},
      {{"-flhtml", "/flplain"}, logs + "log.txt", CMFerrolog::ePlain, true, {}},
      {{"/flnone", "/flnoxml"}, logs + "log.txt", CMFerrolog::eNone, false, {}},
      {{"/flnoxml", "-flXML"}, logs + "log.txt", CMFerrolog::ePlain, true, {}},
      {{"/fldir=" + other},
       other + "/log.txt",
       CMFerrolog::ePlain,
       true,
       {"other/log.txt", "other/log.xml"}},
      {{"/fldir="}, logs + "log.txt", CMFerrolog::ePlain, true, {}},
      {{"mine", "-x", "/fldirx"}, logs + "log.txt", CMFerrolog::ePlain, true, {}},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv;
    // No program name is put in front, so the first switch sits at index 0 and must be honoured
    // there. The pointers refer to strings in the table, which outlive the log.
    for (const std::string& arg : c.args) argv.push_back(const_cast<char*>(arg.c_str()));
    const std::string trace = c.args.empty() ? "(none)" : c.args.front();
    {
      CMFerrolog log("Switches", 1, static_cast<int>(argv.size()), argv.data());
      EXPECT_EQ(log.LogName(), c.logName) << trace;
      EXPECT_EQ(log.HumanFormat(), c.format) << trace;
      EXPECT_EQ(log.MachineFormat(), c.xml) << trace;
    }
    for (const std::string& file : c.files) EXPECT_TRUE(fs::exists(root_ / file)) << trace << file;
  }
  // The markers stay in the registry's log folder whatever "dir=" says.
  EXPECT_TRUE(fs::exists(logs_ / "FAIL.TXT"));
  EXPECT_FALSE(fs::exists(fs::path(other) / "FAIL.TXT"));
}

TEST_F(FerrologTest, SwitchesForDataFolderStylesheetMarkersAndAppend) {
  UseFolders({{"HumanFormat", "REG_SZ:html"}});
  // The strings own writable storage for the argument pointers and must stay alive as long as argv
  // is used. The append switch "-A" is the one without the "fl" prefix.
  std::string args[] = {"/fldatadir=" + root_.string() + "/d", "-flxsl=my \"x\".xsl", "/flnoqrm",
                        "-A"};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data()};
  // The temporary stream closes at the end of this statement, so the old text is on disk before
  // the log opens the file.
  std::ofstream(logs_ / "log.txt") << "old run\n";
  {
    CMFerrolog log("More", 1, 4, argv);
    EXPECT_EQ(log.DataDir(), root_.string() + "/d/");
    log.AddCase("One", false);
    log.AddPass();
  }
  // This constructor keeps the default name "log.txt" even when the registry asks for HTML, so the
  // HTML text is looked for there.
  const std::string human = ReadFile(logs_ / "log.txt");
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(human.rfind("old run\n<html>\n", 0), 0u) << "append keeps the old run";
  EXPECT_EQ(human.find("<h2>"), std::string::npos) << "an appended run has no title";
  // A plain quote in the stylesheet name would end the href attribute early, so it has to appear
  // as a reference.
  EXPECT_NE(ReadFile(logs_ / "log.xml").find("href=\"my &quot;x&quot;.xsl\" ?>"),
            std::string::npos);
  EXPECT_TRUE(WellFormed(logs_ / "log.xml"));
  for (const char* marker : {"PROGRESS.TXT", "PASS.TXT", "FAIL.TXT"}) {
    EXPECT_FALSE(fs::exists(logs_ / marker)) << marker;
  }
}

TEST(FerrologSwitches, ArgumentTests) {
  std::string value = "old";
  EXPECT_TRUE(CMFerrolog::IsThisCommandLineArgumentWithValue("/file=", "file=", value));
  EXPECT_EQ(value, "");
  value = "old";
  // A failed match still clears the output, unlike GetRegValue, which leaves it alone. Callers
  // must not count on a default stored there beforehand.
  EXPECT_FALSE(CMFerrolog::IsThisCommandLineArgumentWithValue("/filex", "file=", value));
  EXPECT_EQ(value, "");
  // The switch name includes its equals sign and everything after it is the value, so a second
  // equals sign belongs to the value.
  EXPECT_TRUE(CMFerrolog::IsThisCommandLineArgumentWithValue("-FILE=a=b", "file=", value));
  EXPECT_EQ(value, "a=b");
  EXPECT_TRUE(CMFerrolog::IsThisAFerrologCommandLineArgumentWithValue("-flDir=x", "dir=", value));
  EXPECT_EQ(value, "x");
  EXPECT_FALSE(CMFerrolog::IsThisAFerrologCommandLineArgumentWithValue("/FLdir=x", "dir=", value));

  EXPECT_TRUE(CMFerrolog::IsCommandLineArgument("-x"));
  EXPECT_FALSE(CMFerrolog::IsCommandLineArgument("x-"));
  EXPECT_FALSE(CMFerrolog::IsCommandLineArgument(nullptr));
  EXPECT_TRUE(CMFerrolog::IsFerrologCommandLineArgument("-flanything"));
  EXPECT_FALSE(CMFerrolog::IsFerrologCommandLineArgument("/Flhtml"));
  EXPECT_TRUE(CMFerrolog::IsThisCommandLineArgument("/A", "a"));
  EXPECT_FALSE(CMFerrolog::IsThisCommandLineArgument("/ab", "a"));
  EXPECT_TRUE(CMFerrolog::IsThisAFerrologCommandLineArgument("/flNoXml", "noxml"));
  EXPECT_STREQ(FerrologSwitchPrefixSlash, "/fl");
  EXPECT_STREQ(FerrologSwitchPrefixDash, "-fl");

  char a0[] = "prog", a1[] = "-fla", a2[] = "/A", a3[] = "x";
  // Only a whole "A" after the slash or dash asks for appending, so "-fla" does not. With a count
  // of 2 the scan ends before "/A" and the answer is overwrite.
  char* withAppend[] = {a0, a1, a2, a3};
  EXPECT_EQ(CMFerrolog::OverwriteOrAppend(4, withAppend), CMFerrolog::eAppend);
  EXPECT_EQ(CMFerrolog::OverwriteOrAppend(2, withAppend), CMFerrolog::eOverwrite);
  // Index 0 is examined like the others and is not skipped as a program name.
  char* first[] = {a2};
  EXPECT_EQ(CMFerrolog::OverwriteOrAppend(1, first), CMFerrolog::eAppend);
}

TEST_F(FerrologTest, FormatStateForwardsUseTheStandardFlags) {
  UseFolders();
  CMFerrolog log("Format", 1, CMFerrolog::eOverwrite);
  const long initial = log.flags();
  EXPECT_TRUE(initial & std::ios::showbase);
  EXPECT_TRUE(initial & std::ios::internal);
  EXPECT_TRUE(initial & std::ios::dec) << "other flags stay as the stream had them";
  // As with the standard streams, setf and unsetf return the flags from before the change, so this
  // yields the initial flags and the later unsetf still reports hex.
  EXPECT_EQ(log.setf(std::ios::hex, std::ios::basefield), initial);
  log.Log() << 255;
  EXPECT_EQ(log.unsetf(std::ios::showbase) & std::ios::basefield, std::ios::hex);
  // These are a standard stream's defaults: precision 6, a space as fill and width 0.
  EXPECT_EQ(log.precision(3), 6);
  EXPECT_EQ(log.fill('*'), ' ');
  EXPECT_EQ(log.width(4), 0);
  log.Log() << 10 << std::endl;
  log.flags(initial);
  EXPECT_EQ(log.flags(), initial);
  // With the base shown, 255 in hex gives "0xff"; without it, 10 gives "a", padded to width 4 with
  // stars. The log is still open here, so the text must have been flushed by std::endl.
  EXPECT_EQ(ReadFile(logs_ / "log.txt"), "0xff***a\n");
}

TEST(FerrologErrors, ThrowErrorBuildsTheMessage) {
  // The string starts empty, so the comparison also fails if nothing is thrown.
  std::string caught;
  try {
    CMFerrolog::ThrowError("main.cpp", 42, "broken");
  } catch (const CMFerrolog::Error& error) {
    caught = error.Message();
  }
  EXPECT_EQ(caught, "\n\tError:\n\t\tmain.cpp(42)\n\t\t\"broken\"\n");
}
