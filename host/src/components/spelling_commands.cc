/*
 * Registers the command that sets the spell checker's languages. It checks that the call's
 * `languages` argument is a list of strings and maps those tags to dictionary names through
 * spelling::DictionariesFor. It then hands the names to the `set_languages` callback and answers
 * the page with the same names, in the same order.
 */
#include <utility>

#include "components/components.h"
#include "spelling/spelling_languages.h"

namespace lumeric::host::components {

void RegisterSpellingCommands(bridge::CommandRouter& router,
                              std::function<void(const std::vector<std::string>&)> set_languages) {
  router.Register("plugin:spelling|set_languages",
                  [set_languages = std::move(set_languages)](const bridge::CommandCall& call,
                                                             bridge::CommandReply reply) {
                    // A missing argument and a non-list both reject the call. A single non-string
                    // element also rejects the whole call, before `set_languages` is reached, so a
                    // partial list is never applied.
                    const boost::json::value* languages = call.args.if_contains("languages");
                    if (languages == nullptr || !languages->is_array()) {
                      return reply.Reject("languages must be a list of language tags");
                    }
                    std::vector<std::string> tags;
                    for (const boost::json::value& tag : languages->as_array()) {
                      if (!tag.is_string())
                        return reply.Reject("languages must be a list of language tags");
                      tags.emplace_back(tag.as_string());
                    }
                    const std::vector<std::string> dictionaries = spelling::DictionariesFor(tags);
                    set_languages(dictionaries);
                    boost::json::array answer;
                    for (const std::string& name : dictionaries) answer.emplace_back(name);
                    reply.Resolve(std::move(answer));
                  });
}

}  // namespace lumeric::host::components
