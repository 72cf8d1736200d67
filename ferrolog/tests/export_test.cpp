// The shared library as a test program sees it: only the logger is exported,
// and its exception crosses the library boundary.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "ferrolog/m_ferrolog.h"

TEST(FerrologLibrary, ExportsOnlyTheLogger) {
  const std::string command =
      std::string("nm -DC --defined-only '") + TARNVIEW_BIN_DIR + "/libferrolog.so'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  ASSERT_EQ(pclose(pipe), 0);
  std::istringstream lines(output);
  bool sawConstructor = false, sawErrorType = false;
  for (std::string line; std::getline(lines, line);) {
    const std::string symbol = line.substr(line.find(' ', 17) + 1);
    sawConstructor |= symbol.find("CMFerrolog::CMFerrolog(char const*, int, int, char**)") == 0;
    sawErrorType |= symbol == "typeinfo for CMFerrolog::Error";
    const bool ours = symbol.find("CMFerrolog") != std::string::npos ||
                      symbol.rfind("FerrologSwitchPrefix", 0) == 0;
    // Weak instantiations of the standard library's own templates and the
    // sanitizer's markers are not the library's interface, but nothing of its
    // own beyond the logger may show.
    const bool standard =
        symbol.find("std::") != std::string::npos || symbol.rfind("__odr_asan.", 0) == 0;
    EXPECT_TRUE(ours || standard) << line;
    EXPECT_EQ(symbol.find("CMCaseRecord::"), std::string::npos) << line;
    EXPECT_EQ(symbol.find("for CMCaseRecord"), std::string::npos) << line;
    EXPECT_EQ(symbol.find("ferrolog::"), std::string::npos) << line;
  }
  EXPECT_TRUE(sawConstructor);
  EXPECT_TRUE(sawErrorType);
}

TEST(FerrologLibrary, ErrorCrossesTheBoundary) {
  EXPECT_THROW(CMFerrolog::ThrowError("f.cpp", 1, "x"), CMFerrolog::Error);
  char noxml[] = "/flnoxml", none[] = "/flnone", noqrm[] = "/flnoqrm";
  char* argv[] = {noxml, none, noqrm};
  CMFerrolog log("Library", 1, 3, argv);
  log.AddCase("Only", false);
  log.AddPass();
  EXPECT_FALSE(log.InTestCase());
}
