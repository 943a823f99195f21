/*
 * Places the text or line of a report object in its band, converting template units to
 * millimetres. AddText has Lines split the text, and Lines calls BreakWord for a word too wide for
 * a line of its own. The resulting line count then decides the height of the box and where the
 * first line starts. Widths and line heights come from the measurer, so the measure handle must be
 * one its Prepare returned.
 */
#include "printing/report/TextLayout.h"

#include <algorithm>

namespace lodgera::printing::report {

namespace {

// The length of the UTF-8 sequence that begins with this byte (1 for a stray byte).
std::size_t SequenceLength(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

void TTextLayout::BreakWord(std::string_view word, int measure, double width, std::vector<std::string>& lines,
                            std::string& line) const {
    // `line` is empty here; letters are added while they fit, at least one a line.
    std::size_t i = 0;
    while (i < word.size()) {
        const std::size_t n = std::min(SequenceLength(static_cast<unsigned char>(word[i])), word.size() - i);
        const std::string candidate = line + std::string(word.substr(i, n));
        // The first letter of a line is accepted even if it is wider than the width; without that
        // test the loop would push empty lines forever. After a push the same letter is tried
        // again, as i has not moved.
        if (!line.empty() && measurer_.TextWidth(measure, candidate) > width) {
            lines.push_back(std::move(line));
            line.clear();
            continue;
        }
        line = candidate;
        i += n;
    }
}

std::vector<std::string> TTextLayout::Lines(std::string_view text, int measure, double width, bool wrap,
                                            bool breakWords) const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The comparison includes the end, so an empty text yields one empty line and "a\n" yields "a"
    // and an empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        start = end + 1;
        // A paragraph that fits is kept as it stands, leading spaces included; the word loop below
        // drops them.
        if (!wrap || measurer_.TextWidth(measure, paragraph) <= width) {
            lines.emplace_back(paragraph);
            continue;
        }
        std::string line;
        std::size_t pos = 0;
        while (pos < paragraph.size()) {
            std::size_t next = paragraph.find(' ', pos);
            if (next == std::string_view::npos) next = paragraph.size();
            const std::string_view word = paragraph.substr(pos, next - pos);
            pos = next + 1;
            const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (measurer_.TextWidth(measure, candidate) <= width) {
                line = candidate;
                continue;
            }
            if (!line.empty()) lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before it is used
            // again.
            line.clear();
            // BreakWord leaves the tail in line, and the next word may join it. Where three
            // letters fit, "abcdefgh" pushes "abc" and "def" and leaves "gh". Without breakWords
            // the wide word overruns the width on its own line.
            if (breakWords && measurer_.TextWidth(measure, word) > width) BreakWord(word, measure, width, lines, line);
            else line = std::string(word);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

double TTextLayout::AddText(const TReportObject& obj, std::string_view text, std::uint16_t font, int measure,
                            std::vector<TPageItem>& out) {
    const double x = tmpl_.XToMm(obj.Left), top = tmpl_.YToMm(obj.Top);
    const double gapX = tmpl_.XToMm(tmpl_.GapX), gapY = tmpl_.YToMm(tmpl_.GapY);
    double width = tmpl_.XToMm(obj.Width), height = tmpl_.YToMm(obj.Height);
    // An empty text adds no items and keeps the height given in the template.
    if (text.empty()) return top + height;

    const bool autoSize = obj.Flags & tfAutoSize;
    // An auto-sized box takes its width from its lines, so there is no width to wrap at.
    const bool wrap = (obj.Flags & tfWordWrap) && !autoSize;
    const std::vector<std::string> lines =
        Lines(text, measure, width - 2 * gapX, wrap, (obj.Flags & tfWordBreak) != 0);
    const double lineHeight = measurer_.LineHeight(measure);
    const double textHeight = static_cast<double>(lines.size()) * lineHeight;
    if (autoSize) {
        // The box fits its widest line.
        double widest = 0;
        for (const std::string& line : lines) widest = std::max(widest, measurer_.TextWidth(measure, line));
        width = widest + 2 * gapX;
    }
    // Stretching only enlarges: three lines of 4 mm with a gap of 0.5 mm raise a height of 5 mm to
    // 13. All three vertical alignments then start at the same y.
    if ((obj.Flags & tfStretch) && textHeight + 2 * gapY > height) height = textHeight + 2 * gapY;

    double y = top + gapY;
    if (obj.Align & platform::taVCenter) y = top + (height - textHeight) / 2;
    else if (obj.Align & platform::taBottom) y = top + height - gapY - textHeight;
    // Text that neither wraps nor sizes the box is cut at its edges.
    const unsigned clip = (obj.Flags & (tfWordWrap | tfAutoSize)) ? 0u : platform::taClip;
    // The vertical alignment is already contained in y, so only the horizontal bits go to the
    // item.
    const unsigned horizontal = obj.Align & (platform::taRight | platform::taHCenter);
    for (const std::string& line : lines) {
        TPageItem item;
        item.Kind = TPageItem::TKind::Text;
        item.Font = font;
        item.Align = static_cast<std::uint16_t>(horizontal | clip);
        item.X = static_cast<float>(x + gapX);
        item.Y = static_cast<float>(y);
        item.W = static_cast<float>(width - 2 * gapX);
        item.H = static_cast<float>(lineHeight);
        item.Text = line;
        // A blank line makes no item, but y still advances, which keeps the lines below it in
        // place.
        if (!item.Text.empty()) out.push_back(std::move(item));
        y += lineHeight;
    }
    return top + height;
}

void TTextLayout::AddLine(const TReportObject& obj, std::vector<TPageItem>& out) const {
    TPageItem item;
    item.Kind = TPageItem::TKind::Line;
    item.X = static_cast<float>(tmpl_.XToMm(obj.Left));
    item.Y = static_cast<float>(tmpl_.YToMm(obj.Top));
    item.W = static_cast<float>(tmpl_.XToMm(obj.Width));
    item.H = static_cast<float>(tmpl_.YToMm(obj.Height));
    // The pen width follows the horizontal scale, whichever way the line runs.
    item.PenWidth = static_cast<float>(tmpl_.XToMm(obj.PenWidth));
    out.push_back(item);
}

}  // namespace lodgera::printing::report
