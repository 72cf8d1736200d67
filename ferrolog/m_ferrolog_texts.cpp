// Every text the logger writes: headers, case blocks, results, summaries.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "ferrolog/host_facts.h"
#include "ferrolog/m_ferrolog.h"
#include "ferrolog/text_util.h"

using ferrolog::CHostFacts;
using ferrolog::XmlEscape;
using std::endl;

namespace {

constexpr const char* kRule = "<hr WIDTH=\"100%\">";

// Uses the reentrant call, which fills the caller's own structure and not the C library's shared
// one.
std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local;
}

// Two-digit numbers joined by separator, e.g. "05/31/24".
std::string TwoDigits(int a, int b, int c, char separator) {
  char text[16];
  // The remainder keeps each number to two digits: tm_year counts from 1900, so 2024 arrives as
  // 124 and prints as 24. Even three negative values would need only 11 characters, well within
  // the buffer.
  std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", a % 100, separator, b % 100, separator,
                c % 100);
  return text;
}

std::string DateText(const std::tm& t) {
  // tm_mon counts from 0, so May is 4 and prints as 05.
  return TwoDigits(t.tm_mon + 1, t.tm_mday, t.tm_year, '/');
}
std::string TimeText(const std::tm& t) { return TwoDigits(t.tm_hour, t.tm_min, t.tm_sec, ':'); }

// The C library's ctime layout, always with English names: 24 characters and
// a line feed.
std::string DisplayTime(const std::tm& t) {
  // Fixed tables keep the names English whatever the locale, which strftime would follow.
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  // The day is padded to width 3 and brings its own leading space, so the length stays constant:
  // "Fri May 31 09:05:07 2024" and "Fri May  3 09:05:07 2024" both have 24 characters. The
  // remainders keep the weekday and month within their tables.
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[t.tm_wday % 7],
                kMonths[t.tm_mon % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
  return text;
}

const char* StatusText(CMFerrolog::ePassFlag status) {
  switch (status) {
    case CMFerrolog::ePass:
      return "Pass";
    case CMFerrolog::eFail:
      return "Fail";
    // Reached for cases that SendXmlSummary closes without a result.
    default:
      return "NotRun";
  }
}

}  // namespace

void CMFerrolog::SendHRFHeader() {
  if (m_humanFormat == eHtml) {
    SendHtmlHeader();
  } else if (m_humanFormat == ePlain) {
    SendPlainHeader();
  } else {
    // Without a human-readable log the flag stays down here, and SendXMLHeader raises it if the
    // XML log is on.
    return;
  }
  // Checked before the flag is raised, so a header that failed to write is attempted again by the
  // next WriteHeadersOnce.
  CheckFail("CMFerrolog::Init()");
  m_headersWritten = true;
}

void CMFerrolog::SendHtmlHeader() {
  const CHostFacts& facts = CHostFacts::Current();
  const std::tm now = LocalTime(facts.Now());
  m_log << "<html>" << endl
        << "<head>"
        << "<title>"
        << "Test Name:  " << m_testName << endl
        << "</title>" << endl
        << "</head>" << endl
        << "<body>" << endl
        << kRule << endl;
  // The general title belongs to a file this run has started afresh; when the mode is not
  // overwrite, only the test's own heading is added.
  if (m_openMode == eOverwrite) {
    m_log << "<h2>"
          << "Ferrolog Results File" << endl
          << "</h2>" << endl;
  }
  m_log << "<h3>"
        << "Test Name: "
        << "<b>" << m_testName << endl
        << "</b>" << endl
        << "</h3>" << endl
        << endl
        << "<br>" << endl
        << "<table BORDER WIDTH=\"50%\">" << endl;
  // Date and time come from the single reading taken above, so the two rows cannot fall on
  // different sides of midnight.
  const std::pair<const char*, std::string> rows[] = {
      {"Product:", m_product},         {"Version:", m_version},
      {"Date:", DateText(now)},        {"Time:", TimeText(now)},
      {"UserName:", facts.UserName()}, {"Resolution:", facts.Resolution()},
      {"Platform:", facts.Platform()}, {"OSVersion:", facts.OsVersion()},
      {"LogName:", m_logName},         {"LogDir:", m_logDir},
      {"DataDir:", m_dataDir},         {"XSL:", m_xslName},
  };
  for (const auto& [label, value] : rows) {
    m_log << "<tr>"
          << "<td>" << label << endl
          << "</td>"
          << "<td>" << value << endl
          << "</td>" << endl
          << "</tr>" << endl;
  }
  m_log << endl << "</table>" << endl;
}

