// Test-run logger: a test program makes one for its run, begins cases, records
// a pass or a failure for each and may log errors. The logger writes a human
// log (plain text or HTML), an XML log and marker files that tell an outside
// harness how far the run got and whether it passed.
#pragma once

#include <cstdint>
#include <fstream>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "ferrolog/m_case_record.h"

#define FERROLOG_EXPORT __attribute__((visibility("default")))

// The prefixes of the logger's own command-line switches.
extern "C" FERROLOG_EXPORT const char FerrologSwitchPrefixSlash[];  // "/fl"
extern "C" FERROLOG_EXPORT const char FerrologSwitchPrefixDash[];   // "-fl"

class FERROLOG_EXPORT CMFerrolog {
 public:
  enum eIOFlag { eOverwrite = 0x12, eAppend = 0x0A };
  enum eHumanFormat { eNone = 0, ePlain = 1, eHtml = 2 };
  enum ePassFlag { ePass = 0, eFail = 1, eNotRun = 2 };

  // The library's only exception: a message for the test program.
  class FERROLOG_EXPORT Error {
   public:
    explicit Error(std::string message) : m_message(std::move(message)) {}
    const std::string& Message() const { return m_message; }

   private:
    std::string m_message;
  };

  CMFerrolog(const char* testName, int caseTotal, eIOFlag ioFlag);
  CMFerrolog(const char* logName, const char* testName, int caseTotal, eIOFlag ioFlag);
  CMFerrolog(const char* testName, int caseTotal, int argc, char** argv);
  // Writes the summaries and the marker file. Throws Error on a failed write,
  // unless an exception is already on its way.
  virtual ~CMFerrolog() noexcept(false);
  CMFerrolog(const CMFerrolog&) = delete;
  CMFerrolog& operator=(const CMFerrolog&) = delete;

  std::ofstream& Log() { return m_log; }
  std::ofstream& DBLog() { return m_dbLog; }
  const char* TestName() const { return m_testName.c_str(); }
  const char* LogName() const { return m_logName.c_str(); }
  const char* TestDir() const { return m_testDir.c_str(); }
  const char* DataDir() const { return m_dataDir.c_str(); }
  const char* LogDir() const { return m_logDir.c_str(); }
  eHumanFormat HumanFormat() const { return m_humanFormat; }
  bool MachineFormat() const { return m_xmlOn; }
  bool InTestCase() const { return m_inTestCase; }
  CMFerrolog& SetVerbose(bool verbose);
  CMFerrolog& SetVerboseMode(bool verboseMode);
  double Elapsed() const;
  double CaseElapsed() const;
  CMFerrolog& operator<<(CMFerrolog& (*manipulator)(CMFerrolog&));

  // The human log's format state, as the standard stream operations.
  long flags() const;
  long flags(long newFlags);
  long setf(long bits);
  long setf(long bits, long mask);
  long unsetf(long bits);
  int width() const;
  int width(int newWidth);
  char fill() const;
  char fill(char newFill);
  int precision() const;
  int precision(int newPrecision);

  void AddCase(bool xmlMessages);
  void AddCase(const char* name, bool xmlMessages);
  void AddCase(const char* name, int n, bool xmlMessages);
  void SendCaseHeader();
  void AddPass();
  void AddPass(const char* name);
  void AddPass(const char* name, int n);
  void AddFail();
  void AddFail(const char* name);
  void AddFail(const char* name, int n);
  void EndCase(int result);
  void EndCase(int result, const char* name);
  void EndCase(int result, const char* name, int n);
  void WriteError(const char* text);
  void SetCaseTotal(int n);
  void SetProduct(const char* product, const char* version);

