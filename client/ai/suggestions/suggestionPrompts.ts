// The prompt each suggestion type sends: its first line, the context blocks that apply, the
// instruction with its bullets and the line saying how to answer. Only what the form holds goes
// in, cut to a few hundred characters, never the manuscript.

import type { SuggestionType } from './suggestionTypes';

/** An earlier record the prompt lists: an existing event, claim or chapter. */
export interface RelatedItem {
  position: number;
  title: string;
  /** An event's description, a chapter's purpose. */
  description?: string | null;
}

export interface SuggestionContext {
  bookId: string;
  bookTitle?: string | null;
  genre?: string | null;
  /**
   * The form's current values. Characters: name, role, archetype, personality, goals,
   * backstory. Locations: name, type. Arcs: name, type, theme, centralQuestion. Thesis: thesis,
   * problemStatement. Arguments: title, summary, importance. Claims: argumentTitle,
   * argumentSummary. Chapters: title, purpose.
   */
  values: Readonly<Record<string, string | null | undefined>>;
  /** Existing timeline events, the argument's claims, or the book's other chapters. */
  related?: readonly RelatedItem[];
}

interface PromptParts {
  first: string;
  blocks: (string | null)[];
  header: string;
  bullets: string[];
  returnLine: string;
}

function joinPrompt({ first, blocks, header, bullets, returnLine }: PromptParts): string {
  const lines = [first];
  for (const block of blocks) if (block !== null) lines.push('', block);
  lines.push('', header, ...bullets.map((bullet) => `- ${bullet}`), '', returnLine);
  return lines.join('\n');
}

function bookBlock(context: SuggestionContext): string {
  const title = context.bookTitle?.trim() || 'Untitled';
  const genre = context.genre?.trim();
  return `Book context: ${title}${genre ? ` (${genre})` : ''}`;
}

function valueOf(context: SuggestionContext, field: string, limit?: number): string {
  const value = context.values[field]?.trim() ?? '';
  return limit === undefined ? value : value.slice(0, limit);
}

function labelled(label: string, value: string): string | null {
  return value === '' ? null : `${label}${value}`;
}

function quotedName(context: SuggestionContext, field: string, fallback: string): string {
  return `"${valueOf(context, field) || fallback}"`;
}

function listBlock(
  heading: string,
  items: readonly RelatedItem[] | undefined,
  cut: number,
  descriptionCut: number | null,
) {
  if (items === undefined || items.length === 0) return null;
  const lines = items.map((item) => {
    const description =
      descriptionCut === null ? '' : (item.description?.trim() ?? '').slice(0, descriptionCut);
    return `${item.position}. ${item.title.trim().slice(0, cut)}${description ? ` - ${description}` : ''}`;
  });
  return [heading, ...lines].join('\n');
}

function roleClause(context: SuggestionContext): string {
  const role = valueOf(context, 'role');
  return role ? ` who is a ${role}` : '';
}

const noCut = Number.POSITIVE_INFINITY;