void CMFerrolog::SendPlainHeader() {
  const CHostFacts& facts = CHostFacts::Current();
  const std::tm now = LocalTime(facts.Now());
  // Unlike the HTML table and the XML header, the plain header does not show product and version.
  m_log << endl
        << "Test Name:  " << m_testName << "\tDate:  " << DateText(now)
        << "\tTime:  " << TimeText(now) << endl
        << "UserName: " << facts.UserName() << "\tResolution: " << facts.Resolution() << endl
        << "Platform: " << facts.Platform() << endl
        << "\tOSVersion: " << facts.OsVersion() << endl
        << "\tLogName: " << m_logName << endl
        << "\tLogDir: " << m_logDir << endl
        << "\tDataDir: " << m_dataDir << endl
        << "\tXSL: " << m_xslName << endl;
}

void CMFerrolog::SendXMLHeader() {
  if (!m_xmlOn) return;
  const CHostFacts& facts = CHostFacts::Current();
  // Read once, so that the Display text and the Time number below describe the same second.
  const std::time_t moment = facts.Now();
  // SetProduct may be called while a case has its CDATA section open. Without closing it first,
  // the elements below would be read as that case's message text.
  LeaveCharacterData();
  // A second header (SetProduct again) repeats the test's values inside the
  // same document; a second document in one file would not be XML.
  if (!m_xmlDeclared) {
    m_dbLog << "<?xml version=\"1.0\"?>" << endl
            << "<?xml-stylesheet type=\"text/xsl\" href=\""
            << ferrolog::XmlEscapeAttribute(m_xslName) << "\" ?>" << endl
            << "<Tests>" << endl
            << "<Test>" << endl;
    m_xmlDeclared = true;
  }
  // DisplayTime ends with a line feed, so the closing Display tag stands on a line of its own.
  m_dbLog << "<Name>" << XmlEscape(m_testName) << "</Name>" << endl
          << "<Product>" << XmlEscape(m_product) << "</Product>" << endl
          << "<Version>" << XmlEscape(m_version) << "</Version>" << endl
          << "<DateTime>" << endl
          << "<Display>" << DisplayTime(LocalTime(moment)) << std::flush << "</Display>" << endl
          << "<Time>" << static_cast<long long>(moment) << "</Time>" << endl
          << "</DateTime>" << endl
          << "<UserName>" << XmlEscape(facts.UserName()) << "</UserName>" << endl
          << "<Resolution>" << XmlEscape(facts.Resolution()) << "</Resolution>" << endl
          << "<Platform>" << XmlEscape(facts.Platform()) << "</Platform>" << endl
          << "<OSVersion>" << XmlEscape(facts.OsVersion()) << "</OSVersion>" << endl
          << "<LogName>" << XmlEscape(m_logName) << "</LogName>" << endl
          << "<LogDir>" << XmlEscape(m_logDir) << "</LogDir>" << endl
          << "<DataDir>" << XmlEscape(m_dataDir) << "</DataDir>" << endl
          << "<XSL>" << XmlEscape(m_xslName) << "</XSL>" << endl;
  // Opens a section again only if a case is open and takes its messages as plain text; otherwise
  // this does nothing.
  ResumeCharacterData();
  m_headersWritten = true;
}

