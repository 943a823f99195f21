// The production index format: file header, tag table, tag header, nodes, byte for byte;
// key order (collation, numeric keys, descending), splits, tag limits, single-index files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "storage/index/dbf_idxfile.h"
#include "storage/parser/numerickey.h"
#include "index_fixture.h"

namespace lodgera::storage {
namespace {

using test::LE16At;
using test::LE32At;
using test::ReadBytes;
using test::TReservation;
using test::TTempDir;

// Checks the index files byte for byte and through the walking and lookup calls. SetUp writes an
// empty table file; a test then opens it, gets an index from Index() and creates tags in it. Where
// records are added, the index is first moved into the table's list, because Insert updates the
// keys of the indexes it finds there. Tests that look at bytes close the index or table before
// reading the file. Derived fixtures change only the language or the level.
class IndexFileTest : public ::testing::Test {
protected:
    // Runs after the constructors, so a derived fixture that sets language_ or level_ in its
    // constructor still affects the file made here.
    void SetUp() override { test::CreateReservations(path_, language_, level_); }

    // Exclusive is the default because CreateIndex refuses to work in a shared table.
    void OpenTable(TPagedFileMode mode = TPagedFileMode::pfExclusiveOpen) {
        table_.SetFileName(path_);
        table_.SetMode(mode);
        table_.Open();
    }

    // Without a name this is the production index beside the table. Each call replaces index_, so
    // a reference from an earlier call stays valid only if that index was moved into the table
    // first.
    TIndexFile& Index(const std::string& name = {}) {
        index_ = test::OpenIndex(table_, name.empty() ? test::MdxName(path_) : dir_.Path(name));
        return *index_;
    }

    std::int64_t Add(const TReservation& r) {
        std::vector<char> rec = test::RecordOf(table_, r);
        return table_.Insert(rec.data());
    }

