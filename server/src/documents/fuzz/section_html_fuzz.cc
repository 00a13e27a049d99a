// libFuzzer target for section HTML (section_html.h, html_tokenizer.h, xml_text.h). The oracle:
// reading never crashes, hangs or throws; every kept block has text (scene breaks aside) and no
// run is empty; and every run, once made XML text, is valid UTF-8 with no markup left in it, so
// the DOCX it goes into always opens. Also replayed over the stored corpus by CTest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/utf8.h"
#include "documents/section_html.h"
#include "documents/xml_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumeric::documents;
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  for (const Block& block : BlocksFromHtml(html)) {
    if (block.kind != BlockKind::kSceneBreak && block.runs.empty()) std::abort();
    for (const Run& run : block.runs) {
      if (run.text.empty()) std::abort();
      std::string xml;
      AppendXmlText(xml, run.text);
      if (!lumeric::IsValidUtf8(xml) || xml.find('<') != std::string::npos) std::abort();
    }
  }
  if (!lumeric::IsValidUtf8(XmlAllowedText(html))) std::abort();
  return 0;
}
