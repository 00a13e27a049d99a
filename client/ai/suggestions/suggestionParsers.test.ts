import { describe, expect, it } from 'vitest';
import { buildSuggestionPrompt, type SuggestionContext } from './suggestionPrompts';
import { parseSuggestions } from './suggestionParsers';
import { splitSuggestion, type SuggestionType } from './suggestionTypes';

const character: SuggestionContext = {
  bookId: 'book-1',
  bookTitle: 'The Salt Road',
  genre: 'Fantasy',
  values: { name: 'Mara', role: 'protagonist', archetype: 'The Seeker' },
};

const parse = (type: SuggestionType, reply: string, context: SuggestionContext = character) =>
  parseSuggestions(type, reply, buildSuggestionPrompt(type, context));

interface Case {
  name: string;
  type: SuggestionType;
  reply: string;
  expected: string[];
}

const cases: Case[] = [
  {
    name: 'an introduction starting Here are and two numbered traits',
    type: 'character-personality',
    reply: 'Here are some traits for Mara:\n1. Stubborn\n2. Loyal to a fault',
    expected: ['Stubborn', 'Loyal to a fault'],
  },
  {
    name: 'traits that contain the words the prompt uses',
    type: 'character-personality',
    reply: [
      "Here's what I'd suggest:",
      '',
      '1. **Considerate** to a fault: she weighs every word',
      '2. Provides for her siblings before herself',
      '3. Specific and exacting about her maps',
      '4. Resonates with lost causes',
      '',
      'Which one resonates most with your story? Consider mixing them.',
    ].join('\n'),
    expected: [
      'Considerate to a fault: she weighs every word',
      'Provides for her siblings before herself',
      'Specific and exacting about her maps',
      'Resonates with lost causes',
    ],
  },
  {
    name: 'bulleted flaws with the instruction echoed back',
    type: 'character-flaws',
    reply: [
      'Provide flaws that are:',
      '- Meaningful and create conflict',
      '- Not clichéd or overused',
      '- Trusts no one after the betrayal',
      '* Mistakes control for safety',
    ].join('\n'),
    expected: ['Trusts no one after the betrayal', 'Mistakes control for safety'],
  },
  {
    name: 'goals as plain lines without list marks or a heading',
    type: 'character-goals',
    reply:
      'Goals:\nReach the coast before winter\nFind out who burned the archive\n\nLet me know if you want more.',
    expected: ['Reach the coast before winter', 'Find out who burned the archive'],
  },
  {
    name: 'motivations in a fenced JSON array',
    type: 'character-motivations',
    reply: 'Sure!\n```json\n["She owes her mother a debt", "She fears being forgotten"]\n```',
    expected: ['She owes her mother a debt', 'She fears being forgotten'],
  },
  {
    name: 'location paragraphs, each a suggestion',
    type: 'location-details',
    reply:
      'The harbour smells of tar and brine.\n\nGulls wheel over the salt flats, relevant to nothing but hunger.',
    expected: [
      'The harbour smells of tar and brine.',
      'Gulls wheel over the salt flats, relevant to nothing but hunger.',
    ],
  },
  {
    name: 'numbered beats with bold titles, bodies on the next line and a closing word',
    type: 'beat-generation',
    reply: [
      "Here's a suggested outline:",
      '',
      '1. **The Call:** Mara receives the letter.',
      '2. **Refusal**',
      '   She burns it, then regrets it.',
      '3. Crossing the salt flats at night',
      '',
      'Each beat builds toward the reckoning.',
    ].join('\n'),
    expected: [
      'The Call: Mara receives the letter.',
      'Refusal: She burns it, then regrets it.',
      'Crossing the salt flats at night',
    ],
  },
  {
    name: 'timeline items as unnumbered lines led by bold text and a colon',
    type: 'timeline-events',
    reply: [
      'Here are additional significant events:',
      '**The Flood**: The lower city drowns.',
      '**The Election**: Orrin wins by a single vote',
      'and the guild splits.',
      '',
      'These help fill gaps and connect to your existing events.',
    ].join('\n'),
    expected: [
      'The Flood: The lower city drowns.',
      'The Election: Orrin wins by a single vote and the guild splits.',
    ],
  },
  {
    name: 'claims that continue on a second line and one that contains provide',
    type: 'claim-generation',
    reply: [
      'Here are 3 claims for your book:',
      '1. "Public libraries provide measurable economic returns."',
      '2. Every dollar spent returns four',
      'in local spending.',
      '3. Short',
      '',
      'Return as needed.',
    ].join('\n'),
    expected: [
      'Public libraries provide measurable economic returns.',
      'Every dollar spent returns four in local spending.',
    ],
  },
  {
    name: 'five numbered theses, of which three are kept',
    type: 'thesis-refinement',
    reply: [1, 2, 3, 4, 5]
      .map((n) => `${n}. Thesis number ${n} says something long enough.`)
      .join('\n'),
    expected: [1, 2, 3].map((n) => `Thesis number ${n} says something long enough.`),
  },
  {
    name: 'theses given as quoted lines between prose',
    type: 'thesis-refinement',
    reply:
      'Thesis statements for your book:\n"Cities that fund libraries grow faster than those that do not."\nA note.\n"Reading rooms are infrastructure, not luxuries."',
    expected: [
      'Cities that fund libraries grow faster than those that do not.',
      'Reading rooms are infrastructure, not luxuries.',
    ],
  },
  {
    name: 'paragraphs of an argument, the framing dropped, at most three',
    type: 'argument-development',
    reply: [
      'Here are suggestions for your argument:',
      '',
      'The summary should provide the numbers first, then the stories',
      'behind them, so the reader trusts both.',
      '',
      'It matters because budgets are decided by those numbers every spring.',
      '',
      'Evidence: council minutes, circulation records and interviews with staff.',
      '',
      'Counter-arguments: digital lending is cheaper, and usage is falling.',
    ].join('\n'),
    expected: [
      'The summary should provide the numbers first, then the stories behind them, so the reader trusts both.',
      'It matters because budgets are decided by those numbers every spring.',
      'Evidence: council minutes, circulation records and interviews with staff.',
    ],
  },
  {
    name: 'beats as a fenced JSON array of objects',
    type: 'beat-generation',
    reply: '```json\n[{"title": "The Call", "description": "Mara receives the letter."}]\n```',
    expected: ['The Call: Mara receives the letter.'],
  },
];

