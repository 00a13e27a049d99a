/*
 * NextZoom walks a fixed ascending ladder of zoom levels, ReadZoom snaps a stored number back onto
 * that ladder, and KeepZoom writes the level as text.
 */
#include "app/zoom.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace lumeric::host {

namespace {

constexpr double kSteps[] = {0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

// Levels read back from text may differ slightly from the table, so levels within 0.001 count as
// equal; 0.6700001 matches 0.67.
bool SameLevel(double a, double b) { return std::fabs(a - b) < 0.001; }

}  // namespace

// Any direction not above zero moves down. Up from 1.05 gives 1.1, up from 3.0 finds nothing and
// stays at 3.0, and down from 0.2 returns 0.5.
double NextZoom(double level, int direction) {
  if (direction > 0) {
    for (const double step : kSteps) {
      if (step > level && !SameLevel(step, level)) return step;
    }
    return kSteps[std::size(kSteps) - 1];
  }
  for (auto step = std::rbegin(kSteps); step != std::rend(kSteps); ++step) {
    if (*step < level && !SameLevel(*step, level)) return *step;
  }
  return kSteps[0];
}

double ReadZoom(const std::filesystem::path& file) {
  std::ifstream in(file);
  double level = 0;
  // Reading 1.2 snaps to no step and gives 1.0, as does a missing or unparsable file.
  if (!(in >> level)) return 1.0;
  for (const double step : kSteps) {
    if (SameLevel(step, level)) return step;
  }
  return 1.0;
}

void KeepZoom(const std::filesystem::path& file, double level) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::ofstream(file, std::ios::trunc) << level << "\n";
}

}  // namespace lumeric::host
