// CSV as dbftool writes and reads it (RFC 4180): cells separated by commas, rows ended by
// CRLF; a cell holding a comma, a quote, CR or LF is enclosed in quotes, its quotes doubled.
// The reader also takes rows ended by LF alone and skips a UTF-8 byte-order mark.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lodgera::tools {

// Collects cells into a buffer and writes it out a block at a time.
class TCsvWriter {
public:
    explicit TCsvWriter(std::FILE* out) : out_(out) {}
    TCsvWriter(const TCsvWriter&) = delete;
    TCsvWriter& operator=(const TCsvWriter&) = delete;
    ~TCsvWriter() { Flush(); }

    void Cell(std::string_view text);
    void EndRow();
    // Raises std::runtime_error when the output could not be written.
    void Flush();

private:
    std::FILE* out_;
    std::string buffer_;
    bool rowStarted_ = false;
};

// A malformed row: the message names the line and column.
class ECsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TCsvReader {
public:
    explicit TCsvReader(std::FILE* in) : in_(in) {}
    TCsvReader(const TCsvReader&) = delete;
    TCsvReader& operator=(const TCsvReader&) = delete;

    // The next row's cells; false at the end of the input (a last line break ends the last
    // row, it does not begin another). Raises ECsvError for a quote inside an unquoted
    // cell, text after a closing quote, or a quoted cell that never ends.
    bool ReadRow(std::vector<std::string>& cells);
    // The line on which the last row read begins (1 for the first).
    long RowLine() const { return rowLine_; }

private:
    int Next();   // the next byte, or EOF
    int Peek();

    std::FILE* in_;
    char block_[65536];
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    bool started_ = false;
    long line_ = 1;
    long rowLine_ = 0;
};

}  // namespace lodgera::tools
