/*
 * Turns a PDF into words with page numbers and boxes, so that tests can check what was printed and
 * where. ReadPdf has pdftotext write an HTML file beside the PDF, scans it with one regular
 * expression and deletes it. PageText then joins one page's words for text searches.
 */
#include "pdf_words.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

namespace lodgera::printing::test {

namespace {

// "&amp;" must come last: "&amp;lt;" stands for the text "&lt;" and would become "<" if the
// ampersand were replaced first.
std::string Unescape(std::string s) {
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + 1)) s.replace(p, std::strlen(from), to);
    return s;
}

}  // namespace

std::string TPdfText::PageText(int page) const {
    std::string text;
    for (const TPdfWord& w : Words)
        if (w.Page == page) text += (text.empty() ? "" : " ") + w.Text;
    return text;
}

TPdfText ReadPdf(const std::string& path) {
    const std::string out = path + ".bbox.html";
    const std::string command = "pdftotext -bbox '" + path + "' '" + out + "'";
    TPdfText result;
    // On failure the result has 0 pages, which callers can test.
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "pdftotext failed on " << path;
        return result;
    }
    std::ifstream in(out);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string html = buffer.str();
    static const std::regex token(
        R"re(<page width="([-0-9.]+)" height="([-0-9.]+)">|<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), token); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m.str(0).rfind("<page", 0) == 0) {
            // Counted before the page's words are met, so they get a number starting from 1.
            ++result.Pages;
            result.PageSizes.emplace_back(std::stod(m.str(1)), std::stod(m.str(2)));
            continue;
        }
        result.Words.push_back({result.Pages, std::stod(m.str(3)), std::stod(m.str(4)), std::stod(m.str(5)),
                                std::stod(m.str(6)), Unescape(m.str(7))});
    }
    std::remove(out.c_str());
    return result;
}

}  // namespace lodgera::printing::test