void CMFerrolog::SendHtmlCaseHeader(const CMCaseRecord& record) {
  // The start tick is part of each anchor, which keeps apart the anchors of runs written to the
  // same file.
  const std::string tick = std::to_string(m_startTick);
  // The anchor is the tick followed directly by the case number: tick 5000 and case 12 give
  // "500012". SendHtmlSummary builds the same text for its links, so the two must change together.
  // The blockquote opened at the end stays open for the case's messages until SendHtmlResultEnd.
  m_log << endl
        << "<br>" << kRule << endl
        << "<a NAME=\"" << tick << std::to_string(record.Number()) << "\">"
        << "<h4>" << record.DisplayText() << endl
        << "</h4>" << endl
        << "</a>"
        << "<a href=\"#" << tick << "Summary\">"
        << "Jump to Summary"
        << "</a>" << endl
        << "<br>"
        << "<blockquote>" << endl;
}

void CMFerrolog::SendMissingCase(const std::string& function, const std::string& name) {
  // The function text names the public call that was used, as passed down through AddPassFail. The
  // message goes to the human-readable log alone; the XML log gets no entry for it.
  const std::string message = function + "\nFailed to find the test case: \"" + name + "\".\n";
  if (m_humanFormat == eHtml) {
    m_log << endl << "<br>" << message << endl << "<br>";
  } else if (m_humanFormat == ePlain) {
    m_log << endl << message << endl;
  }
}

void CMFerrolog::SendHumanResult(const CMCaseRecord& record, bool pass, double elapsed) {
  const std::string display = record.DisplayText();
  if (m_humanFormat == eHtml) {
    m_log << endl
          << "<br>"
          << "\texecution time:  " << elapsed << " seconds" << endl;
    if (pass) {
      m_log << "<br>"
            << "\tPassed: " << display;
    } else {
      m_log << "<br>"
            << "\t"
            << "<big>"
            << "<b>"
            << "<font "
            << "color=\"red\">"
            << "Failed: " << display << "</font>" << endl
            << "</b>" << endl
            << "</big>";
    }
  } else if (m_humanFormat == ePlain) {
    m_log << endl << "\texecution time:  " << elapsed << " seconds" << endl;
    if (pass) {
      // The line is left without a line feed, because the next result, case header or summary
      // begins with one. The failed line below ends itself, so a blank line follows it before the
      // next result.
      m_log << "\tPassed: " << display;
    } else {
      m_log << "\tFailed: " << display << endl;
    }
  }
}

// Closes the blockquote that SendHtmlCaseHeader opened, so it is written once for each ended case,
// after the result lines.
void CMFerrolog::SendHtmlResultEnd() { m_log << "</blockquote>" << endl << endl << "<br>"; }

void CMFerrolog::LeaveCharacterData() {
  // The flag mirrors what stands in the file. Testing it lets callers leave a section without
  // knowing whether one is open, and prevents a stray end mark.
  if (!m_inCharacterData) return;
  m_dbLog << "]]>";
  m_inCharacterData = false;
}

void CMFerrolog::ResumeCharacterData() {
  if (m_inCharacterData || m_xmlOpenCases.empty()) return;
  // Only the innermost case decides. If its messages are XML themselves, they must stay outside
  // CDATA to be read as elements.
  if (m_xmlOpenCases.back().record.XmlMessages()) return;
  m_dbLog << "<![CDATA[";
  m_inCharacterData = true;
}

void CMFerrolog::OpenXmlCase(const CMCaseRecord& record) {
  // The new case becomes a child element inside the Messages of the case around it, whose section
  // must therefore end first.
  LeaveCharacterData();
  m_dbLog << "<TestCase ID=\"tc" << record.Number() << "\">" << endl << "<Messages>";
  // Pushed before ResumeCharacterData, which looks at the last entry to decide whether this case
  // needs a section. The entry starts as not run, and keeps that status if no result ever arrives.
  m_xmlOpenCases.push_back({record, false, eNotRun, 0.0});
  ResumeCharacterData();
}

