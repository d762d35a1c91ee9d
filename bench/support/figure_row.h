// One row of the table `make bench` prints. Every benchmark prints its own
// figures as it likes and, for each figure a reader feels, one such row:
// scripts/bench-table collects the rows of all of them into one table.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

// "FIGURE<TAB>figure<TAB>vellum<TAB>anchor<TAB>ratio<TAB>goal<TAB>met"; a
// ratio below zero is printed as "-" (a figure with no anchor to divide by).
inline void figure_row(const std::string& figure, const std::string& vellum, const std::string& anchor,
                       double ratio, const std::string& goal, bool met) {
  char ratio_text[32] = "-";
  if (ratio >= 0) std::snprintf(ratio_text, sizeof ratio_text, "%.2fx", ratio);
  std::printf("FIGURE\t%s\t%s\t%s\t%s\t%s\t%s\n", figure.c_str(), vellum.c_str(), anchor.c_str(), ratio_text,
              goal.c_str(), met ? "yes" : "no");
}

// printf into a std::string, for the row's cells.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, args...);
  return text;
}

}  // namespace bench
