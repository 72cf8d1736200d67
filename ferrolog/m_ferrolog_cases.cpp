// Cases, results and error lines of the logger.
#include <algorithm>

#include "ferrolog/host_facts.h"
#include "ferrolog/m_ferrolog.h"
#include "ferrolog/text_util.h"

using ferrolog::CHostFacts;
using ferrolog::NonNull;

namespace {

// Starting and ending a case both build their text here, so a case begun as ("Read", 7) is stored
// as "Read #7" and found again under that name.
std::string Numbered(const char* name, int n) {
  return std::string(NonNull(name)) + " #" + std::to_string(n);
}

}  // namespace

void CMFerrolog::AddCase(bool xmlMessages) {
  // The overload called here raises m_casesRun itself, hence the + 1: with two cases begun, the
  // next one is named "#3".
  AddCase(Numbered("* Unnamed * Case ", m_casesRun + 1).c_str(), xmlMessages);
}

void CMFerrolog::AddCase(const char* name, int n, bool xmlMessages) {
  AddCase(Numbered(name, n).c_str(), xmlMessages);
}

void CMFerrolog::AddCase(const char* name, bool xmlMessages) {
  // Counted before the record is built, so case numbers start at 1 and a case that never ends
  // still counts as run.
  ++m_casesRun;
  // Newest first, so a search from the front meets the latest of several cases with the same name.
  m_casesInProgress.emplace_front(NonNull(name), m_casesRun, CHostFacts::Current().TickCount(),
                                  xmlMessages);
  m_currentCase = m_casesInProgress.begin();
  WriteHeadersOnce();
  // SendCaseHeader returns at once unless this flag is down and m_inTestCase is up, so both are
  // set before the call.
  m_caseHeaderWritten = false;
  m_inTestCase = true;
  SendCaseHeader();
}

void CMFerrolog::SendCaseHeader() {
  if (m_caseHeaderWritten || !m_inTestCase || m_currentCase == m_casesInProgress.end()) return;
  const CMCaseRecord& record = *m_currentCase;
  if (m_humanFormat == eHtml) {
    SendHtmlCaseHeader(record);
    // A failed write throws here, before the XML element is opened and the flag is set, so a later
    // call tries the header again.
    CheckFail("CMFerrolog::AddCase()");
  } else if (m_humanFormat == ePlain) {
    m_log << std::endl << std::endl << record.DisplayText() << std::endl;
    CheckFail("CMFerrolog::AddCase()");
  }
  if (m_xmlOn) OpenXmlCase(record);
  m_caseHeaderWritten = true;
  if (m_markersOn) SendProgress();
}

void CMFerrolog::SendProgress() {
  // Truncated for each case, so the file holds one line with the latest count, such as "Rule:  2
  // of 3".
  std::ofstream progress(GetDir("LogDir") + "PROGRESS.TXT", std::ios::out | std::ios::trunc);
  CheckFail(progress, "CMFerrolog::AddCase()", "PROGRESS.TXT");
  progress << m_testName << ":  " << m_casesRun << " of " << m_caseTotal << std::endl;
  CheckFail(progress, "CMFerrolog::AddCase()", "PROGRESS.TXT");
}

void CMFerrolog::AddPass() { AddPassFail("CMFerrolog::AddPass()", 1, ""); }
void CMFerrolog::AddPass(const char* name) {
  AddPassFail("CMFerrolog::AddPass(TCHAR *)", 1, NonNull(name));
}
void CMFerrolog::AddPass(const char* name, int n) {
  AddPassFail("CMFerrolog::AddPass(TCHAR *, int)", 1, Numbered(name, n));
}
void CMFerrolog::AddFail() { AddPassFail("CMFerrolog::AddFail()", 0, ""); }
void CMFerrolog::AddFail(const char* name) {
  AddPassFail("CMFerrolog::AddFail(TCHAR *)", 0, NonNull(name));
}
void CMFerrolog::AddFail(const char* name, int n) {
  AddPassFail("CMFerrolog::AddFail(TCHAR *, int)", 0, Numbered(name, n));
}
// Any non-zero result is a pass, so EndCase(5) counts like EndCase(1).
void CMFerrolog::EndCase(int result) { AddPassFail("CMFerrolog::EndCase()", result != 0, ""); }
void CMFerrolog::EndCase(int result, const char* name) {
  AddPassFail("CMFerrolog::EndCase(TCHAR *)", result != 0, NonNull(name));
}
void CMFerrolog::EndCase(int result, const char* name, int n) {
  AddPassFail("CMFerrolog::EndCase(TCHAR *, int)", result != 0, Numbered(name, n));
}

