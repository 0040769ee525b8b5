#include "bench/support/Table.h"

#include <algorithm>
#include <cstdio>

#include "bench/support/Measure.h"

namespace {

size_t LabelWidth(const std::vector<std::pair<std::string, std::string>>& rows, size_t width) {
    for (const auto& row : rows) width = std::max(width, row.first.size());
    return width;
}

void PrintRows(const std::vector<std::pair<std::string, std::string>>& rows, size_t width) {
    for (const auto& [what, figure] : rows)
        std::printf("  %-*s  %s\n", static_cast<int>(width), what.c_str(), figure.c_str());
}

}  // namespace

void ReportTable::Ratio(const std::string& what, double a, double b) {
    m_ratios.push_back({what, b > 0 ? FormatNumber(a / b, 2) : std::string("n/a")});
}

void ReportTable::Print() const {
    const size_t width = LabelWidth(m_ratios, LabelWidth(m_rows, 0));
    std::printf("%s\n", m_title.c_str());
    PrintRows(m_rows, width);
    if (!m_ratios.empty()) {
        std::printf("Ratios (measured in this run)\n");
        PrintRows(m_ratios, width);
    }
    std::fflush(stdout);
}

std::string FormatNumber(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string FormatSeconds(double seconds) { return FormatNumber(seconds, 3) + " s"; }

std::string FormatMinAndMedian(const std::vector<double>& seconds) {
    return "min " + FormatSeconds(Minimum(seconds)) + ", median " + FormatSeconds(Median(seconds));
}

std::string FormatMiB(long kib) { return FormatNumber(kib / 1024.0, 1) + " MiB"; }

std::string FormatRatios(const std::vector<double>& ratios) {
    std::string text;
    for (const double r : ratios) text += (text.empty() ? "" : " ") + FormatNumber(r, 2);
    return text;
}
