// The printed report of a benchmark: a title, aligned rows of figures, and the ratios.
#pragma once

#include <string>
#include <utility>
#include <vector>

class ReportTable {
public:
    explicit ReportTable(std::string title) : m_title(std::move(title)) {}

    void Row(const std::string& what, const std::string& figure) { m_rows.push_back({what, figure}); }
    // "a / b" and its value; "n/a" when b is not above zero.
    void Ratio(const std::string& what, double a, double b);
    void Print() const;

private:
    std::string m_title;
    std::vector<std::pair<std::string, std::string>> m_rows;
    std::vector<std::pair<std::string, std::string>> m_ratios;
};

std::string FormatSeconds(double seconds);
// "min <s>, median <s>" of repeated timings.
std::string FormatMinAndMedian(const std::vector<double>& seconds);
std::string FormatMiB(long kib);
std::string FormatNumber(double value, int decimals);
// Ratios side by side, two decimals each.
std::string FormatRatios(const std::vector<double>& ratios);
