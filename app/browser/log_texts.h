// The texts of the log page's rows: device event kinds and codes, and the
// operations of the program's operate log. Each is a language text id; 0
// means the row shows an empty text.
#pragma once

#include <QString>

// Device event kinds: 1 operation, 2 alarm, 3 system.
int EventKindTextId(int kind);
int EventTextId(int code, int kind);
// Operate-log codes: the operation column and the middle of the details.
int OperateCodeTextId(int code);
int OperateCodeDescriptionId(int code);

QString GetEventKindText(int kind);
QString GetEventText(int code, int kind);
QString GetOperateCodeText(int code);
QString GetOperateCodeDescription(int code);
