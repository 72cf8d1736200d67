/*
 * Runs each sample through three XML helpers side by side, because element content, character data
 * and case names treat the same input differently, and checks the attribute form separately.
 * Broken bytes are repaired alike in all three.
 */
#include "ferrolog/text_util.h"

#include <gtest/gtest.h>

using namespace ferrolog;

TEST(FerrologText, XmlTextsStayWellFormed) {
  // A surrogate written as three bytes gives three replacement marks, one for each byte, while a
  // cut-off sequence gives one and keeps the following "(".
  const struct {
    std::string in;
    std::string escaped;
    std::string cdata;
    std::string caseName;
  } cases[] = {
      {"a<b>&c", "a&lt;b&gt;&amp;c", "a<b>&c", "a(b)+c"},
      {"x]]>y", "x]]&gt;y", "x]]]]><![CDATA[>y", "x]])y"},
      {"tab\tok\n", "tab\tok\n", "tab\tok\n", "tab\tok\n"},
      {"bell\x07", "bell\xEF\xBF\xBD", "bell\xEF\xBF\xBD", "bell\xEF\xBF\xBD"},
      {"bad\xC3(", "bad\xEF\xBF\xBD(", "bad\xEF\xBF\xBD(", "bad\xEF\xBF\xBD("},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80",
       "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XmlEscape(c.in), c.escaped) << c.in;
    EXPECT_EQ(CdataEscape(c.in), c.cdata) << c.in;
    EXPECT_EQ(XmlCaseName(c.in), c.caseName) << c.in;
  }
  EXPECT_EQ(XmlEscapeAttribute("say \"hi\" ?>"), "say &quot;hi&quot; ?&gt;");
}
