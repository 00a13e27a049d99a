/*
 * Builds a .docx package in memory from a Document. WriteDocx first runs BodyWriter over the whole
 * document to produce word/document.xml. While doing so the writer records one numbering instance
 * per list it meets, and Numbering turns that record into word/numbering.xml, so the body must be
 * written before the numbering part. The remaining parts are fixed text or small functions of the
 * title page: content types, relationships, core properties, styles and a footer with a
 * page-number field. Style ids, relationship ids and part paths are plain strings that must match
 * across parts, because the body refers to them by name.
 */
#include "documents/docx_writer.h"

#include <algorithm>
#include <map>
#include <utility>

#include "documents/xml_text.h"
#include "documents/zip_archive.h"

namespace lumeric::documents {

namespace {

constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// The cover picture's relationship id. DocumentRelationships, CoverParagraph and the media part
// that WriteDocx adds must all use this id, and only when a cover exists.
constexpr std::string_view kCoverRelationship = "rIdCover";
// Word's list indent step and the text block's width (a 6 × 9 inch page, 0.75 inch margins),
// in twentieths of a point and in EMU.
constexpr int kListIndentTwips = 720;
// Worked example: a 1200 × 1800 pixel cover is 11,430,000 × 17,145,000 EMU. The width allows a
// scale of 0.36 and the height allows 0.32, so CoverParagraph takes 0.32 and writes 3,657,600 ×
// 5,486,400.
constexpr int64_t kEmuPerPixel = 9525;
constexpr int64_t kCoverMaxWidthEmu = 4'114'800;   // 4.5 in
constexpr int64_t kCoverMaxHeightEmu = 5'486'400;  // 6 in

// The png default is what lets the optional word/media/cover.png part be typed; every other part
// is either covered by a default or named in an override.
constexpr std::string_view kContentTypes =
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Default Extension="png" ContentType="image/png"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(<Override PartName="/word/numbering.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"/>)"
    R"(<Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>)"
    R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
    R"(</Types>)";

// Package-level relationships that point the reader at the main document and the core properties;
// their targets must match the paths WriteDocx adds.
constexpr std::string_view kPackageRelationships =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
    R"(</Relationships>)";

// The single footer: a centred PAGE field whose cached result is "1", which readers replace with
// the real page number when they lay out the document.
constexpr std::string_view kFooter =
    R"(<w:ftr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:p><w:pPr><w:pStyle w:val="Footer"/><w:jc w:val="center"/></w:pPr>)"
    R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> PAGE </w:instrText></w:r>)"
    R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>)"
    R"(</w:p></w:ftr>)";

// Paragraph styles: id, display name, the style it is based on, paragraph and run properties.
struct ParagraphStyle {
  std::string_view id;
  std::string_view name;
  std::string_view based_on;
  std::string_view paragraph;
  std::string_view run;
};

// Order matters only for readability; each entry becomes one w:style element. FirstParagraph
// inherits BodyText's justification and cancels its first-line indent. Every id here is a value
// that BodyWriter writes into w:pStyle, and the test checks that each used id is defined.
constexpr ParagraphStyle kParagraphStyles[] = {
    {"Normal", "Normal", "", R"(<w:spacing w:after="0" w:line="312" w:lineRule="auto"/>)", ""},
    {"Title", "Title", "Normal",
     R"(<w:spacing w:before="2400" w:after="480"/><w:jc w:val="center"/><w:outlineLvl w:val="0"/>)",
     R"(<w:b/><w:sz w:val="56"/>)"},
    {"Subtitle", "Subtitle", "Normal", R"(<w:spacing w:after="480"/><w:jc w:val="center"/>)",
     R"(<w:i/><w:sz w:val="32"/>)"},
    {"Author", "Author", "Normal", R"(<w:spacing w:before="960"/><w:jc w:val="center"/>)",
     R"(<w:sz w:val="32"/>)"},
    {"Cover", "Cover", "Normal", R"(<w:spacing w:after="480"/><w:jc w:val="center"/>)", ""},
    {"PartTitle", "Part Title", "Normal",
     R"(<w:keepNext/><w:pageBreakBefore/><w:spacing w:before="3600" w:after="720"/><w:jc w:val="center"/><w:outlineLvl w:val="0"/>)",
     R"(<w:smallCaps/><w:sz w:val="44"/>)"},
    {"Heading1", "heading 1", "Normal",
     R"(<w:keepNext/><w:spacing w:before="1440" w:after="600"/><w:jc w:val="center"/><w:outlineLvl w:val="0"/>)",
     R"(<w:b/><w:sz w:val="36"/>)"},
    {"Heading2", "heading 2", "Normal",
     R"(<w:keepNext/><w:spacing w:before="480" w:after="240"/><w:outlineLvl w:val="1"/>)",
     R"(<w:b/><w:sz w:val="28"/>)"},
    {"Heading3", "heading 3", "Normal",
     R"(<w:keepNext/><w:spacing w:before="360" w:after="120"/><w:outlineLvl w:val="2"/>)",
     R"(<w:b/><w:i/><w:sz w:val="24"/>)"},
    {"BodyText", "Body Text", "Normal", R"(<w:ind w:firstLine="360"/><w:jc w:val="both"/>)", ""},
    {"FirstParagraph", "First Paragraph", "BodyText", R"(<w:ind w:firstLine="0"/>)", ""},
    {"BlockQuote", "Block Text", "Normal",
     R"(<w:spacing w:before="120" w:after="120"/><w:ind w:left="720" w:right="720"/><w:jc w:val="both"/>)",
     R"(<w:i/>)"},
    {"ListParagraph", "List Paragraph", "Normal",
     R"(<w:spacing w:after="60"/><w:contextualSpacing/>)", ""},
    {"SceneBreak", "Scene Break", "Normal",
     R"(<w:spacing w:before="240" w:after="240"/><w:jc w:val="center"/>)", ""},
    {"Footer", "footer", "Normal", R"(<w:jc w:val="center"/>)", R"(<w:sz w:val="18"/>)"},
};

