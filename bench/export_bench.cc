// Manuscript export benchmark (not a test): a generated book of 150,000 words in 200 sections
// (fixed seed) written by our document engine as DOCX and PDF, against pandoc (HTML → DOCX) and
// LibreOffice (HTML → PDF) converting the same text, when those are installed. Prints each time
// and our time as a share of theirs, in wall-clock seconds and in CPU seconds (all threads and
// child processes), since on a busy machine wall-clock ratios swing with the load.
// Usage: export_bench [work directory, default /tmp]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "documents/docx_writer.h"
#include "documents/manuscript.h"
#include "documents/pdf_writer.h"

namespace {

using lumeric::documents::Document;
using lumeric::documents::Manuscript;

constexpr int kChapters = 20;
constexpr int kSectionsPerChapter = 10;
constexpr int kWordsPerSection = 750;  // 150,000 words in all
// A fixed seed makes every run generate the same book.
constexpr unsigned kSeed = 20261214;

// Words are drawn uniformly from these.
const std::vector<std::string> kVocabulary = {
    "the",      "lantern", "river",   "morning", "quietly", "she",      "remembered", "a",
    "house",    "beyond",  "hills",   "where",   "letters", "waited",   "unopened",   "and",
    "nobody",   "spoke",   "of",      "winter",  "without", "laughing", "through",    "window",
    "distance", "carried", "stories", "harbour", "glass",   "silence",  "between",    "them"};

// Our manuscript and its HTML counterpart, built in one pass from the same draws.
struct Book {
  Manuscript manuscript;
  std::string html{};  // the same text as one HTML file, for the other tools
};

Book GenerateBook() {
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<size_t> word(0, kVocabulary.size() - 1);
  // Paragraphs draw 40 to 140 words, before the last one is cut.
  std::uniform_int_distribution<int> paragraph_length(40, 140);
  std::uniform_int_distribution<int> percent(0, 99);
  Book book{.manuscript = {.title_page = {.title = "The Benchmark", .author = "A. Writer"}}};
  book.html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>The Benchmark</title>"
      "</head><body><h1>The Benchmark</h1>";
  for (int c = 0; c < kChapters; ++c) {
    const std::string chapter_id = "c" + std::to_string(c);
    const std::string title = "Chapter " + std::to_string(c + 1);
    book.manuscript.chapters.push_back({.id = chapter_id, .title = title, .order_index = c});
    book.html += "<h1>" + title + "</h1>";
    for (int s = 0; s < kSectionsPerChapter; ++s) {
      std::string content;
      int words = 0;
      while (words < kWordsPerSection) {
        // The last paragraph is cut to what remains, so each section has exactly 750 words: 700
        // written and a draw of 120 give 50.
        const int length = std::min(paragraph_length(random), kWordsPerSection - words);
        content += "<p>";
        for (int w = 0; w < length; ++w) {
          std::string next = kVocabulary[word(random)];
          // One draw in 100: 0 or 1 wraps the word in em, 2 in strong, so about 2 % and 1 % of
          // words.
          const int mark = percent(random);
          if (mark < 2) next = "<em>" + next + "</em>";
          if (mark == 2) next = "<strong>" + next + "</strong>";
          // A space goes before every word but the first.
          content += (w > 0 ? " " : "") + next;
        }
        content += ".</p>";
        words += length;
      }
      // Each section names its chapter by id, c0 to c19, and is ordered within it from 0.
      book.manuscript.sections.push_back({.chapter_id = chapter_id,
                                          .title = "Scene " + std::to_string(s + 1),
                                          .order_index = s,
                                          .content = content});
      // The HTML uses h1 for chapters and h2 for scenes, in manuscript order.
      book.html += "<h2>Scene " + std::to_string(s + 1) + "</h2>" + content;
    }
  }
  book.html += "</body></html>";
  return book;
}

struct Timing {
  double wall = 0;
  double cpu = 0;  // user and system
};

// User plus system time, with microseconds as a fraction.
double CpuSeconds(int who) {
  rusage usage{};
  // For RUSAGE_CHILDREN this counts only children already ended and waited for, which std::system
  // does before returning.
  getrusage(who, &usage);
  auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// `who` is RUSAGE_SELF for work done in this process, RUSAGE_CHILDREN for a tool it runs.
Timing Measure(int who, const std::function<void()>& run) {
  // The cost is the difference of counts taken before and after run.
  const double cpu_start = CpuSeconds(who);
  const auto start = std::chrono::steady_clock::now();
  run();
  return {.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          .cpu = CpuSeconds(who) - cpu_start};
}

// std::system returns 0 when the shell command exits with 0.
bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// command -v succeeds only if the shell finds the tool; its output is discarded.
bool Installed(const std::string& tool) { return Run("command -v " + tool + " >/dev/null 2>&1"); }

// Ratios in percent: our 1.5 s against their 3.0 s prints 50 %.
void Report(const std::string& what, Timing ours, const std::string& tool, Timing theirs) {
  std::printf(
      "%-5s  engine %6.2f s (cpu %6.2f s)   %-7s %6.2f s (cpu %6.2f s)   engine/%s %4.0f %% "
      "(cpu %4.0f %%)\n",
      what.c_str(), ours.wall, ours.cpu, tool.c_str(), theirs.wall, theirs.cpu, tool.c_str(),
      ours.wall / theirs.wall * 100, ours.cpu / theirs.cpu * 100);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path work = argc > 1 ? argv[1] : "/tmp";
  const Book book = GenerateBook();
  const std::filesystem::path html_path = work / "export-bench.html";
  // Written before any tool runs, so every tool reads the same text.
  std::ofstream(html_path) << book.html;

  Document document;
  // Building the model is timed on its own and counted in neither DOCX nor PDF time.
  const Timing build =
      Measure(RUSAGE_SELF, [&] { document = lumeric::documents::BuildDocument(book.manuscript); });
  std::string docx;
  std::string pdf;
  const Timing docx_timing =
      Measure(RUSAGE_SELF, [&] { docx = lumeric::documents::WriteDocx(document).value(); });
  const Timing pdf_timing =
      Measure(RUSAGE_SELF, [&] { pdf = lumeric::documents::WritePdf(document).value(); });
  // Binary mode writes the bytes unaltered.
  std::ofstream(work / "export-bench.docx", std::ios::binary) << docx;
  std::ofstream(work / "export-bench.pdf", std::ios::binary) << pdf;
  std::printf("book: %d sections, %d words; HTML to document model %.2f s\n",
              kChapters * kSectionsPerChapter, kChapters * kSectionsPerChapter * kWordsPerSection,
              build.wall);
  std::printf("engine output: DOCX %zu KB, PDF %zu KB (%s)\n", docx.size() / 1024,
              pdf.size() / 1024, (work / "export-bench.pdf").c_str());

  // Single quotes keep a path with spaces as one shell argument.
  const std::string quoted_html = "'" + html_path.string() + "'";
  if (Installed("pandoc")) {
    const Timing pandoc = Measure(RUSAGE_CHILDREN, [&] {
      // A failing tool is reported, yet its time is still printed.
      if (!Run("pandoc -f html -t docx -o '" + (work / "pandoc.docx").string() + "' " +
               quoted_html)) {
        std::printf("pandoc failed\n");
      }
    });
    Report("DOCX", docx_timing, "pandoc", pandoc);
  } else {
    std::printf(
        "DOCX   engine %6.2f s (cpu %6.2f s)   (pandoc not installed: apt-get install pandoc)\n",
        docx_timing.wall, docx_timing.cpu);
  }
  if (Installed("soffice")) {
    const Timing soffice = Measure(RUSAGE_CHILDREN, [&] {
      // soffice writes into its own folder under the work directory.
      if (!Run("soffice --headless --convert-to pdf --outdir '" + (work / "soffice").string() +
               "' " + quoted_html + " >/dev/null 2>&1")) {
        std::printf("soffice failed\n");
      }
    });
    Report("PDF", pdf_timing, "soffice", soffice);
  } else {
    std::printf(
        "PDF    engine %6.2f s (cpu %6.2f s)   (soffice not installed: apt-get install "
        "libreoffice-writer-nogui)\n",
        pdf_timing.wall, pdf_timing.cpu);
  }
  return 0;
}