void CMFerrolog::EndXmlCase(const CMCaseRecord& record, ePassFlag status, double elapsed) {
  // Matched by number, because several cases may share a name.
  auto open = std::find_if(
      m_xmlOpenCases.rbegin(), m_xmlOpenCases.rend(),
      [&record](const XmlOpenCase& entry) { return entry.record.Number() == record.Number(); });
  if (open == m_xmlOpenCases.rend()) {
    // Its opening was never written (a failed write stopped the case header).
    OpenXmlCase(record);
    // The push in OpenXmlCase made the earlier iterator unusable; the new entry is the last one.
    open = m_xmlOpenCases.rbegin();
  }
  // Only marked here, since an element cannot close before its children. With cases 1, 2 and 3
  // open, passing 1 closes nothing. Failing 3 then closes 3 and stops at 2, which has not ended;
  // case 1 closes once 2 has.
  open->ended = true;
  open->status = status;
  open->elapsed = elapsed;
  while (!m_xmlOpenCases.empty() && m_xmlOpenCases.back().ended) CloseInnermostXmlCase();
  // Closing inner cases left character data, so the case that is now innermost gets a new section
  // for its further messages. If nothing was closed, the old section is still open and this does
  // nothing.
  ResumeCharacterData();
}

void CMFerrolog::CloseInnermostXmlCase() {
  // Copied, because pop_back destroys the entry that SendXMLRecord still has to write.
  const XmlOpenCase open = m_xmlOpenCases.back();
  m_xmlOpenCases.pop_back();
  SendXMLRecord(open);
  m_dbLog << "</TestCase>" << endl;
}

void CMFerrolog::SendXMLRecord(const XmlOpenCase& open) {
  // The section must end before the closing Messages tag, or the tag would become message text.
  LeaveCharacterData();
  // Name, elapsed time and status follow the messages because they are known in full only when the
  // case ends; nested cases have been written inside Messages by then.
  m_dbLog << "</Messages>" << endl
          << "<Name>" << ferrolog::XmlCaseName(open.record.Name()) << "</Name>" << endl
          << "<Elapsed>" << open.elapsed << "</Elapsed>" << endl
          << "<Status>" << StatusText(open.status) << "</Status>" << endl;
  CheckFail(m_dbLog, "CMFerrolog::SendXMLRecord()", "log.xml");
}

void CMFerrolog::SendHtmlSummary() {
  const std::string tick = std::to_string(m_startTick);
  // This anchor is the target of the "Jump to Summary" link in each case header.
  m_log << kRule << endl
        << "<a NAME=\"" << tick << "Summary\">"
        << "<b>"
        << "Summary:" << endl
        << "</b>"
        << "</a>" << endl;
  // A pass means that no case failed or stayed open: either would leave m_casesRun above
  // m_casesPassed. The lists are therefore needed only in the other branch.
  if (Passed()) {
    m_log << "<br>"
          << "All Passed" << endl
          << "<br>";
  } else {
    m_log << "<br>"
          << "Tests Expected:"
          << "\t" << std::to_string(m_caseTotal) << endl
          << "<br>"
          << "Tests RUN:"
          << "\t" << std::to_string(m_casesRun) << endl
          << "<br>"
          << "Tests PASSED:"
          << "\t" << std::to_string(m_casesPassed) << endl
          << "<br>" << endl
          << "<br>"
          << "<font "
          << "COLOR=\"red\">"
          << "<b>"
          << "**FAILED**" << endl
          << "</b>"
          << "</font>" << endl
          << "<br>";
    if (!m_failedCases.empty()) {
      m_log << endl
            << "<br>"
            << "<font "
            << "COLOR=\"red\">"
            << "Cases Failed:"
            << "</font>"
            << "<blockquote>" << endl;
      // Listed in the order in which the cases were ended, not begun.
      for (const CMCaseRecord& failed : m_failedCases) {
        m_log << "<a href=\"#" << tick << std::to_string(failed.Number()) << "\">"
              << failed.DisplayText() << "</a>"
              << "<br>";
      }
      m_log << "</blockquote>" << endl << endl << "<br>";
    }
    if (!m_casesInProgress.empty()) {
      m_log << endl
            << "<br>"
            << "Cases Orphaned:"
            << "<blockquote>" << endl;
      // Listed newest first, the order in which AddCase keeps them.
      for (const CMCaseRecord& orphan : m_casesInProgress) {
        m_log << "\t" << orphan.DisplayText() << "<br>";
      }
      m_log << "</blockquote>" << endl << endl << "<br>";
    }
  }
  m_log << endl
        << "<br>"
        << "<big>"
        << "End of test: " << endl
        << "</big>"
        << "<big>" << m_testName << endl
        << "</big>" << endl
        << "<br>" << kRule << endl
        << endl
        << "</body>" << endl
        << "</html>" << endl;
}

