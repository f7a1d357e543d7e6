// The plug-in list dialog: row texts, the up and down keys and the double click.
#include "imaging/TPlugDialog.h"

#include "foundation/TPointerList.h"
#include "imaging/TPlugInRecord.h"

#include <gtest/gtest.h>

namespace TPlugDialogTestFile {

namespace {

// Gives the list view and the dialog one list of three filter records, Alpha, Beta and Gamma, and
// checks what they answer. Both are built on a pointer to fRecords, so they live as locals of a
// test and are gone before TearDown frees the records.
class TPlugDialogTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            auto* record = new TPlugInRecord;
            record->Init("/plug-ins/x.so", name, kFilterKind, 1, nullptr, 0);
            fRecords.Append(record);
        }
    }
    void TearDown() override { FreePlugInList(fRecords); }
    TPointerList fRecords;
};

TEST_F(TPlugDialogTest, RowsShowTheRecordNames) {
    TPlugListView list(&fRecords);
    ASSERT_EQ(list.CountRows(), 3);
    TString31 text;
    list.GetRowText(2, text);
    EXPECT_STREQ(text.GetText(), "Beta");
    // Rows count from 1, so row 4 is one past the end. The text still holds "Beta" here, so
    // GetRowText must clear it.
    list.GetRowText(4, text);
    EXPECT_STREQ(text.GetText(), "");
}

TEST_F(TPlugDialogTest, UpAndDownKeysStayWithinTheRows) {
    struct Case {
        int32_t from, key, to;
    };
    // At either end the key is still handled but the row stays; from 0, no selection, the down key
    // picks row 1.
    const Case kCases[] = {{1, 30, 1}, {2, 30, 1}, {1, 31, 2}, {3, 31, 3}, {0, 31, 1}};
    for (const Case& c : kCases) {
        TPlugDialog dialog(&fRecords);
        dialog.SelectRow(c.from);
        EXPECT_TRUE(dialog.HandleKey(c.key));
        EXPECT_EQ(dialog.GetSelectedRow(), c.to) << c.from << " key " << c.key;
    }
    TPlugDialog dialog(&fRecords);
    EXPECT_FALSE(dialog.HandleKey('a'));
}

TEST_F(TPlugDialogTest, DoubleClickEventDismissesWithOk) {
    TPlugDialog dialog(&fRecords);
    EXPECT_FALSE(dialog.HandleEvent(2));
    EXPECT_EQ(dialog.GetDismissCommand(), 0u);
    EXPECT_TRUE(dialog.HandleEvent(TPlugListView::kDoubleClickEvent));
    EXPECT_EQ(dialog.GetDismissCommand(), uint32_t('ok  '));
}

} // namespace

}  // namespace TPlugDialogTestFile
