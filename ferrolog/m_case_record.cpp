/*
 * Keeps a case's data and shows its number only when above zero: "Load" with 3 gives "Load [3] ".
 */
#include "ferrolog/m_case_record.h"

#include <utility>

CMCaseRecord::CMCaseRecord(std::string name, int number, uint32_t startTick, bool xmlMessages)
    : m_name(std::move(name)),
      m_number(number),
      m_startTick(startTick),
      m_xmlMessages(xmlMessages) {}

std::string CMCaseRecord::DisplayText() const {
  if (m_number <= 0) return m_name;
  return m_name + " [" + std::to_string(m_number) + "] ";
}
