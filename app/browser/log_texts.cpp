/*
 * Maps log codes to language text ids through two constant range tables, then to texts. The id
 * functions return 0 for a code or kind they do not know, and the Get functions turn that 0 into
 * an empty string.
 */
#include "app/browser/log_texts.h"

#include "app/ui/ui_text.h"

namespace {

// Codes first to last map in order onto the text ids from firstId on.
struct EventRange {
  int kind;
  int first;
  int last;
  int firstId;
};

// Kind and code must both match. Kind 2 with code 1018 gives 293009 + 1018 - 1017 = 293010; code
// 1010 falls in a gap and gives 0.
constexpr EventRange kEventRanges[] = {
    {1, 2001, 2024, 292001}, {1, 2101, 2130, 293101}, {2, 1001, 1008, 293001},
    {2, 1017, 1020, 293009}, {2, 1101, 1107, 293013}, {3, 3001, 3003, 291001},
};

struct OperateRange {
  int first;
  int last;
  int textId;
  int descriptionId;
};

// The ranges do not overlap, so their order does not affect the result; keep it so when adding
// one, since the first match wins. Where both ids are equal, the operation and its description
// share a text. Code 14 has two: 10006 and 64004.
constexpr OperateRange kOperateRanges[] = {
    {1, 1, 292001, 292001}, {2, 2, 63055, 63055},   {3, 3, 11114, 11114},   {4, 4, 11116, 11116},
    {5, 5, 64039, 64039},   {6, 6, 63050, 63050},   {7, 7, 63052, 63052},   {8, 8, 63051, 63051},
    {9, 9, 63054, 63054},   {10, 13, 64000, 64000}, {14, 14, 10006, 64004}, {15, 15, 64038, 64038},
    {16, 16, 10008, 64005}, {17, 17, 10011, 64006}, {18, 18, 10012, 64007}, {19, 19, 10010, 64008},
    {20, 20, 10009, 64009}, {21, 21, 10618, 64010}, {22, 22, 10619, 64011}, {23, 23, 10633, 64012},
    {24, 24, 10609, 64013}, {25, 25, 10610, 64014}, {26, 26, 10611, 64015}, {27, 27, 10620, 64016},
    {28, 32, 64017, 64017}, {33, 33, 10600, 10600}, {34, 35, 64040, 64040}, {40, 44, 64022, 64022},
    {50, 53, 64027, 64027}, {54, 54, 35063, 35063}, {55, 55, 35064, 35064}, {60, 63, 64031, 64031},
    {70, 70, 64035, 64035}, {71, 71, 64036, 64036}, {80, 80, 64037, 64037},
};

const OperateRange* FindOperateRange(int code) {
  for (const OperateRange& range : kOperateRanges)
    if (code >= range.first && code <= range.last) return &range;
  return nullptr;
}

// Keeps the 0 that marks an unknown code from being looked up as a text id.
QString TextOrEmpty(int id) { return id ? UiText(id) : QString(); }

}  // namespace

int EventKindTextId(int kind) {
  switch (kind) {
    case 1:
      return 292000;
    case 2:
      return 293000;
    case 3:
      return 291000;
    default:
      return 0;
  }
}

int EventTextId(int code, int kind) {
  for (const EventRange& range : kEventRanges)
    if (range.kind == kind && code >= range.first && code <= range.last)
      return range.firstId + code - range.first;
  return 0;
}

int OperateCodeTextId(int code) {
  const OperateRange* range = FindOperateRange(code);
  // Code 42 lies in 40 to 44 and gives 64022 + 42 - 40 = 64024; codes 36 to 39 have no range and
  // give 0.
  return range ? range->textId + code - range->first : 0;
}

int OperateCodeDescriptionId(int code) {
  const OperateRange* range = FindOperateRange(code);
  return range ? range->descriptionId + code - range->first : 0;
}

QString GetEventKindText(int kind) { return TextOrEmpty(EventKindTextId(kind)); }
QString GetEventText(int code, int kind) { return TextOrEmpty(EventTextId(code, kind)); }
QString GetOperateCodeText(int code) { return TextOrEmpty(OperateCodeTextId(code)); }
QString GetOperateCodeDescription(int code) { return TextOrEmpty(OperateCodeDescriptionId(code)); }
