// Which spelling dictionaries serve the languages an author writes in: the interface's language
// and the system's, as language tags ("de", "pt-BR"), become the names the desktop's spelling
// library knows ("de_DE", "pt_BR"). Owns the table of default regions; which dictionaries are
// installed is the system's business (a missing one is skipped by the engine).
#pragma once

#include <string>
#include <vector>

namespace lumeric::host::spelling {

// The dictionary names for `language_tags`, in order, each once. A tag with a region keeps it;
// a bare language gets the region its dictionary is usually installed under; tags that are not
// languages are dropped.
std::vector<std::string> DictionariesFor(const std::vector<std::string>& language_tags);

}  // namespace lumeric::host::spelling
