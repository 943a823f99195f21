// The growable string buffer.
#include <gtest/gtest.h>

#include <string>

#include "expr/dbf_prssupp.h"

namespace lodgera::expr {
namespace {

// Checks the buffer that holds string results: Append adds text and keeps a zero byte behind it,
// capacity grows in steps of 32, and Rewind starts over in the same memory.
TEST(DynamicType, GrowsInStepsOf32AboveTheNeededSizeKeepingItsText) {
    TDynamicType buffer(32);
    EXPECT_EQ(buffer.Capacity(), 32u);
    buffer.Append(std::string(31, 'a').data(), 31);  // 31 bytes and the zero byte fit
    EXPECT_EQ(buffer.Capacity(), 32u);
    buffer.Append("b", 1);  // 33 needed
    EXPECT_EQ(buffer.Capacity(), 64u);
    EXPECT_EQ(std::string(buffer.Memory()), std::string(31, 'a') + "b");
    EXPECT_EQ(buffer.Memory()[32], '\0');

    TDynamicType other(32);
    other.Append(std::string(63, 'c').data(), 63);  // 64 needed: the next multiple above it
    EXPECT_EQ(other.Capacity(), 96u);
    EXPECT_EQ(other.Length(), 63u);
}

TEST(DynamicType, RewindWritesAtTheStartAgainWithoutShrinking) {
    TDynamicType buffer(32);
    buffer.Append(std::string(40, 'x').data(), 40);
    buffer.Rewind();
    buffer.Append("ab", 2);
    // 40 bytes and the zero byte had raised the capacity to 64, and it stays there.
    EXPECT_EQ(buffer.Capacity(), 64u);
    EXPECT_STREQ(buffer.Memory(), "ab");
    // A null pointer is accepted with length 0 and changes nothing.
    buffer.Append(nullptr, 0);
    EXPECT_STREQ(buffer.Memory(), "ab");
}

}  // namespace
}  // namespace lodgera::expr