void CMFerrolog::AddPassFail(const std::string& function, int pass, const std::string& name) {
  auto found = m_casesInProgress.begin();
  // An empty name, also one that came in as null, means the most recently begun case. With no case
  // in progress this is end(), handled below as a missing case.
  if (!name.empty()) {
    found = std::find_if(m_casesInProgress.begin(), m_casesInProgress.end(),
                         [&name](const CMCaseRecord& record) { return record.Name() == name; });
  }
  // SendCaseHeader reads m_currentCase, so it is set first; at end() no case header is written.
  m_currentCase = found;
  WriteHeadersOnce();
  SendCaseHeader();
  if (found == m_casesInProgress.end()) {
    // Nothing to time, count or close: the message is all there is to write.
    SendMissingCase(function, name);
    CheckFail("CMFerrolog::AddPassFail()");
    return;
  }
  const double elapsed = SecondsSince(found->StartTick());
  if (pass) {
    ++m_casesPassed;
  } else {
    // Copied now, because the erase below destroys the record while the summary still needs it.
    m_failedCases.push_back(*found);
  }
  SendHumanResult(*found, pass, elapsed);
  if (m_xmlOn) EndXmlCase(*found, pass ? ePass : eFail, elapsed);
  if (m_humanFormat == eHtml) SendHtmlResultEnd();
  m_casesInProgress.erase(found);
  // The erased iterator must not be used again; end() is the value SendCaseHeader tests for.
  m_currentCase = m_casesInProgress.end();
  m_inTestCase = false;
  CheckFail("CMFerrolog::AddPassFail()");
}

void CMFerrolog::WriteError(const char* text) {
  WriteHeadersOnce();
  SendCaseHeader();
  if (m_humanFormat == eHtml) {
    m_log << "<font "
          << "COLOR=\"red\">"
          << "<b>"
          << ">> ERROR: " << NonNull(text) << std::endl
          << "</b>"
          << "</font>" << std::endl
          << "<br>";
  } else if (m_humanFormat == ePlain) {
    m_log << ">> ERROR: " << NonNull(text) << std::endl;
  }
  if (m_xmlOn) {
    const std::string line = std::string("** ERROR: ") + NonNull(text);
    // Inside a CDATA section entities would show up literally, so the escaping depends on whether
    // a section is open at this moment.
    m_dbLog << (m_inCharacterData ? ferrolog::CdataEscape(line) : ferrolog::XmlEscape(line))
            << std::endl;
  }
}

void CMFerrolog::SetCaseTotal(int n) { m_caseTotal = n; }

void CMFerrolog::SetProduct(const char* product, const char* version) {
  m_product = NonNull(product);
  m_version = NonNull(version);
  // Called directly and not through WriteHeadersOnce, so each call writes a further header with
  // the new values.
  SendHRFHeader();
  SendXMLHeader();
}

void CMFerrolog::WriteHeadersOnce() {
  // Tested once for both headers, because SendHRFHeader may already set the flag before
  // SendXMLHeader has run.
  if (m_headersWritten) return;
  SendHRFHeader();
  SendXMLHeader();
}

bool CMFerrolog::Passed() const {
  // With 3 expected, 3 passed and 1 left open, m_casesRun is 4 and the test fails. An expected
  // total of 0 never passes.
  return m_caseTotal >= 1 && m_casesPassed == m_casesRun && m_casesPassed == m_caseTotal;
}

double CMFerrolog::CaseElapsed() const {
  // The front is the case begun last among those still open.
  if (m_casesInProgress.empty()) return 0.0;
  return SecondsSince(m_casesInProgress.front().StartTick());
}