    std::uint8_t language_ = 0x57;
    int level_ = 4;
    TTempDir dir_;
    // Must stay below dir_, whose value its initializer uses.
    std::string path_ = dir_.Path("RESERVE.DBF");
    TDbfFile table_;
    // Declared after table_, so it is destroyed before the table it was opened on.
    std::unique_ptr<TIndexFile> index_;
};

TEST_F(IndexFileTest, NewProductionIndexWithOneCharacterTag) {
    OpenTable();
    TIndexFile& x = Index();
    x.CreateIndex("DTOS(D_OD)+IZBA", "D_OD", {ixExpression});
    x.Close();
    const std::string b = ReadBytes(test::MdxName(path_));
    // Pages have 512 bytes: four for the file header and tag table, two for the tag header at page
    // 4, two for the root leaf at page 6.
    ASSERT_EQ(b.size(), 8u * 512);
    // File header, pages 0-3.
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b.substr(1, 3), std::string("\x7E\x0C\x0F", 3));  // 2026-12-15
    EXPECT_EQ(b.substr(4, 16), std::string("RESERVE") + std::string(9, '\0'));
    // A block is two pages, 2 * 512 = 1024 bytes, which is why node page numbers go up in twos.
    EXPECT_EQ(LE16At(b, 20), 2u);
    EXPECT_EQ(LE16At(b, 22), 1024u);
    EXPECT_EQ(b[24], 1);
    // 48 slots of 32 bytes from byte 512 end at 512 + 48 * 32 = 2048, where page 4 starts. Tags
    // begin in the second slot, at 544, which leaves room for 47.
    EXPECT_EQ(b[25], 48);
    EXPECT_EQ(b[26], 32);
    EXPECT_EQ(LE16At(b, 28), 1u);
    EXPECT_EQ(static_cast<unsigned char>(b[31]), 0x57);
    EXPECT_EQ(LE32At(b, 32), 8u);
    EXPECT_EQ(b.substr(44, 3), std::string("\x7E\x0C\x0F", 3));
    EXPECT_EQ(b[529], 1);
    for (std::size_t i : {27, 30, 36, 40, 47, 528, 530, 543}) EXPECT_EQ(b[i], 0) << i;
    // The tag entry at 544.
    EXPECT_EQ(LE32At(b, 544), 4u);
    EXPECT_EQ(b.substr(548, 11), std::string("D_OD") + std::string(7, '\0'));
    EXPECT_EQ(b[559], 0x00);  // declared as an expression
    EXPECT_EQ(b.substr(560, 4), std::string("\0\0\0\x02", 4));
    EXPECT_EQ(b[564], 'C');
    EXPECT_EQ(b.substr(565, 11), std::string(11, '\0'));
    EXPECT_EQ(b.substr(576, 2048 - 576), std::string(2048 - 576, '\0'));
    // The tag header at page 4.
    const std::string h = b.substr(2048, 1024);
    EXPECT_EQ(LE32At(h, 0), 6u);
    EXPECT_EQ(LE32At(h, 4), 6u);
    EXPECT_EQ(h[8], 0x10);
    EXPECT_EQ(h[9], 'C');
    // The key has 8 + 3 = 11 bytes. With a 4-byte number in front that makes 15, rounded up to an
    // entry of 16. 63 entries after the 8-byte node head end at 1016, and one more number still
    // fits behind them in 1024.
    EXPECT_EQ(LE16At(h, 12), 11u);
    EXPECT_EQ(LE16At(h, 14), 63u);
    EXPECT_EQ(LE16At(h, 18), 16u);
    EXPECT_EQ(LE16At(h, 20), 2u);
    EXPECT_EQ(h[23], 0);
    EXPECT_EQ(h.substr(24, 16), std::string("DTOS(D_OD)+IZBA") + '\0');
    EXPECT_EQ(h[246], 1);
    EXPECT_EQ(h.substr(247, 1024 - 247), std::string(1024 - 247, '\0'));
    // The root leaf at page 6: no keys.
    EXPECT_EQ(b.substr(3072, 1024), std::string(1024, '\0'));
}

TEST_F(IndexFileTest, LeafEntriesAndReopening) {
    OpenTable();
    TIndexFile& x = Index();
    x.CreateIndex("DTOS(D_OD)+IZBA", "D_OD", {ixExpression});
    // The table owns the index from here on; x still refers to the same object, while index_ is
    // empty.
    table_.IndexFiles().push_back(std::move(index_));
    Add({2016, 3, 4, "7"});
    Add({2016, 3, 1, "12"});
    table_.Close();
    const std::string b = ReadBytes(test::MdxName(path_));
    const std::string leaf = b.substr(3072, 1024);
    // The key count comes first and entries start at byte 8 in steps of 16, with the key 4 bytes
    // into the entry. So the second record number is at 24 and its key at 28.
    EXPECT_EQ(LE32At(leaf, 0), 2u);
    EXPECT_EQ(LE32At(leaf, 4), 0u);
    EXPECT_EQ(LE32At(leaf, 8), 2u);  // record 2 comes first
    EXPECT_EQ(leaf.substr(12, 11), "2016030112 ");
    EXPECT_EQ(LE32At(leaf, 24), 1u);
    EXPECT_EQ(leaf.substr(28, 11), "201603047  ");
    EXPECT_EQ(LE32At(leaf, 40), 0u);  // the header after the last key

    OpenTable(TPagedFileMode::pfReadOnly);
    TIndexFile& y = Index();
    ASSERT_EQ(y.TagCount(), 1);
    EXPECT_EQ(y.TagName(0), "D_OD");
    EXPECT_EQ(y.TagExpression(0), "DTOS(D_OD)+IZBA");
    EXPECT_EQ(y.TagKeyLength(0), 11);
    EXPECT_TRUE(y.TagOptions(0).Contains(ixExpression));
    EXPECT_EQ(test::Walk(y), (std::vector<std::int64_t>{2, 1}));
    EXPECT_EQ(test::WalkBack(y), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(IndexFileTest, EqualKeysKeepTheirInsertionOrder) {
    OpenTable();
    Index().CreateIndex("IZBA", "IZBA", {});
    table_.IndexFiles().push_back(std::move(index_));
    for (const char* room : {"2", "1", "2", "1", "2"}) Add({2016, 1, 1, room});
    auto& x = static_cast<TIndexFile&>(*table_.IndexFiles()[0]);
    // A new key goes behind the equal ones already there: room "1" came with records 2 and 4, room
    // "2" with 1, 3 and 5.
    EXPECT_EQ(test::Walk(x), (std::vector<std::int64_t>{2, 4, 1, 3, 5}));
}

TEST_F(IndexFileTest, FirstRootSplitAtNumKeys) {
    OpenTable();
    Index().CreateIndex("DTOS(D_OD)+IZBA", "D_OD", {});
    table_.IndexFiles().push_back(std::move(index_));
    // The day starts again after 28, so the keys do not arrive in order; all are in 2016, below
    // the key added later.
    for (int i = 0; i < 63; ++i) Add({2016, 1, 1 + i % 28, std::to_string(i)});
    table_.Close();
    std::string b = ReadBytes(test::MdxName(path_));
    EXPECT_EQ(LE32At(b, 3072), 63u);  // the root leaf is full
    EXPECT_EQ(LE32At(b, 2048), 6u);

    OpenTable();
    table_.IndexFiles().push_back(test::OpenIndex(table_, test::MdxName(path_)));
    Add({2017, 1, 1, "1"});  // greater than every key: goes to the new right leaf
    table_.Close();
    b = ReadBytes(test::MdxName(path_));
    // The split adds two nodes of two pages each: the new root at page 8 and the right leaf at
    // page 10. The old root stays at page 6 as the left leaf.
    ASSERT_EQ(b.size(), 12u * 512);
    EXPECT_EQ(LE32At(b, 2048), 8u);  // new root
    const std::string root = b.substr(8 * 512, 1024);
    // An upper node counts one key fewer than it has children. Its entries hold a child page where
    // a leaf holds a record number, so the children are at bytes 8 and 24.
    EXPECT_EQ(LE32At(root, 0), 1u);
    EXPECT_EQ(LE32At(root, 8), 6u);
    EXPECT_EQ(LE32At(root, 24), 10u);
    EXPECT_EQ(root.substr(28, 11), "201701011  ");  // the greatest key of the new leaf
    EXPECT_EQ(LE32At(b, 6 * 512), 32u);   // left leaf: s grew to 32
    EXPECT_EQ(LE32At(b, 10 * 512), 32u);  // right leaf: 31 + the new key
    // The separator is the greatest key of the left leaf. That is entry 31, which starts at 8 + 31
    // * 16 = 504 with its key at 508.
    EXPECT_EQ(root.substr(12, 11), b.substr(6 * 512 + 8 + 31 * 16 + 4, 11));
    EXPECT_EQ(LE32At(b, 6 * 512 + 8 + 32 * 16), 0u);

    OpenTable(TPagedFileMode::pfReadOnly);
    TIndexFile& x = Index();
    const std::vector<std::int64_t> order = test::Walk(x);
    ASSERT_EQ(order.size(), 64u);
    EXPECT_EQ(order.back(), 64);
}

// A child page that names an upper node, or a page beyond the file, ends a walk with a
// corruption error instead of a loop or a read past the file.
TEST_F(IndexFileTest, CorruptChildPagesEndTheWalkWithAnError) {
    OpenTable();
    Index().CreateIndex("DTOS(D_OD)+IZBA", "D_OD", {});
    table_.IndexFiles().push_back(std::move(index_));
    // 200 keys do not fit in one leaf of 63, so the root is an upper node and its first entry
    // holds a child page.
    for (int i = 0; i < 200; ++i) Add({2016, 1 + i % 12, 1 + i % 28, std::to_string(i)});
    table_.Close();
    const std::string mdx = test::MdxName(path_);
    const std::string good = ReadBytes(mdx);
    const std::uint32_t root = LE32At(good, 2048);
    // The root as its own child would loop, 99999 lies beyond the file, and page 0 is the file
    // header.
    for (std::uint32_t child : {root, 99999u, 0u}) {
        std::string bad = good;
        // Overwrites the first child number, low byte first: 99999 is 0x1869F and becomes 9F 86 01
        // 00.
        for (int i = 0; i < 4; ++i) bad[root * 512 + 8 + i] = static_cast<char>(child >> (8 * i));
        test::WriteBytes(mdx, bad);
        OpenTable(TPagedFileMode::pfReadOnly);
        TIndexFile& x = Index();
        EXPECT_THROW(test::Walk(x), EDbfError) << child;
        // Check reports the damage as a list of problems, where the walk throws.
        EXPECT_FALSE(x.Check().empty());
        table_.Close();
    }
}

class SlovakIndexTest : public IndexFileTest {
protected:
    SlovakIndexTest() { language_ = 0x87; }  // db852sl0: A < Á (0xB5) < B
};

TEST_F(SlovakIndexTest, CharacterKeysFollowTheCollationOfTheLanguageByte) {
    OpenTable();
    Index().CreateIndex("IZBA", "IZBA", {});
    table_.IndexFiles().push_back(std::move(index_));
    Add({2016, 1, 1, "B"});
    Add({2016, 1, 1, "\xB5"});
    Add({2016, 1, 1, "A"});
    auto& x = static_cast<TIndexFile&>(*table_.IndexFiles()[0]);
    // Plain byte order would put 0xB5 behind "B" and give 3, 1, 2.
    EXPECT_EQ(test::Walk(x), (std::vector<std::int64_t>{3, 2, 1}));
}

TEST_F(IndexFileTest, DescendingAndNumericTags) {
    OpenTable();
    TIndexFile& x = Index();
    x.CreateIndex("NUM", "NUM", {ixDescending});
    x.CreateIndex("IZBA", "ROOMDOWN", {ixDescending});
    table_.IndexFiles().push_back(std::move(index_));
    const double nums[] = {5, -3, 0, 0.05, 123, -0.5, 100, -120};
    const char* rooms[] = {"c", "a", "b", "d", "f", "e", "h", "g"};
    for (int i = 0; i < 8; ++i) Add({2016, 1, 1, rooms[i], "", nums[i]});
    auto& y = static_cast<TIndexFile&>(*table_.IndexFiles()[0]);
    // The tag is found although its name is given in lower case.
    ASSERT_TRUE(y.SelectIndex("num"));
    // From the top: 123, 100, 5, 0.05, 0, -0.5, -3, -120. Zero has to sort between the small
    // positive and the negative numbers.
    EXPECT_EQ(test::Walk(y), (std::vector<std::int64_t>{5, 7, 1, 4, 3, 6, 2, 8}));
    ASSERT_TRUE(y.SelectIndex("ROOMDOWN"));
    EXPECT_EQ(test::Walk(y), (std::vector<std::int64_t>{7, 8, 5, 6, 4, 1, 3, 2}));
}

TEST(NumericKeyOrder, ComparesBySignExponentAndDigits) {
    // Rising values, compared in all pairs, both ways round and with themselves. -120 and -100
    // differ only in their digits, -0.5 and -0.05 in the exponent, where a negative sign turns the
    // order round.
    const double ordered[] = {-1e6, -120, -100, -3, -0.5, -0.05, 0, 0.05, 0.5, 1, 5, 99.5, 100, 123, 1e6};
    for (double a : ordered) {
        for (double b : ordered) {
            char ka[12];
            char kb[12];
            EncodeNumericKey(a, ka);
            EncodeNumericKey(b, kb);
            const int expected = a < b ? -1 : a > b ? 1 : 0;
            EXPECT_EQ(TKeyCompare::MdxNumeric(ka, kb), expected) << a << " vs " << b;
        }
    }
}

TEST_F(IndexFileTest, TagNamesExpressionsAndTheTagLimit) {
    OpenTable();
    TIndexFile& x = Index();
    std::string longExpr = "IZBA";
    while (longExpr.size() < 240) longExpr += "+IZBA";
    // The text grows to 244 characters, which is 49 rooms of 3 bytes and so a key of 147. The
    // refused tag leaves nothing behind: the next one gets index 0.
    EXPECT_THROW(x.CreateIndex(longExpr, "LONG", {}), EDbfError);  // key longer than 100
    x.CreateIndex("izba", "a_very_long_tag_name", {});
    // Names are put in upper case and cut to 10 characters at this level.
    EXPECT_EQ(x.TagName(0), "A_VERY_LON");
    EXPECT_EQ(x.FindTag("a_very_lon"), 0);
    // T1 to T46 and the first tag make 47, so the next one must fail.
    for (int i = 1; i < 47; ++i) x.CreateIndex("IZBA", "T" + std::to_string(i), {});
    EXPECT_EQ(x.TagCount(), 47);
    try {
        x.CreateIndex("IZBA", "T48", {});
        FAIL();
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Can not create index: too many indexes in file.");
    }
    x.DeleteIndex("T5");
    EXPECT_EQ(x.TagCount(), 46);
    EXPECT_EQ(x.FindTag("T5"), -1);
    // The later tags move up to close the gap, in memory and in the file's tag table, so tag
    // indexes do not survive a deletion.
    EXPECT_EQ(x.TagName(5), "T6");
    x.Close();
    const std::string b = ReadBytes(test::MdxName(path_));
    EXPECT_EQ(LE16At(b, 28), 46u);
    EXPECT_EQ(b.substr(544 + 5 * 32 + 4, 3), std::string("T6\0", 3));
}

TEST_F(IndexFileTest, ExpressionTextIsCutTo219Characters) {
    OpenTable();
    TIndexFile& x = Index();
    std::string text = "IZBA";
    // 110 pairs of parentheses around 4 characters give 224, five over the limit, while the key
    // itself stays 3 bytes long.
    for (int i = 0; i < 110; ++i) text = "(" + text + ")";
    ASSERT_GT(text.size(), 219u);
    x.CreateIndex(text, "P", {});
    EXPECT_EQ(x.TagExpression(0), text.substr(0, 219));
}

TEST_F(IndexFileTest, CreatingATagNeedsExclusiveUse) {
    OpenTable(TPagedFileMode::pfSharedOpen);
    TIndexFile& x = Index();
    try {
        x.CreateIndex("IZBA", "IZBA", {});
        FAIL();
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Exclusive access is required for this operation.");
    }
}

TEST_F(IndexFileTest, InvalidKeyTypes) {
    OpenTable();
    TIndexFile& x = Index();
    try {
        // D_OD alone is a date, neither string nor float; the other tests turn it into a string
        // with DTOS.
        x.CreateIndex("D_OD", "D", {});
        FAIL();
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Invalid index type: can only be string or float.");
    }
    EXPECT_EQ(x.TagCount(), 0);
}

TEST_F(IndexFileTest, SingleIndexFileLayout) {
    OpenTable();
    // The NDX extension selects the format with a single index.
    TIndexFile& x = Index("ROOM.NDX");
    EXPECT_TRUE(x.IsSingleIndex());
    x.CreateIndex("IZBA", "ROOM", {});
    table_.IndexFiles().push_back(std::move(index_));
    Add({2016, 1, 1, "9"});
    Add({2016, 1, 1, "10"});
    table_.Close();
    const std::string b = ReadBytes(dir_.Path("ROOM.NDX"));
    // One header page and one node page of 512 bytes each; there are no two-page blocks here.
    ASSERT_EQ(b.size(), 1024u);
    EXPECT_EQ(LE32At(b, 0), 1u);  // root
    EXPECT_EQ(LE32At(b, 4), 2u);  // pages
    EXPECT_EQ(LE16At(b, 12), 3u);
    EXPECT_EQ(LE16At(b, 18), 12u);            // (3 + 8 + 3) rounded down to 4
    // The node head takes 4 bytes, and 508 / 12 is 42 after dropping the remainder.
    EXPECT_EQ(LE16At(b, 14), (512u - 4) / 12);  // 42
    EXPECT_EQ(b.substr(24, 5), std::string("IZBA\0", 5));
    const std::string node = b.substr(512);
    EXPECT_EQ(LE32At(node, 0), 2u);
    // Entries start at byte 4 and hold child, record and key, so the second one is at 16 with its
    // record at 20 and key at 24. "10 " comes before "9  " because keys compare character by
    // character.
    EXPECT_EQ(LE32At(node, 4), 0u);  // child
    EXPECT_EQ(LE32At(node, 8), 2u);  // record
    EXPECT_EQ(node.substr(12, 3), "10 ");
    EXPECT_EQ(LE32At(node, 20), 1u);
    EXPECT_EQ(node.substr(24, 3), "9  ");
}

class Level7IndexTest : public IndexFileTest {
protected:
    Level7IndexTest() { level_ = 7; }
};

TEST_F(Level7IndexTest, FilesUseLongerTagEntries) {
    OpenTable();
    TIndexFile& x = Index();
    x.CreateIndex("IZBA", "A_TAG_NAME_LONGER_THAN_TEN", {});
    x.CreateIndex("IZBA", "SECOND", {ixUnique});
    EXPECT_EQ(x.TagName(0), "A_TAG_NAME_LONGER_THAN_TEN");
    x.Close();
    const std::string b = ReadBytes(test::MdxName(path_));
    EXPECT_EQ(b[0], 3);
    // Entries have 48 bytes instead of 32, so the first tag is at 512 + 48 = 560 and the second at
    // 608.
    EXPECT_EQ(b[26], 48);
    // The whole name of 26 characters is kept, followed by a zero byte.
    EXPECT_EQ(b.substr(560 + 4, 27), "A_TAG_NAME_LONGER_THAN_TEN" + std::string(1, '\0'));
    EXPECT_EQ(b[560 + 42], 'C');
    EXPECT_EQ(b.substr(608 + 4, 7), std::string("SECOND\0", 7));
    // A second index object takes the level, the tags and the unique option from the file, not
    // from x.
    auto y = test::OpenIndex(table_, test::MdxName(path_));
    EXPECT_EQ(y->IndexLevel(), TIndexLevel::Level7);
    ASSERT_EQ(y->TagCount(), 2);
    EXPECT_TRUE(y->TagOptions(1).Contains(ixUnique));
}

}  // namespace
}  // namespace lodgera::storage
