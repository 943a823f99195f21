#include "expr/dbf_prssupp.h"

#include <memory>
#include <utility>

namespace lodgera::expr {

void TDynamicType::Allocate(std::size_t capacity) {
    const std::size_t size = (capacity + kStep - 1) / kStep * kStep;
    memory_ = std::make_unique_for_overwrite<char[]>(size == 0 ? kStep : size);
    capacity_ = size == 0 ? kStep : size;
    length_ = 0;
    memory_[0] = 0;
}

void TDynamicType::Grow(std::size_t needed) {
    // The next multiple of 32 above the needed size; the written part is kept, since a
    // concatenation appends its second operand after its first.
    const std::size_t size = (needed / kStep + 1) * kStep;
    auto memory = std::make_unique_for_overwrite<char[]>(size);
    if (memory_) std::memcpy(memory.get(), memory_.get(), length_ + 1);
    else memory[0] = 0;
    memory_ = std::move(memory);
    capacity_ = size;
}

}  // namespace lodgera::expr
