// Tag-table entries of a production index file (file header from offset 512 + entry size,
// entry i at 512 + size * (i + 1)). Views over the caller's header buffer.
//
// Level 4 (TMdx4Tag, 32 bytes)             Level 7 (TMdx7Tag, 48 bytes)
//   OFFSET SIZE MEANING                      OFFSET SIZE MEANING
//    0      4   page of the tag header        0      4   page of the tag header
//    4     11   name, zero-terminated         4     33   name, zero-terminated
//   15      1   key format (0x10 field)      37      1   key format
//   16      1   forward tag 1                38      1   forward tag 1
//   17      1   forward tag 2                39      1   forward tag 2
//   18      1   backward tag                 40      1   backward tag
//   19      1   reserved (2)                 41      1   reserved (2)
//   20      1   key type 'C' / 'N'           42      1   key type
#pragma once

#include <cstdint>
#include <string>

namespace lodgera::storage {

class TMdxTag {
public:
    explicit TMdxTag(char* entry) : p_(entry) {}
    virtual ~TMdxTag() = default;
    TMdxTag(const TMdxTag&) = delete;
    TMdxTag& operator=(const TMdxTag&) = delete;

    std::uint32_t HeaderPage() const;
    void SetHeaderPage(std::uint32_t page);
    std::string TagName() const;
    void SetTagName(const std::string& name);  // cut to MaxNameLength(), upper case
    std::uint8_t KeyFormat() const { return Byte(0); }
    void SetKeyFormat(std::uint8_t v) { SetByte(0, v); }
    void SetForwardTag1(std::uint8_t v) { SetByte(1, v); }
    void SetForwardTag2(std::uint8_t v) { SetByte(2, v); }
    void SetBackwardTag(std::uint8_t v) { SetByte(3, v); }
    void SetReserved(std::uint8_t v) { SetByte(4, v); }
    char KeyType() const { return static_cast<char>(Byte(5)); }
    void SetKeyType(char v) { SetByte(5, static_cast<std::uint8_t>(v)); }
    // Fills a new entry: page, name, key format, 0, 0, 0, 2, key type.
    void Init(std::uint32_t page, const std::string& name, std::uint8_t keyFormat, char keyType);

    virtual int MaxNameLength() const = 0;
    virtual int EntrySize() const = 0;  // bytes the layout uses (43 at level 7)

protected:
    virtual int NameOffset() const = 0;
    virtual int FormatOffset() const = 0;  // the key format byte; the five bytes after it follow

private:
    std::uint8_t Byte(int i) const { return static_cast<std::uint8_t>(p_[FormatOffset() + i]); }
    void SetByte(int i, std::uint8_t v) { p_[FormatOffset() + i] = static_cast<char>(v); }
    char* p_;
};

class TMdx4Tag final : public TMdxTag {
public:
    using TMdxTag::TMdxTag;
    int MaxNameLength() const override { return 10; }
    int EntrySize() const override { return 32; }

protected:
    int NameOffset() const override { return 4; }
    int FormatOffset() const override { return 15; }
};

class TMdx7Tag final : public TMdxTag {
public:
    using TMdxTag::TMdxTag;
    int MaxNameLength() const override { return 32; }
    int EntrySize() const override { return 43; }

protected:
    int NameOffset() const override { return 4; }
    int FormatOffset() const override { return 37; }
};

}  // namespace lodgera::storage
