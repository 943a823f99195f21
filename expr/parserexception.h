// The error of the expression compiler: every compile error carries its message text.
#pragma once

#include <stdexcept>

namespace lodgera::expr {

class EParserException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lodgera::expr