const builders: Record<SuggestionType, (context: SuggestionContext) => PromptParts> = {
  'character-personality': (context) => {
    const archetype = valueOf(context, 'archetype');
    return {
      first: `Generate 3-5 personality traits for a character named ${quotedName(context, 'name', 'Character')}${roleClause(context)}${archetype ? ` with the archetype of ${archetype}` : ''}.`,
      blocks: [bookBlock(context)],
      header: 'Provide traits that are:',
      bullets: [
        'Specific and actionable (not generic)',
        'Balanced (mix of positive and negative)',
        'Memorable and distinctive',
        "Appropriate for the character's role and archetype",
      ],
      returnLine: 'Return as a simple list, one trait per line.',
    };
  },
  'character-flaws': (context) => ({
    first: `Generate 2-3 compelling flaws for a character named ${quotedName(context, 'name', 'Character')}${roleClause(context)}.`,
    blocks: [
      labelled('Existing personality: ', valueOf(context, 'personality', 200)),
      bookBlock(context),
    ],
    header: 'Provide flaws that are:',
    bullets: [
      'Meaningful and create conflict',
      'Not clichéd or overused',
      "Balanced with the character's strengths",
      "Relevant to the story's genre and tone",
    ],
    returnLine: 'Return as a simple list, one flaw per line.',
  }),
  'character-goals': (context) => ({
    first: `Generate 2-3 clear, actionable goals for a character named ${quotedName(context, 'name', 'Character')}${roleClause(context)}.`,
    blocks: [bookBlock(context)],
    header: 'Provide goals that are:',
    bullets: [
      'Specific and measurable',
      'Motivating and compelling',
      "Appropriate for the character's role",
      'Create narrative tension',
    ],
    returnLine: 'Return as a simple list, one goal per line.',
  }),
  'character-motivations': (context) => ({
    first: `Generate 2-3 deep motivations for a character named ${quotedName(context, 'name', 'Character')}.`,
    blocks: [
      labelled("Character's goals: ", valueOf(context, 'goals', 200)),
      labelled("Character's backstory: ", valueOf(context, 'backstory', 200)),
      bookBlock(context),
    ],
    header: 'Provide motivations that are:',
    bullets: [
      'Emotional and personal',
      "Rooted in the character's past or values",
      "Drive the character's actions",
      'Create internal conflict',
    ],
    returnLine: 'Return as a simple list, one motivation per line.',
  }),
  'beat-generation': (context) => {
    const details = [
      labelled('Type: ', valueOf(context, 'type')),
      labelled('Theme: ', valueOf(context, 'theme')),
      labelled('Central Question: ', valueOf(context, 'centralQuestion')),
    ].filter((detail) => detail !== null);
    return {
      first: `Generate 5-8 plot beats for a story arc titled ${quotedName(context, 'name', 'Arc')}${details.length > 0 ? ` (${details.join(', ')})` : ''}.`,
      blocks: [bookBlock(context)],
      header: 'The beats should:',
      bullets: [
        'Follow a logical story progression (setup → conflict → resolution)',
        'Each beat should be a distinct story moment',
        'Build tension and advance the arc',
        'Be specific enough to guide writing',
      ],
      returnLine: 'Return as a numbered list with brief titles (1-2 sentences each).',
    };
  },
  'timeline-events': (context) => ({
    first: 'Generate 3-5 important timeline events for this story.',
    blocks: [
      listBlock('Existing timeline events:', context.related, noCut, 100),
      bookBlock(context),
    ],
    header: 'The events should:',
    bullets: [
      'Fill gaps in the timeline logically',
      'Be significant story moments',
      'Connect to existing events when possible',
      'Be chronologically appropriate',
    ],
    returnLine: 'Return as a simple list with titles and brief descriptions (1 sentence each).',
  }),
  'location-details': (context) => {
    const type = valueOf(context, 'type');
    return {
      first: `Generate detailed description and atmosphere for a location named ${quotedName(context, 'name', 'Location')}${type ? ` (${type})` : ''}.`,
      blocks: [bookBlock(context)],
      header: 'Provide:',
      bullets: [
        'Physical description (sights, sounds, smells)',
        'Atmosphere and mood',
        'Important details that make it memorable',
        "How it fits the story's genre and tone",
      ],
      returnLine: 'Return as a structured description (2-3 paragraphs).',
    };
  },
  'thesis-refinement': (context) => {
    const thesis = valueOf(context, 'thesis');
    const blocks = [
      labelled('Problem statement: ', valueOf(context, 'problemStatement', 300)),
      bookBlock(context),
    ];
    if (thesis === '') {
      return {
        first: 'Generate a strong thesis statement for a non-fiction book.',
        blocks,
        header: 'Provide:',
        bullets: [
          'A clear, compelling central argument or claim',
          'A thesis that is specific and actionable',
          '2-3 alternative thesis statements that could work for this book',
        ],
        returnLine: 'Return as 2-3 thesis statements, each on a new line.',
      };
    }
    return {
      first: `Refine and strengthen this thesis statement for a non-fiction book: "${thesis}"`,
      blocks,
      header: 'Provide:',
      bullets: [
        'A more precise and compelling version of the thesis',
        'Suggestions for making it more specific and actionable',
        "Ways to strengthen the argument's clarity",
        'Alternative phrasings that might be more impactful',
      ],
      returnLine: 'Return as 2-3 refined thesis statements, each on a new line.',
    };
  },
  'argument-development': (context) => ({
    first: `Develop and expand this argument for a non-fiction book: ${quotedName(context, 'title', 'Argument')}`,
    blocks: [
      labelled('Current summary: ', valueOf(context, 'summary', 300)),
      labelled('Current importance: ', valueOf(context, 'importance', 200)),
      bookBlock(context),
    ],
    header: 'Provide:',
    bullets: [
      'A more detailed summary of the argument',
      'Clear explanation of why this argument matters',
      'Suggestions for supporting evidence needed',
      'Potential counter-arguments to address',
    ],
    returnLine: 'Return as structured suggestions (2-3 paragraphs).',
  }),
  'claim-generation': (context) => ({
    first: `Generate 3-5 supporting claims for the argument ${quotedName(context, 'argumentTitle', 'Argument')}.`,
    blocks: [
      labelled('Argument summary: ', valueOf(context, 'argumentSummary', 300)),
      listBlock('Existing claims:', context.related, 150, null),
      bookBlock(context),
    ],
    header: 'Provide claims that:',
    bullets: [
      'Directly support the argument',
      'Are specific and testable',
      'Cover different aspects of the argument',
      "Don't duplicate existing claims",
      'Are logically structured',
    ],
    returnLine: 'Return as a numbered list, one claim per line (1-2 sentences each).',
  }),
  'chapter-planning': (context) => ({
    first: `Plan and develop this chapter for a non-fiction book: ${quotedName(context, 'title', 'Chapter')}`,
    blocks: [
      labelled('Chapter purpose: ', valueOf(context, 'purpose', 300)),
      listBlock('Existing chapters:', context.related, noCut, 100),
      bookBlock(context),
    ],
    header: 'Provide:',
    bullets: [
      'Key points that should be covered in this chapter',
      'Suggested structure and flow',
      'What the reader should learn/understand by the end',
      'How this chapter connects to the overall book',
    ],
    returnLine:
      'Return as structured suggestions with sections for: Key Points, Structure, Learning Outcomes (2-3 paragraphs total).',
  }),
};

export function buildSuggestionPrompt(type: SuggestionType, context: SuggestionContext): string {
  return joinPrompt(builders[type](context));
}
