// The type two numeric operands are brought to: float if either is a float, else large
// integer if either is one, else integer.
#pragma once

#include <cstdint>
#include <type_traits>

namespace lodgera::expr {

template <class A, class B>
using TWidened = std::conditional_t<
    std::is_same_v<A, double> || std::is_same_v<B, double>, double,
    std::conditional_t<std::is_same_v<A, std::int64_t> || std::is_same_v<B, std::int64_t>, std::int64_t,
                       std::int32_t>>;

}  // namespace lodgera::expr
