// Arithmetic errors raised while an expression is evaluated (division by zero, overflow
// of an integer quotient, floating-point overflow). The only errors of evaluation.
#pragma once

#include <stdexcept>

namespace lodgera::expr {

class EMathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lodgera::expr