  static bool IsCommandLineArgument(const char* arg);
  static bool IsFerrologCommandLineArgument(const char* arg);
  static bool IsThisCommandLineArgument(const char* arg, const char* name);
  static bool IsThisAFerrologCommandLineArgument(const char* arg, const char* name);
  static bool IsThisCommandLineArgumentWithValue(const char* arg, const char* name,
                                                 std::string& value);
  static bool IsThisAFerrologCommandLineArgumentWithValue(const char* arg, const char* name,
                                                          std::string& value);
  static eIOFlag OverwriteOrAppend(int argc, char** argv);
  static bool GetRegValue(const char* valueName, std::string& value);
  static std::string DefaultTestDir();
  static std::string DefaultLogName();
  [[noreturn]] static void ThrowError(const char* file, int line, const char* message);

 private:
  // A case element of the XML log that is open. Elements close innermost
  // first; a case that ends while a later one is open keeps its record here
  // until the later one closes, so the XML log stays well-formed.
  struct XmlOpenCase {
    CMCaseRecord record;
    bool ended;
    ePassFlag status;
    double elapsed;
  };

  void Setup(const char* testName, int caseTotal, eIOFlag ioFlag);
  void OpenHumanLog(const std::string& fileName);
  void OpenXmlLog(const std::string& fileName);
  void SetOptionsFromCommandLine(int argc, char** argv);
  static std::string GetDir(const std::string& valueName);
  static std::string GetLogName(const std::string& folder, const std::string& valueName,
                                const std::string& defaultName);
  std::string GetXSLName(const std::string& valueName, const std::string& defaultName);
  eHumanFormat GetHumanFormat(const std::string& valueName);
  void Init();
  void CheckFail(const std::ofstream& stream, const char* function, const char* file) const;
  void CheckFail(const char* function) const;

  void WriteHeadersOnce();
  void SendHRFHeader();
  void SendHtmlHeader();
  void SendPlainHeader();
  void SendXMLHeader();
  void SendHtmlCaseHeader(const CMCaseRecord& record);
  void SendProgress();
  void AddPassFail(const std::string& function, int pass, const std::string& name);
  void SendMissingCase(const std::string& function, const std::string& name);
  void SendHumanResult(const CMCaseRecord& record, bool pass, double elapsed);
  void SendHtmlResultEnd();
  bool Passed() const;
  double SecondsSince(uint32_t startTick) const;

  void OpenXmlCase(const CMCaseRecord& record);
  void EndXmlCase(const CMCaseRecord& record, ePassFlag status, double elapsed);
  void CloseInnermostXmlCase();
  void SendXMLRecord(const XmlOpenCase& open);
  void LeaveCharacterData();
  void ResumeCharacterData();

  void SendHtmlSummary();
  void SendPlainSummary();
  void SendXmlSummary();
  void WriteMarker();

  int m_caseTotal = 0;
  int m_casesRun = 0;
  int m_casesPassed = 0;
  uint32_t m_startTick = 0;
  std::string m_testName;
  std::string m_logName;
  std::string m_logDir;
  std::string m_testDir;
  std::string m_dataDir;
  std::string m_product;
  std::string m_version;
  std::string m_xslName;
  std::ofstream m_log;
  std::ofstream m_dbLog;
  eIOFlag m_openMode = eOverwrite;
  bool m_headersWritten = false;
  bool m_caseHeaderWritten = false;
  eHumanFormat m_humanFormat = ePlain;
  bool m_xmlOn = true;
  bool m_markersOn = true;
  bool m_inTestCase = false;
  bool m_verbose = false;
  bool m_verboseMode = false;
  bool m_trapAsserts = false;
  std::list<CMCaseRecord> m_casesInProgress;
  std::list<CMCaseRecord> m_failedCases;
  std::list<CMCaseRecord>::iterator m_currentCase;

  // XML log bookkeeping: whether its document has begun, whether a
  // character-data section is open, and the case elements still open.
  bool m_xmlDeclared = false;
  bool m_inCharacterData = false;
  std::vector<XmlOpenCase> m_xmlOpenCases;

  bool OutputOn() const { return m_verbose || !m_verboseMode; }
};
