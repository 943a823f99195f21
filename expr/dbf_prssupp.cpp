#include "expr/dbf_prssupp.h"

namespace lodgera::expr {

void TDynamicType::Allocate(std::size_t capacity) {
    const std::size_t size = (capacity + kStep - 1) / kStep * kStep;
    char* memory = new char[size == 0 ? kStep : size];
    delete[] FMemory;
    FMemory = memory;
    FCapacity = size == 0 ? kStep : size;
    FLength = 0;
    FMemory[0] = 0;
}

void TDynamicType::Grow(std::size_t needed) {
    // The next multiple of 32 above the needed size; the written part is kept, since a
    // concatenation appends its second operand after its first.
    const std::size_t size = (needed / kStep + 1) * kStep;
    char* memory = new char[size];
    if (FMemory) std::memcpy(memory, FMemory, FLength + 1);
    else memory[0] = 0;
    delete[] FMemory;
    FMemory = memory;
    FCapacity = size;
}

}  // namespace lodgera::expr
