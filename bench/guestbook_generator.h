// A generated guest book for the benchmarks: the guest-book layout, by default in code
// page 852 (language byte 0x87), written once into a temporary folder and removed with
// the object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lodgera::bench {

class TBenchGuestBook {
public:
    // Records are written in blocks of 256, so the count is rounded up to a whole block.
    // Surnames (UTF-8) are drawn at random; with deletedOneIn > 0 about one record in
    // that many is marked deleted. The text is stored in the code page of languageByte.
    TBenchGuestBook(std::int64_t records, const std::vector<const char*>& surnames, int deletedOneIn,
                    std::uint8_t languageByte = 0x87);
    ~TBenchGuestBook();
    TBenchGuestBook(const TBenchGuestBook&) = delete;
    TBenchGuestBook& operator=(const TBenchGuestBook&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string dir_, path_;
};

}  // namespace lodgera::bench
