// The lines that mark a chapter's start or a scene break in a manuscript, as authors write them
// in any of the formats the import reads.

const numberWords =
  'one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|thirteen|fourteen|fifteen|' +
  'sixteen|seventeen|eighteen|nineteen|twenty(?:[- ](?:one|two|three|four|five))?|thirty|forty|fifty';
const partWords = 'one|two|three|four|five|six|seven|eight|nine|ten';
const romanNumeral = '[ivxlcdm]+';
const namedMatter =
  'prologue|epilogue|interlude|introduction|conclusion|preface|foreword|' +
  'front ?matter|back ?matter|acknowledgements?';

/**
 * "Chapter 12", "CHAPTER ONE", "Part IV", "Prologue", each optionally followed by a colon or a
 * dash and a name: "Chapter 12: The Storm" is a chapter title, "Chapter 12 The Storm" is not.
 */
const chapterTitle = new RegExp(
  `^(?:chapter\\s+(?:\\d+|${romanNumeral}|${numberWords})|part\\s+(?:\\d+|${romanNumeral}|${partWords})|${namedMatter})` +
    '(?:\\s*[:\\-\\u2013\\u2014].*)?$',
  'is',
);

/**
 * Three or more asterisks, hyphens or bullets, "~*~", a written-out rule tag, or hashes: the
 * standard manuscript format marks a scene break with a single centred "#".
 */
const sceneBreak =
  /^\s*(?:(?:\*\s*){3,}|(?:-\s*){3,}|(?:#\s*)+|(?:\u2022\s*){3,}|~\s*\*\s*~|<hr\s*\/?>)\s*$/i;

export function isChapterTitle(line: string): boolean {
  return chapterTitle.test(line.trim());
}

export function isSceneBreak(line: string): boolean {
  return sceneBreak.test(line);
}
