// Support for the expression compiler: the growable string buffer that every string
// value is written into, and the token list.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace lodgera::expr {

class TExprWord;

// A growable string buffer. Writing appends at the write position and always leaves a
// zero byte after the string; capacity grows in steps of 32 bytes and never shrinks, so
// once a buffer has seen its longest value, writing into it allocates nothing.
class TDynamicType {
public:
    static constexpr std::size_t kStep = 32;

    TDynamicType() = default;
    explicit TDynamicType(std::size_t capacity) { Allocate(capacity); }
    TDynamicType(const TDynamicType&) = delete;
    TDynamicType& operator=(const TDynamicType&) = delete;

    // Gives the buffer at least `capacity` bytes (rounded up to a 32-byte step), empty.
    void Allocate(std::size_t capacity = kStep);

    char* Memory() const { return memory_.get(); }
    std::size_t Capacity() const { return capacity_; }
    std::size_t Length() const { return length_; }  // bytes before the write position

    void Rewind() { length_ = 0; }
    // Makes room for `count` more bytes and the zero byte after them.
    void AssureSpace(std::size_t count) {
        if (length_ + count + 1 > capacity_) Grow(length_ + count + 1);
    }
    // REQUIRES: AssureSpace(count) since the last write.
    char* WritePosition() const { return memory_.get() + length_; }
    void Commit(std::size_t count) {
        length_ += count;
        memory_[length_] = 0;
    }
    void Append(const char* text, std::size_t count) {
        AssureSpace(count);
        if (count) std::memcpy(memory_.get() + length_, text, count);
        Commit(count);
    }

private:
    void Grow(std::size_t needed);

    std::unique_ptr<char[]> memory_;
    std::size_t capacity_ = 0;
    std::size_t length_ = 0;
};

// One token of an expression text: the text as written and the word it stands for.
struct TExprToken {
    std::string Text;
    std::shared_ptr<TExprWord> Word;
};

// The token list of one expression text, in text order.
class TExprCollection {
public:
    void Add(std::string text, std::shared_ptr<TExprWord> word) {
        tokens_.push_back(TExprToken{std::move(text), std::move(word)});
    }
    int Count() const { return static_cast<int>(tokens_.size()); }
    const TExprToken& operator[](int index) const { return tokens_[static_cast<std::size_t>(index)]; }

private:
    std::vector<TExprToken> tokens_;
};

}  // namespace lodgera::expr