void CMFerrolog::SendPlainSummary() {
  m_log << endl;
  if (Passed()) {
    m_log << "All Passed" << endl;
    return;
  }
  m_log << "Tests Expected:"
        << "\t" << std::to_string(m_caseTotal) << endl
        << "Tests RUN:"
        << "\t" << std::to_string(m_casesRun) << endl
        << "Tests PASSED:"
        << "\t" << std::to_string(m_casesPassed) << endl
        << endl
        << "**FAILED**" << endl;
  // Failed cases are not listed again here, only counted; their names stand in the result lines
  // above. Cases without a result have no such line and are named below.
  if (m_casesInProgress.empty()) return;
  m_log << endl << "Cases Orphaned:" << endl;
  for (const CMCaseRecord& orphan : m_casesInProgress) {
    m_log << "\t" << orphan.DisplayText() << endl;
  }
}

void CMFerrolog::SendXmlSummary() {
  // Cases still open are closed where they stand, as not run, so that every
  // element closes inside its parent.
  for (XmlOpenCase& open : m_xmlOpenCases) {
    // Measured here because no result supplied a time. Entries that had ended but waited for an
    // inner case keep the time and status of their result.
    if (!open.ended) open.elapsed = SecondsSince(open.record.StartTick());
  }
  while (!m_xmlOpenCases.empty()) CloseInnermostXmlCase();
  // The last open case has left its CDATA section by now, so these tags are read as markup.
  m_dbLog << "<Summary>" << endl
          << "<Expected>" << m_caseTotal << "</Expected>" << endl
          << "<Run>" << m_casesRun << "</Run>" << endl
          << "<Passed>" << m_casesPassed << "</Passed>" << endl;
  if (!m_failedCases.empty()) {
    m_dbLog << "<FailedTests>" << endl;
    for (const CMCaseRecord& failed : m_failedCases) {
      // The text matches the ID attribute that OpenXmlCase gave the case, so a stylesheet can
      // connect the two.
      m_dbLog << "<Failed>"
              << "tc" << failed.Number() << "</Failed>" << endl;
    }
    m_dbLog << "</FailedTests>" << endl;
  }
  if (!m_casesInProgress.empty()) {
    m_dbLog << "<OrphanedTests>" << endl;
    for (const CMCaseRecord& orphan : m_casesInProgress) {
      m_dbLog << "<Orphaned>"
              << "tc" << orphan.Number() << "</Orphaned>" << endl;
    }
    m_dbLog << "</OrphanedTests>" << endl;
  }
  // Closes the Test and Tests elements that the first SendXMLHeader opened. Nothing may follow
  // them in the document.
  m_dbLog << "</Summary>" << endl << "</Test>" << endl << "</Tests>" << endl;
}
