// One test case of a run: its name, its number within the run, when it began
// and whether the text logged to the XML log while it runs is markup.
#pragma once

#include <cstdint>
#include <string>

class CMCaseRecord {
 public:
  CMCaseRecord(std::string name, int number, uint32_t startTick, bool xmlMessages);
  virtual ~CMCaseRecord() = default;
  CMCaseRecord(const CMCaseRecord&) = default;
  CMCaseRecord& operator=(const CMCaseRecord&) = default;

  const std::string& Name() const { return m_name; }
  int Number() const { return m_number; }
  uint32_t StartTick() const { return m_startTick; }
  bool XmlMessages() const { return m_xmlMessages; }

  // The name with " [number] " after it; the human log shows cases this way.
  std::string DisplayText() const;

 private:
  std::string m_name;
  int m_number;
  uint32_t m_startTick;
  bool m_xmlMessages;
};
