// The dataset's memo fields: contents read through the memo file, written at post before
// the record, translated to the table's code page, dropped by a cancel.
#include <gtest/gtest.h>

#include "storage/dataset/dbf.h"
#include "dbf_testtable.h"

namespace lodgera::storage::test {
namespace {

class DbfBlob : public ::testing::Test {
protected:
    void SetUp() override {
        TTestTable({{"MENO", 'C', 10}, {"POZN", 'M', 10}}).Add({"Jan"}).Add({"Eva"}).Write(path_);
        t_ = DbfOn(path_);
        t_->Open();  // creates the missing memo file
    }
    void SetMemo(const std::string& text) {
        t_->Edit();
        t_->FieldByName("POZN").SetAsString(text);
        t_->Post();
    }
    std::string Memo() { return t_->FieldByName("POZN").AsString(); }
    std::string BlockField(int recNo) { return ReadBytes(path_).substr(97 + 21 * (recNo - 1) + 11, 10); }

    TTempDir dir_;
    std::string path_ = dir_.Path("T.DBF");
    std::string memoPath_ = dir_.Path("T.DBT");
    std::unique_ptr<TDbf> t_;
};

TEST_F(DbfBlob, PostWritesTheMemoAndItsBlockNumber) {
    const std::string text = std::string(600, 'x') + "á";  // á is 0xE1 in the table's code page 1250
    SetMemo(text);
    EXPECT_EQ(BlockField(1), "0000000001");
    std::string memo = ReadBytes(memoPath_);
    ASSERT_EQ(memo.size(), 3u * 512);
    EXPECT_EQ(LE32At(memo, 516), 609u);
    EXPECT_EQ(memo[520 + 600], '\xE1');

    t_->Close();
    t_->Open();
    EXPECT_EQ(Memo(), text);
    t_->Next();
    EXPECT_EQ(Memo(), "");
    t_->First();

    SetMemo(std::string(1100, 'y'));  // outgrows its two blocks: appended
    EXPECT_EQ(BlockField(1), "0000000003");
    EXPECT_EQ(Memo(), std::string(1100, 'y'));
    SetMemo("kratko");  // one block: rewritten in place by its one write
    EXPECT_EQ(BlockField(1), "0000000003");
    EXPECT_EQ(Memo(), "kratko");
    SetMemo(std::string(700, 'z'));  // two blocks: new ones, the old memo whole until the record names them
    EXPECT_EQ(BlockField(1), "0000000006");
    SetMemo("");
    EXPECT_EQ(BlockField(1), "0000000000");
    EXPECT_EQ(Memo(), "");
}

TEST_F(DbfBlob, CancelDropsTheNewContents) {
    SetMemo("prva");
    const std::string before = ReadBytes(memoPath_);
    t_->Edit();
    t_->FieldByName("POZN").SetAsString("druha");
    EXPECT_EQ(Memo(), "druha");
    t_->Cancel();
    EXPECT_EQ(Memo(), "prva");
    EXPECT_EQ(ReadBytes(memoPath_), before);
    t_->Append();
    t_->FieldByName("MENO").SetAsString("Ivan");
    t_->FieldByName("POZN").SetAsString("nova");
    t_->Post();
    EXPECT_EQ(BlockField(3), "0000000002");
    EXPECT_EQ(Memo(), "nova");
}

}  // namespace
}  // namespace lodgera::storage::test
