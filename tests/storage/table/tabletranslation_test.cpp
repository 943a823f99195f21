// The code pages of a table at open and its translation for a dataset: Central-European
// tables in 852 and 1250, a code page the system lacks (language byte 0x68), no language
// byte; round trips between the tables' code pages and UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/lang/dbf_lang.h"
#include "storage/table/tabletranslation.h"
#include "guestbook_table.h"
#include "storage_fixture.h"

namespace lodgera::storage {
namespace {

class TableTranslationTest : public ::testing::Test {
protected:
    // Opens a level-4 table whose header carries languageByte (0 included).
    TDbfFile& Open(std::uint8_t languageByte, int level = 4) {
        const std::string path = dir_.Path("T" + std::to_string(count_++) + ".DBF");
        TDbfFieldDefs defs;
        defs.Add(DefineNativeField("MENO", 'C', 12, 0, level));
        TDbfFile::CreateTable(path, level, languageByte == 0 ? 0x87 : languageByte, defs);
        if (languageByte == 0) {
            std::string bytes = test::ReadBytes(path);
            bytes[29] = 0;
            test::WriteBytes(path, bytes);
        }
        files_.push_back(std::make_unique<TDbfFile>());
        TDbfFile& t = *files_.back();
        t.SetFileName(path);
        t.SetMode(TPagedFileMode::pfExclusiveOpen);
        t.Open();
        return t;
    }

    static std::string ToTable(const TTextTranslator& tr, const std::string& utf8) {
        std::string out(3 * utf8.size() + 1, '\0');
        out.resize(tr.Translate(utf8, out.data(), out.size(), true));
        return out;
    }
    static std::string FromTable(const TTextTranslator& tr, const std::string& stored) {
        std::string out(3 * stored.size() + 1, '\0');
        out.resize(tr.Translate(stored, out.data(), out.size(), false));
        return out;
    }

    test::TSlovakLocale locale_;
    test::TTempDir dir_;
    int count_ = 0;
    std::vector<std::unique_ptr<TDbfFile>> files_;
};

TEST_F(TableTranslationTest, CodePagesAndModesAtOpen) {
    struct TCase {
        std::uint8_t Byte;
        int FileCodePage, UseCodePage;
        TTranslationMode Mode;
    };
    const TCase cases[] = {
        {0x87, 852, 852, TTranslationMode::tmSimple},     // the OEM code page of a Slovak system
        {0xC8, 1250, 1250, TTranslationMode::tmAdvanced},
        {0x03, 1252, 1252, TTranslationMode::tmAdvanced},
        {0x00, 0, 65001, TTranslationMode::tmNoneNeeded},  // no driver: the ANSI code page
    };
    for (const TCase& c : cases) {
        TDbfFile& t = Open(c.Byte);
        EXPECT_EQ(t.LanguageByte(), c.Byte);
        EXPECT_EQ(t.CodePage(), c.FileCodePage);
        EXPECT_EQ(t.UseCodePage(), c.UseCodePage);
        int warnings = 0;
        const TTextTranslator tr = OpenTableTranslation(t, [&](TLanguageAction&) { ++warnings; });
        EXPECT_EQ(tr.Mode(), c.Mode) << int{c.Byte};
        EXPECT_TRUE(tr.CanModify());
        EXPECT_EQ(warnings, 0);
    }
}

TEST_F(TableTranslationTest, Level7TakesTheLanguageByteFromTheDriverName) {
    TDbfFile& t = Open(0x87, 7);
    EXPECT_EQ(std::string(t.Header() + 32, 8), "DB852SL0");
    EXPECT_EQ(t.LanguageByte(), 0x87);
    EXPECT_EQ(t.CodePage(), 852);
    EXPECT_EQ(t.UseCodePage(), 852);
}

TEST_F(TableTranslationTest, ACodePageTheSystemLacksIsNotTranslatable) {
    // 0x68: Kamenicky (895), which ICU does not have.
    for (const auto action : {TLanguageAction::laReadOnly, TLanguageAction::laForceOEM,
                              TLanguageAction::laForceANSI, TLanguageAction::laDefault}) {
        TDbfFile& t = Open(0x68);
        EXPECT_EQ(t.CodePage(), 895);
        TLanguageAction preset = TLanguageAction::laDefault;
        const TTextTranslator tr = OpenTableTranslation(t, [&](TLanguageAction& a) {
            preset = a;
            a = action;
        });
        EXPECT_EQ(preset, TLanguageAction::laReadOnly);
        switch (action) {
        case TLanguageAction::laReadOnly:
            EXPECT_EQ(tr.Mode(), TTranslationMode::tmNoneAvailable);
            EXPECT_FALSE(tr.CanModify());
            EXPECT_EQ(t.UseCodePage(), 895);
            EXPECT_EQ(FromTable(tr, "\x80\xA0"), "\x80\xA0");  // passes untranslated
            break;
        case TLanguageAction::laForceOEM:
            EXPECT_EQ(tr.Mode(), TTranslationMode::tmSimple);
            EXPECT_EQ(t.UseCodePage(), 852);
            EXPECT_EQ(FromTable(tr, "\xAC"), "Č");
            break;
        case TLanguageAction::laForceANSI:
        case TLanguageAction::laDefault:
            EXPECT_EQ(tr.Mode(), TTranslationMode::tmNoneNeeded);
            EXPECT_EQ(t.UseCodePage(), 65001);
            break;
        }
    }
    // Without a handler the table stays read-only in effect.
    EXPECT_FALSE(OpenTableTranslation(Open(0x68), nullptr).CanModify());
}

TEST_F(TableTranslationTest, RoundTripsBetweenTheTablesCodePagesAndUtf8) {
    const TTextTranslator oem = OpenTableTranslation(Open(0x87), nullptr);
    const TTextTranslator win = OpenTableTranslation(Open(0xC8), nullptr);
    const TTextTranslator none = OpenTableTranslation(Open(0x00), nullptr);
    const std::string text = "ČERNÝ Ľudovít, Ťažká 5, Šaľa, Žilina: ôäéíóúýŕĺ";
    const std::string in852 = ToTable(oem, text);
    const std::string in1250 = ToTable(win, text);
    // Letter by letter as the code pages hold them.
    EXPECT_EQ(in852.substr(0, 5), "\xAC" "ERN\xED");
    EXPECT_EQ(in1250.substr(0, 5), "\xC8" "ERN\xDD");
    EXPECT_EQ(in852.size(), in1250.size());
    // 852 -> UTF-8 -> 1250 and back.
    EXPECT_EQ(ToTable(win, FromTable(oem, in852)), in1250);
    EXPECT_EQ(ToTable(oem, FromTable(win, in1250)), in852);
    EXPECT_EQ(FromTable(oem, in852), text);
    EXPECT_EQ(FromTable(win, in1250), text);
    // A character the table's code page lacks becomes '?'.
    EXPECT_EQ(ToTable(oem, "a – b"), "a ? b");
    EXPECT_EQ(ToTable(win, "a – b"), "a \x96 b");
    // Byte 0: no translation either way.
    EXPECT_EQ(ToTable(none, text), text);
    EXPECT_EQ(FromTable(none, "\xAC\xED"), "\xAC\xED");
}

}  // namespace
}  // namespace lodgera::storage