describe('parseSuggestions', () => {
  it.each(cases)('splits $name', ({ type, reply, expected }) => {
    expect(parse(type, reply)).toEqual(expected);
  });

  it('keeps nothing of an empty answer', () => {
    for (const type of [
      'character-goals',
      'beat-generation',
      'claim-generation',
      'chapter-planning',
    ] as const) {
      expect(parse(type, '')).toEqual([]);
    }
  });
});

describe('splitSuggestion', () => {
  it.each([
    ['The Call: Mara receives the letter.', 'The Call', 'Mara receives the letter.'],
    ['Mara leaves home. She regrets it.', 'Mara leaves home.', 'She regrets it.'],
    ['Mara leaves home', 'Mara leaves home', null],
    [': no title here. At all', ': no title here.', 'At all'],
  ])('splits %j', (text, title, description) => {
    expect(splitSuggestion(text)).toEqual({ title, description });
  });
});

describe('buildSuggestionPrompt', () => {
  it('writes the first line, the blocks, the instruction and the return line apart', () => {
    expect(
      buildSuggestionPrompt('character-flaws', {
        ...character,
        values: { name: '', role: 'mentor', personality: 'x'.repeat(250) },
      }),
    ).toBe(
      [
        'Generate 2-3 compelling flaws for a character named "Character" who is a mentor.',
        '',
        `Existing personality: ${'x'.repeat(200)}`,
        '',
        'Book context: The Salt Road (Fantasy)',
        '',
        'Provide flaws that are:',
        '- Meaningful and create conflict',
        '- Not clichéd or overused',
        "- Balanced with the character's strengths",
        "- Relevant to the story's genre and tone",
        '',
        'Return as a simple list, one flaw per line.',
      ].join('\n'),
    );
  });

  it.each<[string, SuggestionType, SuggestionContext, string]>([
    [
      'names the book, never Untitled, when it has a title',
      'character-personality',
      character,
      'Book context: The Salt Road (Fantasy)',
    ],
    [
      'calls a book without a title Untitled',
      'character-goals',
      { bookId: 'b', values: {} },
      'Book context: Untitled',
    ],
    [
      'puts the set arc details in brackets',
      'beat-generation',
      { bookId: 'b', values: { name: 'Exile', theme: 'Home' } },
      'Generate 5-8 plot beats for a story arc titled "Exile" (Theme: Home).',
    ],
    [
      'lists existing events with their cut descriptions',
      'timeline-events',
      {
        bookId: 'b',
        values: {},
        related: [
          { position: 1, title: 'The Flood', description: 'y'.repeat(120) },
          { position: 2, title: 'The Vote' },
        ],
      },
      `Existing timeline events:\n1. The Flood - ${'y'.repeat(100)}\n2. The Vote\n`,
    ],
    [
      'asks for a first thesis when there is none',
      'thesis-refinement',
      { bookId: 'b', values: { thesis: ' ' } },
      'Generate a strong thesis statement for a non-fiction book.\n',
    ],
    [
      'quotes the thesis it refines',
      'thesis-refinement',
      { bookId: 'b', values: { thesis: 'Libraries pay.' } },
      'Refine and strengthen this thesis statement for a non-fiction book: "Libraries pay."\n',
    ],
  ])('%s', (_name, type, context, expected) => {
    expect(buildSuggestionPrompt(type, context)).toContain(expected);
  });
});