// Builds word/styles.xml: document defaults for font, size and language, then one paragraph style
// per kParagraphStyles entry.
std::string Styles() {
  std::string xml(kXmlDeclaration);
  xml += "<w:styles xmlns:w=\"" + std::string(kMainNamespace) + "\">";
  xml +=
      R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Georgia" w:hAnsi="Georgia" w:eastAsia="Georgia" w:cs="Times New Roman"/>)"
      R"(<w:sz w:val="24"/><w:szCs w:val="24"/><w:lang w:val="en-US"/></w:rPr></w:rPrDefault>)"
      R"(<w:pPrDefault><w:pPr/></w:pPrDefault></w:docDefaults>)";
  for (const ParagraphStyle& style : kParagraphStyles) {
    xml += "<w:style w:type=\"paragraph\"";
    // Marks Normal as the default paragraph style, so paragraphs and styles with no basedOn fall
    // back to it.
    if (style.id == "Normal") xml += " w:default=\"1\"";
    xml += " w:styleId=\"" + std::string(style.id) + "\"><w:name w:val=\"" +
           std::string(style.name) + "\"/>";
    if (!style.based_on.empty()) {
      xml += "<w:basedOn w:val=\"" + std::string(style.based_on) + "\"/>";
    }
    xml += "<w:qFormat/><w:pPr>" + std::string(style.paragraph) + "</w:pPr>";
    if (!style.run.empty()) xml += "<w:rPr>" + std::string(style.run) + "</w:rPr>";
    xml += "</w:style>";
  }
  xml += "</w:styles>";
  return xml;
}

// Builds word/numbering.xml from the per-instance flags that BodyWriter collected. Abstract list 0
// is bullets and abstract list 1 is numbered; both define all nine levels.
std::string Numbering(const std::vector<bool>& numbered_lists) {
  std::string xml(kXmlDeclaration);
  xml += "<w:numbering xmlns:w=\"" + std::string(kMainNamespace) + "\">";
  for (int abstract = 0; abstract < 2; ++abstract) {
    const bool numbered = abstract == 1;
    xml += "<w:abstractNum w:abstractNumId=\"" + std::to_string(abstract) +
           "\"><w:multiLevelType w:val=\"hybridMultilevel\"/>";
    for (int level = 0; level < 9; ++level) {
      // Numbered levels cycle their format by level % 3. For example, ilvl 4 gets lowerLetter with
      // marker "%5.", and its left indent is 720 × 5 = 3600 twips.
      const std::string marker = numbered ? "%" + std::to_string(level + 1) + "." : "\u2022";
      xml += "<w:lvl w:ilvl=\"" + std::to_string(level) +
             "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" +
             (numbered ? std::string(level % 3 == 1   ? "lowerLetter"
                                     : level % 3 == 2 ? "lowerRoman"
                                                      : "decimal")
                       : std::string("bullet")) +
             "\"/><w:lvlText w:val=\"" + marker +
             "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" +
             std::to_string(kListIndentTwips * (level + 1)) +
             "\" w:hanging=\"360\"/></w:pPr></w:lvl>";
    }
    xml += "</w:abstractNum>";
  }
  // Instances of one abstract list would share their count; every level restarts per list.
  for (size_t i = 0; i < numbered_lists.size(); ++i) {
    // numId i + 1 corresponds to numbered_lists[i]; this is the same 1-based numbering that
    // BodyWriter::NumberingId hands out.
    xml += "<w:num w:numId=\"" + std::to_string(i + 1) + "\"><w:abstractNumId w:val=\"" +
           (numbered_lists[i] ? "1" : "0") + "\"/>";
    for (int level = 0; level < 9; ++level) {
      xml += "<w:lvlOverride w:ilvl=\"" + std::to_string(level) +
             "\"><w:startOverride w:val=\"1\"/></w:lvlOverride>";
    }
    xml += "</w:num>";
  }
  xml += "</w:numbering>";
  return xml;
}

