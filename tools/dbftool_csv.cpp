// TCsvWriter and TCsvReader.
#include "tools/dbftool_csv.h"

#include <cerrno>
#include <cstring>

namespace lodgera::tools {

namespace {

// Writes rows through a memory buffer that goes out once it reaches this size at the end of a row,
// and reads them back byte by byte from a fixed block. ReadRow takes its input through Peek and
// Next, which refill the block, and keeps the line count that error messages and RowLine use.
constexpr std::size_t FlushAt = 1 << 16;

std::string Where(long line, std::size_t column) {
    return "CSV line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

void TCsvWriter::Cell(std::string_view text) {
    // The comma goes before each cell but the first, so a row never ends in a stray one.
    if (rowStarted_) buffer_ += ',';
    rowStarted_ = true;
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        buffer_ += text;
        return;
    }
    buffer_ += '"';
    for (const char c : text) {
        // For example, a "b" is written as "a ""b""".
        if (c == '"') buffer_ += '"';
        buffer_ += c;
    }
    buffer_ += '"';
}

void TCsvWriter::EndRow() {
    buffer_ += "\r\n";
    rowStarted_ = false;
    if (buffer_.size() >= FlushAt) Flush();
}

void TCsvWriter::Flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
        // Dropped before the throw, so a later Flush does not write the same bytes again.
        buffer_.clear();
        throw std::runtime_error(std::string("Cannot write the output: ") + std::strerror(errno));
    }
    buffer_.clear();
    if (std::fflush(out_) != 0) throw std::runtime_error(std::string("Cannot write the output: ") + std::strerror(errno));
}

int TCsvReader::Peek() {
    if (pos_ == end_) {
        if (eof_) return EOF;
        end_ = std::fread(block_, 1, sizeof block_, in_);
        pos_ = 0;
        if (end_ == 0) {
            eof_ = true;
            if (std::ferror(in_)) throw ECsvError("Cannot read the CSV input.");
            return EOF;
        }
    }
    // The cast keeps byte 0xFF apart from EOF, which is negative.
    return static_cast<unsigned char>(block_[pos_]);
}

int TCsvReader::Next() {
    const int c = Peek();
    if (c != EOF) ++pos_;
    return c;
}

bool TCsvReader::ReadRow(std::vector<std::string>& cells) {
    if (!started_) {
        started_ = true;
        // A UTF-8 byte-order mark is not part of the first cell.
        static const char Bom[] = "\xEF\xBB\xBF";
        // Peek has filled the block by the time end_ - pos_ is evaluated.
        if (Peek() == 0xEF && end_ - pos_ >= 3 && std::memcmp(block_ + pos_, Bom, 3) == 0) pos_ += 3;
    }
    cells.clear();
    if (Peek() == EOF) return false;
    rowLine_ = line_;
    std::string cell;
    for (;;) {
        // One cell, then the comma or line break after it.
        const std::size_t column = cells.size() + 1;
        cell.clear();
        int c = Next();
        if (c == '"') {
            // An unclosed quote may swallow the rest of the input, so the error names the line
            // where it opened.
            const long opened = line_;
            for (;;) {
                c = Next();
                if (c == EOF) throw ECsvError(Where(opened, column) + ": the quoted cell never ends.");
                if (c == '"') {
                    // A quote followed by another stands for one quote: "a""b" gives a"b. A single
                    // one closes the cell.
                    if (Peek() != '"') break;
                    Next();
                } else if (c == '\n') {
                    // Line feeds inside quotes count too, so RowLine gives the line in the file
                    // and not the row number.
                    ++line_;
                }
                cell += static_cast<char>(c);
            }
            c = Next();
            if (c != ',' && c != '\r' && c != '\n' && c != EOF)
                throw ECsvError(Where(line_, column) + ": text after the closing quote.");
        } else {
            while (c != ',' && c != '\r' && c != '\n' && c != EOF) {
                if (c == '"') throw ECsvError(Where(line_, column) + ": a quote inside an unquoted cell.");
                cell += static_cast<char>(c);
                c = Next();
            }
        }
        cells.push_back(std::move(cell));
        if (c == ',') continue;
        // CRLF counts as one line break; a CR alone also ends the row.
        if (c == '\r' && Peek() == '\n') Next();
        if (c != EOF) ++line_;
        return true;
    }
}

}  // namespace lodgera::tools
