// Deep links: a program started with a single argument that is a URL of one of its schemes
// (`lumeric:`) holds that link as its current one and announces it to the page. Owns the
// argument rule; the event's delivery is the bridge's, the scheme's registration the desktop
// entry's (packaging/).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumeric::host::deep_link {

// The link when `arguments` (without the program's name) is exactly one URL whose scheme is one
// of `schemes` (compared without regard to case); none otherwise.
std::optional<std::string> LinkFromArguments(const std::vector<std::string>& arguments,
                                             const std::vector<std::string>& schemes);

// The event that carries new links to the page; its payload is a list of URL strings.
inline constexpr char kNewUrlEvent[] = "deep-link://new-url";

}  // namespace lumeric::host::deep_link