// Title and author are passed through AppendXmlText, so a title such as "The <Long> Road" stays
// text rather than becoming markup.
std::string CoreProperties(const TitlePage& title_page) {
  std::string xml(kXmlDeclaration);
  xml +=
      R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/">)";
  xml += "<dc:title>";
  AppendXmlText(xml, title_page.title);
  xml += "</dc:title><dc:creator>";
  AppendXmlText(xml, title_page.author);
  xml += "</dc:creator></cp:coreProperties>";
  return xml;
}

// rIdFooter is referenced from the body's sectPr, and kCoverRelationship from the cover drawing.
// The image relationship is only written when a cover exists, so the package never points at a
// missing part.
std::string DocumentRelationships(bool has_cover) {
  std::string xml(kXmlDeclaration);
  xml +=
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rIdStyles" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
      R"(<Relationship Id="rIdNumbering" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering" Target="numbering.xml"/>)"
      R"(<Relationship Id="rIdFooter" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml"/>)";
  if (has_cover) {
    xml +=
        "<Relationship Id=\"" + std::string(kCoverRelationship) +
        R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/cover.png"/>)";
  }
  xml += "</Relationships>";
  return xml;
}

// Writes word/document.xml; list numbering instances are handed out as lists appear.
class BodyWriter {
 public:
  // Resets xml_ and walks the document in tree order: title page, then each part's title and
  // chapters, then the chapters outside any part. The numbering instances accumulate in
  // numbered_lists_ during this walk.
  std::string Write(const Document& document) {
    xml_ = std::string(kXmlDeclaration);
    xml_ += "<w:document xmlns:w=\"" + std::string(kMainNamespace) +
            R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
            R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
            R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
            R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><w:body>)";
    TitlePageParagraphs(document.title_page);
    for (const Part& part : document.parts) {
      Plain("PartTitle", part.title);
      for (const Chapter& chapter : part.chapters) ChapterParagraphs(chapter);
    }
    for (const Chapter& chapter : document.chapters_after_parts) ChapterParagraphs(chapter);
    // One section for the whole book. The page is 8640 × 12960 twips (6 × 9 in) with 1080-twip
    // margins. titlePg gives the first page its own footer slot, and since no first-page footer is
    // referenced, the title page shows no number.
    xml_ +=
        R"(<w:sectPr><w:footerReference w:type="default" r:id="rIdFooter"/><w:pgSz w:w="8640" w:h="12960"/>)"
        R"(<w:pgMar w:top="1080" w:right="1080" w:bottom="1080" w:left="1080" w:header="540" w:footer="540" w:gutter="0"/>)"
        R"(<w:titlePg/></w:sectPr></w:body></w:document>)";
    // Moving out leaves xml_ unusable until the next Write, which reassigns it first.
    return std::move(xml_);
  }

  // Only meaningful after Write, because it is filled while the body is written.
  const std::vector<bool>& numbered_lists() const { return numbered_lists_; }

 private:
  // The cover comes first, then the title; subtitle and author paragraphs are left out when they
  // are empty, while the title paragraph is always written.
  void TitlePageParagraphs(const TitlePage& title_page) {
    if (title_page.cover) CoverParagraph(*title_page.cover);
    Plain("Title", title_page.title);
    if (!title_page.subtitle.empty()) Plain("Subtitle", title_page.subtitle);
    if (!title_page.author.empty()) Plain("Author", title_page.author);
  }

  void CoverParagraph(const Image& cover) {
    int64_t width = static_cast<int64_t>(cover.width) * kEmuPerPixel;
    int64_t height = static_cast<int64_t>(cover.height) * kEmuPerPixel;
    // The scale is capped at 1.0, so small covers keep their size; larger ones shrink by the
    // tighter of the two limits, which keeps the aspect ratio.
    const double scale = std::min({1.0, static_cast<double>(kCoverMaxWidthEmu) / width,
                                   static_cast<double>(kCoverMaxHeightEmu) / height});
    width = static_cast<int64_t>(width * scale);
    height = static_cast<int64_t>(height * scale);
    const std::string extent =
        "cx=\"" + std::to_string(width) + "\" cy=\"" + std::to_string(height) + "\"";
    xml_ +=
        R"(<w:p><w:pPr><w:pStyle w:val="Cover"/></w:pPr><w:r><w:drawing>)"
        R"(<wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent )" +
        extent +
        R"(/><wp:docPr id="1" name="Cover"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
        R"(<pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="cover.png"/><pic:cNvPicPr/></pic:nvPicPr>)"
        R"(<pic:blipFill><a:blip r:embed=")" +
        std::string(kCoverRelationship) +
        R"("/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext )" +
        extent +
        R"(/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>)"
        R"(</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)";
  }

  // Every chapter opens on a new page with an explicit pageBreakBefore. Part titles get theirs
  // from the PartTitle style instead.
  void ChapterParagraphs(const Chapter& chapter) {
    xml_ += R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/><w:pageBreakBefore/></w:pPr>)";
    TextRun(chapter.title, {}, false);
    xml_ += "</w:p>";
    for (const Section& section : chapter.sections) {
      if (!section.title.empty()) Plain("Heading2", section.title);
      // Each section starts fresh: its first body paragraph gets the unindented FirstParagraph
      // style, and its list numbers map to new numbering instances.
      after_break_ = true;
      section_lists_.clear();
      for (const Block& block : section.blocks) BlockParagraph(block);
    }
  }

  void Plain(std::string_view style, const std::string& text) {
    xml_ += "<w:p><w:pPr><w:pStyle w:val=\"" + std::string(style) + "\"/></w:pPr>";
    TextRun(text, {}, false);
    xml_ += "</w:p>";
  }

  // The first matching rule wins. Scene breaks, headings, list items and quotes each have their
  // own style; only plain paragraphs choose between FirstParagraph and BodyText, based on
  // after_break_.
  std::string_view StyleOf(const Block& block) const {
    if (block.kind == BlockKind::kSceneBreak) return "SceneBreak";
    if (block.kind == BlockKind::kHeading) {
      return block.heading_level == 1   ? "Heading1"
             : block.heading_level == 2 ? "Heading2"
                                        : "Heading3";
    }
    if (block.list) return "ListParagraph";
    if (block.quoted) return "BlockQuote";
    return after_break_ ? "FirstParagraph" : "BodyText";
  }

  void BlockParagraph(const Block& block) {
    // The children of w:pPr are written in the order WordprocessingML's schema sequence requires:
    // pStyle, numPr, bidi, ind, jc.
    xml_ += "<w:p><w:pPr><w:pStyle w:val=\"" + std::string(StyleOf(block)) + "\"/>";
    if (block.list && !block.list->continuation) {
      // Only an item's first block carries the list marker. depth is capped at 9 and made
      // zero-based, so depth 1 becomes ilvl 0 and depth 12 becomes ilvl 8.
      xml_ += "<w:numPr><w:ilvl w:val=\"" + std::to_string(std::min(block.list->depth, 9) - 1) +
              "\"/><w:numId w:val=\"" + std::to_string(NumberingId(*block.list)) + "\"/></w:numPr>";
    }
    const bool right_to_left = block.direction == Direction::kRightToLeft;
    if (right_to_left) xml_ += "<w:bidi/>";
    // A continuation block gets no marker but is indented 720 × depth, which is the same left
    // indent that Numbering gives level depth − 1, so its text lines up under the item's text.
    if (block.list && block.list->continuation) {
      xml_ += "<w:ind w:left=\"" + std::to_string(kListIndentTwips * block.list->depth) + "\"/>";
    }
    if (block.alignment != Alignment::kDefault) {
      // Transitional WordprocessingML: in a bidi paragraph "left" is its start side.
      const std::string_view jc = block.alignment == Alignment::kStart    ? "left"
                                  : block.alignment == Alignment::kCenter ? "center"
                                  : block.alignment == Alignment::kEnd    ? "right"
                                                                          : "both";
      xml_ += "<w:jc w:val=\"" + std::string(jc) + "\"/>";
    }
    xml_ += "</w:pPr>";
    if (block.kind == BlockKind::kSceneBreak) {
      // A scene break ignores its runs and always shows three asterisks separated by em spaces.
      TextRun("*\u2003*\u2003*", {}, false);
    } else {
      for (const Run& run : block.runs) TextRun(run.text, run.style, right_to_left);
    }
    xml_ += "</w:p>";
    // Headings, scene breaks, list blocks and quotes make the next plain paragraph a
    // FirstParagraph; after an ordinary paragraph, the next one is indented BodyText.
    after_break_ = block.kind != BlockKind::kParagraph || block.list.has_value() || block.quoted;
  }

  // Maps a section's list number to a numbering instance. The first sighting of a number adds an
  // instance whose id is the next 1-based index, and later items reuse it. Because section_lists_
  // is cleared for each section, list 0 in two sections yields ids 1 and then 2, so each section's
  // list starts its own count.
  int NumberingId(const ListMark& list) {
    const auto [found, added] =
        section_lists_.try_emplace(list.list, static_cast<int>(numbered_lists_.size()) + 1);
    if (added) numbered_lists_.push_back(list.numbered);
    return found->second;
  }

  // Run properties are written in the schema's order (b, i, strike, color, u, vertAlign, rtl); bCs
  // and iCs apply the same bold or italic to complex-script text.
  void TextRun(std::string_view text, const TextStyle& style, bool right_to_left) {
    xml_ += "<w:r><w:rPr>";
    if (style.bold) xml_ += "<w:b/><w:bCs/>";
    if (style.italic) xml_ += "<w:i/><w:iCs/>";
    if (style.strike) xml_ += "<w:strike/>";
    if (!style.color.empty()) xml_ += "<w:color w:val=\"" + style.color + "\"/>";
    if (style.underline) xml_ += "<w:u w:val=\"single\"/>";
    if (style.position != VerticalPosition::kBaseline) {
      xml_ += style.position == VerticalPosition::kSuperscript
                  ? "<w:vertAlign w:val=\"superscript\"/>"
                  : "<w:vertAlign w:val=\"subscript\"/>";
    }
    if (right_to_left) xml_ += "<w:rtl/>";
    xml_ += "</w:rPr>";
    // Splits the text on '\n' into separate w:t elements with a w:br between them. For example,
    // "a\nb" becomes t(a), br, t(b). A trailing '\n' ends with an empty w:t, and empty text still
    // writes one w:t.
    size_t at = 0;
    while (true) {
      const size_t line_end = text.find('\n', at);
      xml_ += "<w:t xml:space=\"preserve\">";
      AppendXmlText(xml_,
                    text.substr(at, line_end == std::string_view::npos ? std::string_view::npos
                                                                       : line_end - at));
      xml_ += "</w:t>";
      if (line_end == std::string_view::npos) break;
      xml_ += "<w:br/>";
      at = line_end + 1;
    }
    xml_ += "</w:r>";
  }

  std::string xml_;
  // True at the start of each section, so its first plain paragraph gets the FirstParagraph style.
  bool after_break_ = true;
  std::map<int, int> section_lists_;  // a section's list number → its numbering instance
  std::vector<bool> numbered_lists_;  // per numbering instance, whether it counts
};

}  // namespace

// Writes the body first, because Numbering needs the list instances the body recorded. Then it
// adds every part under the paths that the content types and relationships name.
Result<std::string> WriteDocx(const Document& document) {
  BodyWriter body;
  std::string document_xml = body.Write(document);
  ZipWriter package;
  package.Add("[Content_Types].xml", std::string(kXmlDeclaration) + std::string(kContentTypes));
  package.Add("_rels/.rels", std::string(kXmlDeclaration) + std::string(kPackageRelationships));
  package.Add("docProps/core.xml", CoreProperties(document.title_page));
  package.Add("word/document.xml", std::move(document_xml));
  package.Add("word/_rels/document.xml.rels",
              DocumentRelationships(document.title_page.cover.has_value()));
  package.Add("word/styles.xml", Styles());
  package.Add("word/numbering.xml", Numbering(body.numbered_lists()));
  package.Add("word/footer1.xml", std::string(kXmlDeclaration) + std::string(kFooter));
  // The media part exists only alongside the image relationship that DocumentRelationships writes
  // for a cover.
  if (document.title_page.cover)
    package.Add("word/media/cover.png", document.title_page.cover->png);
  return std::move(package).Finish();
}

}  // namespace lumeric::documents
