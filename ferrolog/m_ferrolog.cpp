// Construction, options, switches and the small accessors of the logger.
#include "ferrolog/m_ferrolog.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <locale>
#include <optional>

#include "ferrolog/host_facts.h"
#include "platform/core/key_store.h"
#include "ferrolog/text_util.h"

using ferrolog::CHostFacts;
using ferrolog::EqualsNoCase;
using ferrolog::NonNull;

// Both prefixes must stay three characters long, because AfterFerrologPrefix cuts off exactly
// three. They match by exact case, while the switch name after them does not: "-flHTML" works,
// "-FLhtml" does not.
extern "C" const char FerrologSwitchPrefixSlash[] = "/fl";
extern "C" const char FerrologSwitchPrefixDash[] = "-fl";

namespace {

constexpr const char* kKeyPath = "Software\\QRM";
// Room a registry text has, its terminating NUL included.
constexpr size_t kRegValueBufferSize = 260;
// Longest temporary folder the logger takes (its buffer holds one more, the NUL).
constexpr size_t kMaxTempPath = 259;

// The logger that traps assertions; kept for an assertion hook of the test
// program's own.
CMFerrolog* g_currentLogger = nullptr;

// An empty folder becomes "/", the root, so GetDir and the folder switches test for an empty value
// before they call this.
std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The name without its extension (the part of the last component from its
// last dot on).
std::string BasePath(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  // A dot before the last slash belongs to a folder: "/tmp/run.1/log" stays whole, while
  // "/tmp/run.1/log.txt" loses ".txt".
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && dot >= start ? name.substr(0, dot) : name;
}

// Creates the folder and its missing parents, readable by the user alone.
bool MakePrivateFolder(const std::string& folder) {
  // The search starts at 1 to skip the root slash. Only the parts in front of a slash are created,
  // so the folder must end with '/': "/a/b/" makes "/a" and then "/a/b".
  for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
    if (mkdir(folder.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  // EEXIST is also reported for a plain file of that name, so the result is checked to be a
  // folder.
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Only "on", in any case, sets a flag; a missing value or any other text such as "1" leaves it
// off.
bool FlagValue(const char* valueName) {
  std::string value;
  return CMFerrolog::GetRegValue(valueName, value) && EqualsNoCase(value, "on");
}

// The text after the switch prefix, or nothing when arg has no prefix.
std::optional<std::string_view> AfterFerrologPrefix(const char* arg) {
  if (!CMFerrolog::IsFerrologCommandLineArgument(arg)) return std::nullopt;
  return std::string_view(arg).substr(3);
}

std::optional<std::string_view> AfterSwitchMark(const char* arg) {
  if (!CMFerrolog::IsCommandLineArgument(arg)) return std::nullopt;
  return std::string_view(arg).substr(1);
}

bool NameWithValue(std::optional<std::string_view> rest, const char* name, std::string& value) {
  // Emptied before the test, so a switch that does not match leaves no value of an earlier one
  // behind.
  value.clear();
  const std::string_view wanted = NonNull(name);
  if (!rest || rest->size() < wanted.size() ||
      !EqualsNoCase(rest->substr(0, wanted.size()), wanted)) {
    return false;
  }
  // The value keeps its case and may be empty: rest "dir=/Tmp" with name "dir=" gives "/Tmp", and
  // "dir=" alone gives "".
  value = rest->substr(wanted.size());
  return true;
}

std::ios::openmode StreamMode(CMFerrolog::eIOFlag flag) {
  return flag == CMFerrolog::eAppend ? std::ios::out | std::ios::app
                                     : std::ios::out | std::ios::trunc;
}

}  // namespace

// Setup must come first, since it reads the human format that picks the file to open, and Init
// last, since it checks the opened streams. With the default name the logs are log.txt or
// log.html, and log.xml, in the log folder.
CMFerrolog::CMFerrolog(const char* testName, int caseTotal, eIOFlag ioFlag) {
  Setup(testName, caseTotal, ioFlag);
  m_logName = GetLogName(GetDir("LogDir"), "LogName", "log.txt");
  const std::string base = BasePath(m_logName);
  if (m_humanFormat == ePlain) OpenHumanLog(base + ".txt");
  if (m_humanFormat == eHtml) OpenHumanLog(base + ".html");
  OpenXmlLog(base + ".xml");
  Init();
}

CMFerrolog::CMFerrolog(const char* logName, const char* testName, int caseTotal, eIOFlag ioFlag) {
  Setup(testName, caseTotal, ioFlag);
  // The given name is used as it stands, without the log folder, so a bare "run.txt" lands in the
  // working directory.
  m_logName = NonNull(logName);
  const std::string base = BasePath(m_logName);
  if (m_humanFormat == ePlain) OpenHumanLog(base + ".txt");
  if (m_humanFormat == eHtml) OpenHumanLog(base + ".html");
  if (m_xmlOn) OpenXmlLog(base + ".xml");
  Init();
}

CMFerrolog::CMFerrolog(const char* testName, int caseTotal, int argc, char** argv) {
  Setup(testName, caseTotal, eOverwrite);
  // Runs after Setup so that switches override the registry values, and before any log is opened,
  // since they decide names, formats and open mode.
  SetOptionsFromCommandLine(argc, argv);
  // The name is settled only after all switches are read, so dir= may follow file=. With the
  // folder "/tmp/", "run.txt" becomes "/tmp/run.txt"; a name that holds a slash or backslash is
  // left alone.
  if (m_logName.empty()) {
    m_logName = GetLogName(m_logDir, "LogName", "log.txt");
  } else if (m_logName.find_first_of("/\\") == std::string::npos) {
    m_logName = m_logDir + m_logName;
  }
  // Here the human log keeps the extension it was given, even in HTML format; only the XML log
  // gets its own.
  if (m_humanFormat != eNone) OpenHumanLog(m_logName);
  if (m_xmlOn) OpenXmlLog(BasePath(m_logName) + ".xml");
  Init();
}

void CMFerrolog::Setup(const char* testName, int caseTotal, eIOFlag ioFlag) {
  m_caseTotal = caseTotal;
  // Taken before the folders and options are looked up, so Elapsed() includes the time they cost.
  m_startTick = CHostFacts::Current().TickCount();
  m_testName = NonNull(testName);
  m_logDir = GetDir("LogDir");
  m_testDir = GetDir("TestDir");
  m_dataDir = GetDir("DataDir");
  m_xslName = GetXSLName("LogXSL", "TestResult.xsl");
  m_openMode = ioFlag;
  m_humanFormat = GetHumanFormat("HumanFormat");
  m_verbose = FlagValue("Verbose");
  m_trapAsserts = FlagValue("TrapAsserts");
  // A default-made iterator belongs to no list; end() gives it a position that can be compared,
  // even while the list is empty.
  m_currentCase = m_casesInProgress.end();
  // Numbers in the logs never follow the user's locale.
  m_log.imbue(std::locale::classic());
  m_dbLog.imbue(std::locale::classic());
}

void CMFerrolog::OpenHumanLog(const std::string& fileName) {
  m_log.open(fileName, StreamMode(m_openMode));
}

void CMFerrolog::OpenXmlLog(const std::string& fileName) {
  // The XML log is overwritten even in append mode, because an XML document has one root element
  // and a second one after it would not be well-formed.
  m_dbLog.open(fileName, StreamMode(eOverwrite));
}

void CMFerrolog::Init() {
  if (m_humanFormat != eNone) {
    CheckFail("CMFerrolog::Init()");
    // With these flags the padding goes between the base mark and the digits: 255 in hex with
    // width 6 and fill '0' prints as 0x00ff.
    m_log.flags(m_log.flags() | std::ios::showbase | std::ios::internal);
  }
  if (m_xmlOn) CheckFail(m_dbLog, "CMFerrolog::Init()", "log.xml");
  // Done last, when registry and switches have both had their say; the destructor takes the
  // pointer back.
  if (m_trapAsserts) g_currentLogger = this;
}

// Goes through the arguments in order, so of two switches that contradict each other the later one
// wins. Arguments that match nothing are passed over without an error, as they may belong to the
// test program.
void CMFerrolog::SetOptionsFromCommandLine(int argc, char** argv) {
  std::string value;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    // Append is the one option that also works without the logger's prefix: "-a", "/a", "-fla" and
    // "/fla" all set it, while "-html" is ignored.
    if (IsThisCommandLineArgument(arg, "a") || IsThisAFerrologCommandLineArgument(arg, "a")) {
      m_openMode = eAppend;
    } else if (IsThisAFerrologCommandLineArgument(arg, "html")) {
      m_humanFormat = eHtml;
    } else if (IsThisAFerrologCommandLineArgument(arg, "plain")) {
      m_humanFormat = ePlain;
    } else if (IsThisAFerrologCommandLineArgument(arg, "none")) {
      m_humanFormat = eNone;
    } else if (IsThisAFerrologCommandLineArgument(arg, "noxml")) {
      m_xmlOn = false;
    } else if (IsThisAFerrologCommandLineArgument(arg, "xml")) {
      m_xmlOn = true;
    } else if (IsThisAFerrologCommandLineArgument(arg, "noqrm")) {
      m_markersOn = false;
    } else if (IsThisAFerrologCommandLineArgument(arg, "qrm")) {
      m_markersOn = true;
    } else if (IsThisAFerrologCommandLineArgument(arg, "verbose")) {
      m_verbose = true;
    } else if (IsThisAFerrologCommandLineArgument(arg, "trapasserts")) {
      m_trapAsserts = true;
    } else if (IsThisAFerrologCommandLineArgumentWithValue(arg, "file=", value)) {
      // An empty file= leaves the name empty, and the constructor then falls back to the registry
      // or default name.
      m_logName = value;
    } else if (IsThisAFerrologCommandLineArgumentWithValue(arg, "xsl=", value)) {
      m_xslName = value;
    } else if (IsThisAFerrologCommandLineArgumentWithValue(arg, "dir=", value)) {
      // An empty folder would mean the root folder: the folder stays as it was.
      if (!value.empty()) m_logDir = WithSeparator(value);
    } else if (IsThisAFerrologCommandLineArgumentWithValue(arg, "datadir=", value)) {
      // As with dir=, an empty value keeps the folder from Setup.
      if (!value.empty()) m_dataDir = WithSeparator(value);
    }
  }
}

// Tries the registry value, then the per-user temporary folder, then the working directory. Each
// result ends with '/', so callers can append a file name directly. A folder from the registry is
// neither created nor checked here.
std::string CMFerrolog::GetDir(const std::string& valueName) {
  std::string folder;
  // An empty value would put the files into the root folder: it counts as missing.
  if (GetRegValue(valueName.c_str(), folder) && !folder.empty()) return WithSeparator(folder);
  const std::optional<std::string> temp = CHostFacts::Current().TempFolder();
  if (!temp) return "./";
  // The length includes the closing '/': 259 characters pass, 260 throw. A throw from here during
  // construction means no logger exists and its destructor does not run.
  if (temp->size() > kMaxTempPath) {
    throw Error(std::string("CMFerrolog::GetDir()\n") +
                "The path in the TEMP variable is too long.\nEither shorten the path, or enter a "
                "directory in \nHKEY_CURRENT_USER\\" +
                kKeyPath + valueName + "\".");
  }
  // A temporary folder that cannot be made is no error; the files then go to the working
  // directory.
  return MakePrivateFolder(*temp) ? WithSeparator(*temp) : "./";
}

std::string CMFerrolog::GetLogName(const std::string& folder, const std::string& valueName,
                                   const std::string& defaultName) {
  std::string name;
  if (!GetRegValue(valueName.c_str(), name)) name = defaultName;
  return WithSeparator(folder) + name;
}

std::string CMFerrolog::GetXSLName(const std::string& valueName, const std::string& defaultName) {
  std::string name;
  return GetRegValue(valueName.c_str(), name) ? name : defaultName;
}

// A missing value and an unknown text both mean plain, so a misspelt format still gives a readable
// log.
CMFerrolog::eHumanFormat CMFerrolog::GetHumanFormat(const std::string& valueName) {
  std::string format;
  if (!GetRegValue(valueName.c_str(), format)) return ePlain;
  if (EqualsNoCase(format, "html")) return eHtml;
  if (EqualsNoCase(format, "none")) return eNone;
  return ePlain;
}

bool CMFerrolog::GetRegValue(const char* valueName, std::string& value) {
  // Read into a local first, so that on false the caller's value is left as it was; a text of 260
  // or more bytes counts as missing.
  std::string text;
  if (!platform::KeyStore().GetString(platform::Hive::kCurrentUser, kKeyPath, NonNull(valueName), text) ||
      text.size() >= kRegValueBufferSize)
    return false;
  value = std::move(text);
  return true;
}

// Asking can have a side effect: without a registry value, GetDir creates the temporary folder.
std::string CMFerrolog::DefaultTestDir() { return GetDir("TestDir"); }

std::string CMFerrolog::DefaultLogName() {
  return GetLogName(GetDir("LogDir"), "LogName", "log.txt");
}

void CMFerrolog::CheckFail(const std::ofstream& stream, const char* function,
                           const char* file) const {
  // A stream that is not open passes, so this reports failures on open logs only; the destructor
  // skips unopened logs in the same way.
  if (!stream.is_open() || !(stream.fail() || stream.bad())) return;
  throw Error(std::string("CMFerrolog::CheckFail()\n") + function +
              "\nFailed to write to log file \"" + file + "\".\n");
}

void CMFerrolog::CheckFail(const char* function) const {
  CheckFail(m_log, function, m_logName.c_str());
}

void CMFerrolog::ThrowError(const char* file, int line, const char* message) {
  throw Error(std::string("\n\tError:\n\t\t") + NonNull(file) + "(" + std::to_string(line) +
              ")\n\t\t\"" + NonNull(message) + "\"\n");
}

bool CMFerrolog::IsCommandLineArgument(const char* arg) {
  // A null argument is no switch, nor is an empty one, whose first character is the NUL.
  return arg && (arg[0] == '/' || arg[0] == '-');
}

bool CMFerrolog::IsFerrologCommandLineArgument(const char* arg) {
  if (!arg) return false;
  const std::string_view text(arg);
  return text.starts_with(FerrologSwitchPrefixSlash) || text.starts_with(FerrologSwitchPrefixDash);
}

bool CMFerrolog::IsThisCommandLineArgument(const char* arg, const char* name) {
  const std::optional<std::string_view> rest = AfterSwitchMark(arg);
  // The whole rest must match, so "-ab" is not the switch "a". A null argument yields no rest and
  // so no match.
  return rest && EqualsNoCase(*rest, NonNull(name));
}

bool CMFerrolog::IsThisAFerrologCommandLineArgument(const char* arg, const char* name) {
  const std::optional<std::string_view> rest = AfterFerrologPrefix(arg);
  return rest && EqualsNoCase(*rest, NonNull(name));
}

bool CMFerrolog::IsThisCommandLineArgumentWithValue(const char* arg, const char* name,
                                                    std::string& value) {
  // The name includes its separator, as in "file=", because the value begins right after the
  // matched text.
  return NameWithValue(AfterSwitchMark(arg), name, value);
}

bool CMFerrolog::IsThisAFerrologCommandLineArgumentWithValue(const char* arg, const char* name,
                                                             std::string& value) {
  return NameWithValue(AfterFerrologPrefix(arg), name, value);
}

CMFerrolog::eIOFlag CMFerrolog::OverwriteOrAppend(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    // Looks for "-a" and "/a" only; the prefixed "-fla" is understood by
    // SetOptionsFromCommandLine.
    if (IsThisCommandLineArgument(argv[i], "a")) return eAppend;
  }
  return eOverwrite;
}

CMFerrolog& CMFerrolog::SetVerbose(bool verbose) {
  m_verbose = verbose;
  return *this;
}

CMFerrolog& CMFerrolog::SetVerboseMode(bool verboseMode) {
  // While this mode is off, OutputOn() is true whatever m_verbose says; once it is on, m_verbose
  // alone decides.
  m_verboseMode = verboseMode;
  return *this;
}

double CMFerrolog::SecondsSince(uint32_t startTick) const {
  // Unsigned subtraction stays right across one wrap of the counter: a start of 4294967000 and a
  // present tick of 704 give 1000, so 1.0 seconds. Spans of 2^32 milliseconds, about 49.7 days, or
  // more come out too short.
  const uint32_t elapsed = CHostFacts::Current().TickCount() - startTick;
  return static_cast<double>(elapsed) / 1000.0;
}

double CMFerrolog::Elapsed() const { return SecondsSince(m_startTick); }

CMFerrolog& CMFerrolog::operator<<(CMFerrolog& (*manipulator)(CMFerrolog&)) {
  // Calls the function on this logger and returns its result, so that manipulators can be chained
  // with <<.
  return manipulator(*this);
}

long CMFerrolog::flags() const { return m_log.flags(); }

long CMFerrolog::flags(long newFlags) {
  return m_log.flags(static_cast<std::ios::fmtflags>(newFlags));
}

long CMFerrolog::setf(long bits) { return m_log.setf(static_cast<std::ios::fmtflags>(bits)); }

long CMFerrolog::setf(long bits, long mask) {
  return m_log.setf(static_cast<std::ios::fmtflags>(bits), static_cast<std::ios::fmtflags>(mask));
}

long CMFerrolog::unsetf(long bits) {
  // The standard unsetf returns nothing, so the old flags are read first to give callers what setf
  // gives them.
  const long old = m_log.flags();
  m_log.unsetf(static_cast<std::ios::fmtflags>(bits));
  return old;
}

int CMFerrolog::width() const { return static_cast<int>(m_log.width()); }
// The setters return the former value, so a caller can restore it. Formatted output to the stream
// usually sets the width back to 0.
int CMFerrolog::width(int newWidth) { return static_cast<int>(m_log.width(newWidth)); }
char CMFerrolog::fill() const { return m_log.fill(); }
char CMFerrolog::fill(char newFill) { return m_log.fill(newFill); }
int CMFerrolog::precision() const { return static_cast<int>(m_log.precision()); }
int CMFerrolog::precision(int newPrecision) {
  return static_cast<int>(m_log.precision(newPrecision));
}

// Destructors are noexcept by default, and the throw at the end would then terminate the program,
// hence noexcept(false).
CMFerrolog::~CMFerrolog() noexcept(false) {
  if (m_trapAsserts) g_currentLogger = nullptr;
  // Every step runs even when an earlier one fails; the first failure is
  // reported at the end.
  std::optional<Error> failure;
  // Catches Error alone; an exception of another type leaves the destructor at once and skips the
  // remaining steps.
  const auto attempt = [&failure](auto&& step) {
    try {
      step();
    } catch (const Error& error) {
      if (!failure) failure = error;
    }
  };
  const bool headersWritten = m_headersWritten;
  if (m_log.is_open() && (m_humanFormat == eHtml || m_humanFormat == ePlain)) {
    attempt([&] {
      // A run that ended before its headers were written still gets them, so the summary does not
      // stand alone.
      if (!headersWritten) SendHRFHeader();
      m_humanFormat == eHtml ? SendHtmlSummary() : SendPlainSummary();
    });
  }
  if (m_xmlOn && m_dbLog.is_open()) {
    attempt([&] {
      if (!m_xmlDeclared) SendXMLHeader();
      SendXmlSummary();
    });
  }
  // A separate step that does not depend on the logs: the marker is attempted even when both are
  // off or a summary failed.
  if (m_markersOn) attempt([&] { WriteMarker(); });
  m_casesInProgress.clear();
  m_failedCases.clear();
  // Both logs are closed before a stored failure is thrown.
  m_log.close();
  m_dbLog.close();
  // Throwing while another exception unwinds the stack would end the program.
  if (failure && std::uncaught_exceptions() == 0) throw *failure;
}

void CMFerrolog::WriteMarker() {
  // Looked up afresh rather than taken from m_logDir, so a dir= switch moves the logs but not the
  // marker.
  const std::string folder = GetDir("LogDir");
  const bool passed = Passed();
  const char* marker = passed ? "PASS.TXT" : "FAIL.TXT";
  const char* other = passed ? "FAIL.TXT" : "PASS.TXT";
  const auto failed = [](const char* file) {
    return Error(std::string("CMFerrolog::CheckFail()\nCMFerrolog::~CMFerrolog()\n") +
                 "Failed to write to log file \"" + file + "\".\n");
  };
  // A marker of an earlier run must not contradict this one.
  if (std::remove((folder + other).c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
    // A marker that was never there is fine. Any other failure stops here, before the new marker
    // is made, so that the two do not stand side by side.
    throw failed(other);
  }
  // The file stays empty, as its name carries the result.
  std::ofstream file(folder + marker, std::ios::out | std::ios::trunc);
  file.close();
  // A failed open and a failed close both set the fail state, so one test after closing covers
  // them.
  if (file.fail()) throw failed(marker);
}
