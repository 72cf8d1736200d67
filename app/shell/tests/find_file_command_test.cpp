// The main window's find-file command: the box it runs, for today, with the
// recorder's input names.
#include <gtest/gtest.h>

#include <QDateTime>

#include "app/browser/dlg_search_file.h"
#include "app/shell/quillon_dlg.h"
#include "app/shell/tests/empty_pages.h"
#include "app/shell/tests/program_window_test.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/list_ctrl.h"
#include "app/ui/message_box_types.h"
#include "app/ui/shell_messages.h"

namespace {

using FindFileCommandTest = ProgramWindowTest;

TEST_F(FindFileCommandTest, MainWindowRunsTheBoxForTodayWithItsInputNames) {
  CQuillonDlg main(std::make_unique<CEmptyPages>());
  int boxes = 0;
  // Runs inside the OnCommand call below. The count proves that the box came up; without it,
  // expectations that were not reached would pass unnoticed.
  CDialogAnswer answer([&](QDialog& shown) {
    auto* box = dynamic_cast<CDlgSearchFile*>(&shown);
    // Any other box is cancelled and not counted.
    if (!box) return IDCANCEL;
    ++boxes;
    // The range covers the whole of today, to the second.
    EXPECT_EQ(box->GetStart(), QDateTime(QDate::currentDate(), QTime(0, 0, 0)));
    EXPECT_EQ(box->GetEnd(), QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    // Replaced before the box is shown, so that the test machine's own drives play no part.
    box->listDrives = [] { return std::vector<platform::Drive>{}; };
    box->show();
    EXPECT_EQ(box->InputList()->GetItemCount(), 13);
    return IDCANCEL;
  });
  main.OnCommand(kCommandFindFile);
  EXPECT_EQ(boxes, 1);
}

}  // namespace
