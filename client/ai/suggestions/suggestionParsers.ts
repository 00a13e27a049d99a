// The assistant's free-text answer split into separate suggestions, by the shape each type asks
// for: one per line, items of a list (beats, events, claims, theses) or paragraphs.
//
// What is left out is decided by where a line stands and how it begins, never by a word inside
// it: a trait such as "Considerate to a fault" or a claim that "libraries provide a return" is
// kept. A line is dropped as the coach's own framing when it is a copy of a line of the prompt
// that was sent (the instruction and its bullets echoed back), or when it opens or closes the
// answer ("Here are...", "Let me know..."). In a list answer, prose between and after the items
// is framing too.

import type { SuggestionType } from './suggestionTypes';

const numberedLine = /^\d+[.)]\s*/;
const bulletLine = /^[-*•]\s+/;
const boldLed = /^\*\*(.+?)\*\*\s*:?\s*(.*)$/;
const framingStart =
  /^(here (are|is)\b|here's|sure\b|certainly\b|of course\b|absolutely\b|let me know|feel free|would you like|i hope|hope (this|these)|great question)/;
const quoteMarks = /^["'“”‘’]+|["'“”‘’]+$/g;

/** A line of the prompt or the answer as compared for echoes: no markers, case or closing stop. */
function echoForm(line: string): string {
  return line
    .toLowerCase()
    .replace(/[’‘]/g, "'")
    .replace(numberedLine, '')
    .replace(bulletLine, '')
    .replaceAll('**', '')
    .replace(quoteMarks, '')
    .replace(/[\s.:;!]+$/, '')
    .replace(/\s+/g, ' ')
    .trim();
}

type EchoTest = (line: string) => boolean;

function echoTest(prompt: string): EchoTest {
  const promptLines = new Set(
    prompt
      .split('\n')
      .map(echoForm)
      .filter((line) => line !== ''),
  );
  return (line) => {
    const form = echoForm(line);
    return promptLines.has(form) || framingStart.test(form);
  };
}

const isNumbered = (line: string) => numberedLine.test(line);
const isMarked = (line: string) => isNumbered(line) || bulletLine.test(line);
const withoutMarker = (line: string) => line.replace(numberedLine, '').replace(bulletLine, '');
const trimmedLines = (reply: string) => reply.split('\n').map((line) => line.trim());

/** Traits, flaws, goals, motivations and location details: one suggestion a line. */
function lineList(reply: string, isEcho: EchoTest): string[] {
  const lines = trimmedLines(reply).filter((line) => line !== '' && !/^\d+\.?$/.test(line));
  // When the answer is a list, the lines around it are the coach talking, not suggestions.
  const listOnly = lines.some(isMarked);
  return lines
    .filter((line) => (listOnly ? isMarked(line) : !line.endsWith(':')) && !isEcho(line))
    .map((line) => withoutMarker(line).replaceAll('**', '').trim())
    .filter((text) => text !== '');
}

interface Block {
  title: string | null;
  body: string[];
}

/** Beats and timeline events: items that may run over several lines, titled in bold. */
function itemBlocks(reply: string, isEcho: EchoTest): string[] {
  const blocks: Block[] = [];
  let current: Block | null = null;
  let afterBlank = false;
  for (const raw of reply.split('\n')) {
    const line = raw.trim();
    if (line === '') {
      afterBlank = true;
      continue;
    }
    const blankBefore = afterBlank;
    afterBlank = false;
    if (isEcho(line) || (line.length < 5 && !isNumbered(line))) continue;
    const marked = isMarked(line);
    const bold = boldLed.exec(marked ? withoutMarker(line) : line);
    if (marked || bold !== null) {
      current = bold
        ? { title: (bold[1] ?? '').replace(/:$/, '').trim(), body: bold[2] ? [bold[2]] : [] }
        : { title: null, body: [withoutMarker(line)] };
      blocks.push(current);
      continue;
    }
    // After a blank line only an indented line, or the body of a title standing alone, still
    // belongs to the item: an unindented paragraph there is the coach's closing word.
    const continues = !blankBefore || /^\s/.test(raw) || current?.body.length === 0;
    if (current === null || !continues || line === '-' || line === '*') continue;
    current.body.push(line.startsWith('- ') ? line.slice(2) : line);
  }
  return blocks
    .map(({ title, body }) => {
      const text = body.join(' ').replaceAll('**', '').trim();
      return title === null ? text : text === '' ? title : `${title}: ${text}`;
    })
    .filter((text) => text.length > 10);
}

interface NumberedRules {
  /** Shorter lines that are not numbered end the current item and are skipped. */
  shortLine: number;
  /** A line wholly in quotation marks outside an item is a suggestion of its own. */
  quotedLines: boolean;
  /** Items must be longer than this. */
  longerThan: number;
  most: number;
}

/** Claims and theses: numbered items, continued on the lines below them. */
function numberedList(reply: string, isEcho: EchoTest, rules: NumberedRules): string[] {
  const items: string[][] = [];
  let current: string[] | null = null;
  const close = () => {
    if (current !== null) items.push(current);
    current = null;
  };
  for (const line of trimmedLines(reply)) {
    if (isEcho(line) || (line.length < rules.shortLine && !isNumbered(line))) {
      close();
    } else if (isNumbered(line)) {
      close();
      current = [withoutMarker(line)];
    } else if (current !== null) {
      current.push(line);
    } else if (bulletLine.test(line)) {
      current = [withoutMarker(line)];
    } else if (rules.quotedLines && /^["“].*["”]$/.test(line)) {
      items.push([line]);
    }
  }
  close();
  return items
    .map((pieces) =>
      pieces
        .map((piece) => piece.replaceAll('**', '').trim().replace(quoteMarks, '').trim())
        .join(' ')
        .trim(),
    )
    .filter((text) => text.length > rules.longerThan)
    .slice(0, rules.most);
}

/** Argument development and chapter plans: paragraphs, at most three. */
function paragraphs(reply: string, isEcho: EchoTest): string[] {
  const found: string[] = [];
  let current: string[] = [];
  const close = () => {
    if (current.length > 0) found.push(current.join(' '));
    current = [];
  };
  for (const line of trimmedLines(reply)) {
    if (line.length < 5 || isEcho(line)) close();
    else current.push(line.replaceAll('**', ''));
  }
  close();
  return found.filter((text) => text.length > 30).slice(0, 3);
}

const jsonItemText = (item: unknown): string => {
  if (typeof item === 'string') return item.trim();
  if (typeof item !== 'object' || item === null) return '';
  const fields = item as Record<string, unknown>;
  const texts = Object.values(fields).filter((value): value is string => typeof value === 'string');
  const title = typeof fields.title === 'string' ? fields.title.trim() : '';
  const rest = texts
    .filter((text) => text !== fields.title)
    .join(' ')
    .trim();
  return title === '' ? rest : rest === '' ? title : `${title}: ${rest}`;
};

/**
 * A model that answers in JSON (fenced or bare) gives an array of texts or of small objects
 * ({title, description}), or an object holding one such array; null when the answer is not JSON.
 */
function jsonList(reply: string): string[] | null {
  const fenced = /```(?:json)?\s*([\s\S]*?)```/i.exec(reply);
  const candidate = (fenced?.[1] ?? reply).trim();
  if (!candidate.startsWith('[') && !candidate.startsWith('{')) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(candidate);
  } catch {
    return null;
  }
  const list = Array.isArray(parsed)
    ? parsed
    : Object.values(parsed as Record<string, unknown>).find((value) => Array.isArray(value));
  if (!Array.isArray(list)) return null;
  return list.map(jsonItemText).filter((text) => text !== '');
}

const mostOf: Partial<Record<SuggestionType, number>> = {
  'thesis-refinement': 3,
  'argument-development': 3,
  'chapter-planning': 3,
};

/** The suggestions' texts in the answer to `prompt`, in the order the answer gives them. */
export function parseSuggestions(type: SuggestionType, reply: string, prompt: string): string[] {
  const fromJson = jsonList(reply);
  if (fromJson !== null) return fromJson.slice(0, mostOf[type] ?? Infinity);
  // Fence lines of an answer wrapped in a code block are no suggestions.
  const text = reply.replace(/^\s*```.*$/gm, '');
  const isEcho = echoTest(prompt);
  switch (type) {
    case 'character-personality':
    case 'character-flaws':
    case 'character-goals':
    case 'character-motivations':
    case 'location-details':
      return lineList(text, isEcho);
    case 'beat-generation':
    case 'timeline-events':
      return itemBlocks(text, isEcho);
    case 'claim-generation':
      return numberedList(text, isEcho, {
        shortLine: 5,
        quotedLines: false,
        longerThan: 10,
        most: Infinity,
      });
    case 'thesis-refinement':
      return numberedList(text, isEcho, {
        shortLine: 10,
        quotedLines: true,
        longerThan: 20,
        most: 3,
      });
    case 'argument-development':
    case 'chapter-planning':
      return paragraphs(text, isEcho);
  }
}
