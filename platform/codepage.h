// Code pages: which ones the system has, the system's ANSI/OEM pair, and text translation.
//
// Code pages are numbered as Windows numbers them (437, 852, 1250, 10029 ...) and are
// provided by ICU. The system's ANSI code page is UTF-8 (65001): every string outside the
// table files is UTF-8. Single-byte code pages translate through tables built once from
// ICU (a byte -> UTF-8 table and a character -> byte map), so translation is table
// look-ups; multi-byte code pages (932, 936, 949, 950) call ICU.
//
// A character that the target code page lacks becomes SubstitutionCharacter ('?', the
// default character Windows writes for every code page here; ICU's own substitutes are
// control characters, 0x7F or 0x1A, that other programs show as nothing), except the
// invisible default-ignorable ones (zero-width space, soft hyphen), which are left out as
// ICU leaves them out. The result may therefore be shorter than the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lodgera::platform {

inline constexpr int Utf8CodePage = 65001;
inline constexpr char SubstitutionCharacter = '?';

// The ICU converter that provides a code page; empty when the system has none for it.
// 867 and 868 are deliberately absent: ICU's converters of those numbers are Hebrew and
// Urdu, not the Czech (Kamenicky) and Bulgarian code pages the language drivers mean.
std::string_view CodePageConverterName(int codePage);
// Whether the code page can be used for translation (ICU opens its converter).
bool CodePageInstalled(int codePage);
// The installed code pages in ascending order, enumerated once.
const std::vector<int>& InstalledCodePages();

// The system's ANSI code page: UTF-8.
inline int SystemAnsiCodePage() { return Utf8CodePage; }
// The OEM code page that suits a locale ("sk_SK", "cs", "en_US"): 852 for Slovak and
// Czech, 437 for any other.
int OemCodePageForLocale(std::string_view locale);

// One installed code page. Objects are built on first use and live until the program
// ends; they are immutable and may be used from any thread.
class TCodePage {
public:
    // The code page, or nullptr when it is not installed. 65001 is not a TCodePage:
    // UTF-8 needs no table (see TranslateText).
    static const TCodePage* Find(int codePage);

    TCodePage(const TCodePage&) = delete;
    TCodePage& operator=(const TCodePage&) = delete;
    virtual ~TCodePage() = default;

    int Number() const { return number_; }
    // Whether every byte is one character.
    virtual bool SingleByte() const = 0;

    // Text in this code page to UTF-8, written into dest[0, capacity). Writes only whole
    // characters: a character that does not fit ends the output. Returns the bytes written.
    // Output never exceeds 3 bytes per input byte.
    virtual std::size_t ToUtf8(std::string_view text, char* dest, std::size_t capacity) const = 0;
    // UTF-8 text to this code page, as ToUtf8. Ill-formed UTF-8 and characters the code
    // page lacks become SubstitutionCharacter.
    virtual std::size_t FromUtf8(std::string_view utf8, char* dest, std::size_t capacity) const = 0;

protected:
    explicit TCodePage(int number) : number_(number) {}

private:
    int number_;
};

// Translates text from one code page to another (either may be 65001). Equal code pages,
// or a code page that is not installed, copy the text unchanged (cut at capacity).
// Otherwise as TCodePage: whole characters, substitutes for what the target lacks.
// Returns the bytes written. Allocation-free between single-byte code pages and UTF-8.
std::size_t TranslateText(int fromCodePage, int toCodePage, std::string_view text, char* dest,
                          std::size_t capacity);
std::string TranslateText(int fromCodePage, int toCodePage, std::string_view text);

}  // namespace lodgera::platform
