// The page's zoom: the steps View › Zoom In and Zoom Out move through, and the level kept in the
// user's data folder so that the next launch opens at it. Owns the steps and the file's form (the
// level as text); the window applies it.
#pragma once

#include <filesystem>

namespace lumeric::host {

// The step after `level` up (direction > 0) or down (direction < 0), staying at the ends.
double NextZoom(double level, int direction);

// The level kept in `file`; 1.0 when there is none or it is not one of the steps.
double ReadZoom(const std::filesystem::path& file);

// Keeps `level` in `file`; a level that cannot be kept is only lost for the next launch.
void KeepZoom(const std::filesystem::path& file, double level);

}  // namespace lumeric::host
