// Two versions of the 30,000-word section of the typing bench, shown as the history panel shows
// them: compared (the diff computed, then drawn with its marks and folds), or the later one alone
// as the panel's preview draws it, the baseline. `window.showOnce(what)` times one showing from
// the start of the work to the first drawing laid out (the comparison draws its first paragraphs
// at once and the rest frame by frame) and to the whole of it laid out.

import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import "../../client/core/styles.css";
import {
  compareTexts,
  textBlocks,
} from "../../client/editor/versions/versionComparison";
import { VersionComparison } from "../../client/editor/versions/VersionComparison";
import { longSectionHtml } from "../typing/longSection";

type Revision = "a day of revising" | "every paragraph touched";
type Showing = "plain" | "compared";

function paragraphsOf(html: string): string[] {
  return html
    .split("</p>")
    .filter(Boolean)
    .map((paragraph) => `${paragraph}</p>`);
}

/** The later version: a few words changed in every fifteenth paragraph, one paragraph moved,
 * one taken out and one put in; or a word replaced throughout. */
function revised(earlier: string, revision: Revision): string {
  if (revision === "every paragraph touched") {
    return earlier
      .replaceAll(" river ", " stream ")
      .replaceAll(" rain ", " snow ");
  }
  const paragraphs = paragraphsOf(earlier).map((paragraph, index) =>
    index % 15 === 7
      ? paragraph.replace(" hills ", " dunes ").replace(" boats ", " ships ")
      : paragraph,
  );
  const [moved] = paragraphs.splice(100, 1);
  paragraphs.splice(200, 0, moved ?? "");
  paragraphs.splice(50, 1);
  paragraphs.splice(
    250,
    0,
    "<p>A paragraph written on the last day, new in this version.</p>",
  );
  return paragraphs.join("");
}

const earlier = longSectionHtml();
const later: Record<Revision, string> = {
  "a day of revising": revised(earlier, "a day of revising"),
  "every paragraph touched": revised(earlier, "every paragraph touched"),
};

const pane = document.getElementById("pane")!;
let root: Root | null = null;

function Plain({ html }: { html: string }) {
  return (
    <div className="space-y-3">
      {textBlocks(html).map((block, index) => (
        <p
          key={index}
          dir="auto"
          className="leading-relaxed whitespace-pre-wrap"
        >
          {block.text}
        </p>
      ))}
    </div>
  );
}

declare global {
  interface Window {
    showOnce: (
      revision: Revision,
      showing: Showing,
    ) => Promise<{ first: number; complete: number; diff: number }>;
    benchReady: boolean;
  }
}

const nextFrame = () =>
  new Promise((resolve) => requestAnimationFrame(resolve));

window.showOnce = async (revision, showing) => {
  root?.unmount();
  root = createRoot(pane);
  await nextFrame();
  await nextFrame();
  const start = performance.now();
  let diff = 0;
  if (showing === "compared") {
    const rows = compareTexts(earlier, later[revision]);
    diff = performance.now() - start;
    flushSync(() =>
      root?.render(
        <VersionComparison
          rows={rows}
          earlierName="this version"
          laterName="the current text"
          onRestore={() => undefined}
        />,
      ),
    );
  } else {
    flushSync(() => root?.render(<Plain html={later[revision]} />));
  }
  void pane.getBoundingClientRect();
  const first = performance.now() - start;
  while (
    showing === "compared" &&
    pane.querySelector('[data-complete="true"]') === null
  ) {
    await nextFrame();
  }
  void pane.getBoundingClientRect();
  return { first, complete: performance.now() - start, diff };
};
window.benchReady = true;
