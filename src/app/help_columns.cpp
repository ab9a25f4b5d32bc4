// Filling and breaking help lines at blanks to a width.
#include "app/help_columns.h"

#include <sstream>
#include <vector>

namespace codon {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::size_t leadingBlanks(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? line.size() : first;
}

// Where an indented line's second column begins (after a gap of two or more blanks), or none.
std::size_t secondColumn(const std::string& line) {
    const std::size_t indent = leadingBlanks(line);
    const std::size_t gap = line.find("  ", indent);
    if (gap == std::string::npos) return 0;
    const std::size_t next = line.find_first_not_of(' ', gap);
    return next == std::string::npos ? 0 : next;
}

void trimEnd(std::string& line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
}

// The words of text after head, laid out greedily: the first line begins with head, each further
// one with indent blanks. Blanks are kept as written inside a line (a double blank stays double).
std::string fill(const std::string& head, const std::string& text, std::size_t indent, std::size_t width) {
    std::string out;
    std::string line = head;
    bool lineHasWords = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        if (!lineHasWords) {
            if (word.empty()) continue;
            line += word;
            lineHasWords = true;
            continue;
        }
        if (!word.empty() && line.size() + 1 + word.size() > width) {
            trimEnd(line);
            out += line + '\n';
            line.assign(indent, ' ');
            line += word;
            continue;
        }
        line += ' ';
        line += word;
    }
    trimEnd(line);
    return out + line + '\n';
}

}  // namespace

std::string fitToColumns(const std::string& text, std::size_t width) {
    const std::vector<std::string> lines = splitLines(text);
    std::string out;
    for (std::size_t i = 0; i < lines.size();) {
        const std::string& line = lines[i];
        if (line.empty()) {
            out += '\n';
            ++i;
            continue;
        }
        if (leadingBlanks(line) > 0) {
            // An entry of a table: its first line and the lines under its second column.
            const std::size_t column = secondColumn(line);
            std::size_t end = i + 1;
            bool tooWide = line.size() > width;
            std::string joined = column > 0 ? line.substr(column) : line.substr(leadingBlanks(line));
            while (column > 0 && end < lines.size() && !lines[end].empty() &&
                   leadingBlanks(lines[end]) == column) {
                tooWide = tooWide || lines[end].size() > width;
                joined += " " + lines[end].substr(column);
                ++end;
            }
            if (!tooWide) {
                for (std::size_t j = i; j < end; ++j) out += lines[j] + '\n';
            } else {
                const std::size_t indent = column > 0 ? column : leadingBlanks(line);
                out += fill(line.substr(0, indent), joined, indent, width);
            }
            i = end;
            continue;
        }
        // A paragraph: unindented lines up to a blank or an indented one.
        std::size_t end = i;
        bool tooWide = false;
        std::string joined;
        while (end < lines.size() && !lines[end].empty() && leadingBlanks(lines[end]) == 0) {
            tooWide = tooWide || lines[end].size() > width;
            joined += (joined.empty() ? "" : " ") + lines[end];
            ++end;
        }
        if (tooWide) {
            out += fill({}, joined, 0, width);
        } else {
            for (std::size_t j = i; j < end; ++j) out += lines[j] + '\n';
        }
        i = end;
    }
    // A text that did not end its last line keeps it open.
    if (!text.empty() && text.back() != '\n' && !out.empty()) out.pop_back();
    return out;
}

}  // namespace codon
