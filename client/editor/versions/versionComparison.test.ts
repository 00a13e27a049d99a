import { describe, expect, it } from 'vitest';
import {
  compareTexts,
  laterWithEarlier,
  wordParts,
  type ComparedParagraph,
} from './versionComparison';

/** A row as a reader sees it: the words with removals in [-…-] and additions in {+…+}. */
function shown(row: ComparedParagraph): string {
  return wordParts(row)
    .map((part) =>
      part.kind === 'same'
        ? part.text
        : part.kind === 'removed'
          ? `[-${part.text}-]`
          : `{+${part.text}+}`,
    )
    .join('');
}

const three = '<p>One morning she left.</p><p>The road was long.</p><p>Night came.</p>';

describe('comparing two texts of a section', () => {
  it.each([
    {
      case: 'a changed word',
      earlier: three,
      later: '<p>One morning she left.</p><p>The road was short.</p><p>Night came.</p>',
      rows: ['One morning she left.', 'The road was [-long-]{+short+}.', 'Night came.'],
      passages: [null, 0, null],
    },
    {
      case: 'a moved paragraph',
      earlier: three,
      later: '<p>The road was long.</p><p>One morning she left.</p><p>Night came.</p>',
      rows: [
        '[-One morning she left.-]',
        'The road was long.',
        '{+One morning she left.+}',
        'Night came.',
      ],
      passages: [0, null, 1, null],
    },
    {
      case: 'an emptied section',
      earlier: three,
      later: '<p></p>',
      rows: ['[-One morning she left.-]', '[-The road was long.-]', '[-Night came.-]'],
      passages: [0, 0, 0],
    },
    {
      case: 'a changed word in Arabic, marked whole',
      earlier: '<p>خرجت إلى البحر.</p>',
      later: '<p>خرجت إلى النهر.</p>',
      rows: ['خرجت إلى [-البحر-]{+النهر+}.'],
      passages: [0],
    },
    {
      case: 'a paragraph put in, in a right-to-left text',
      earlier: '<p>كان يا ما كان</p>',
      later: '<p>كان يا ما كان</p><p>في قديم الزمان</p>',
      rows: ['كان يا ما كان', '{+في قديم الزمان+}'],
      passages: [null, 0],
    },
    {
      case: 'only the formatting differs',
      earlier: '<p>Night came.</p>',
      later: '<p><strong>Night</strong> came.</p>',
      rows: ['Night came.'],
      passages: [0],
    },
  ])('$case', ({ earlier, later, rows, passages }) => {
    const compared = compareTexts(earlier, later);
    expect(compared.map(shown)).toEqual(rows);
    expect(compared.map((row) => row.passage)).toEqual(passages);
  });

  it('takes back one paragraph and leaves the rest of the later text as it is', () => {
    const earlier = '<p>Alpha one.</p><p>Beta two.</p><p>Gamma three.</p><p>Delta.</p>';
    const later = '<p>Alpha ONE.</p><p>Beta two.</p><p>Gamma THREE.</p><p>Delta.</p><p>New.</p>';
    const compared = compareTexts(earlier, later);
    const gamma = compared.find((row) => row.earlier?.text === 'Gamma three.');
    expect(laterWithEarlier(compared, (row) => row === gamma)).toBe(
      '<p>Alpha ONE.</p><p>Beta two.</p><p>Gamma three.</p><p>Delta.</p><p>New.</p>',
    );
    // A paragraph put in since goes when its row is taken back; all of them give the earlier text.
    const added = compared.find((row) => row.earlier === null);
    expect(laterWithEarlier(compared, (row) => row === added)).toBe(
      '<p>Alpha ONE.</p><p>Beta two.</p><p>Gamma THREE.</p><p>Delta.</p>',
    );
    expect(laterWithEarlier(compared, () => true)).toBe(earlier);
  });

  it('keeps markup and escapes through a restore', () => {
    const earlier = '<h2>Part &amp; whole</h2><p>A <em>quiet</em> &lt;word&gt;.</p>';
    const later = '<h2>Part &amp; whole</h2><p>A loud word.</p>';
    const compared = compareTexts(earlier, later);
    expect(laterWithEarlier(compared, (row) => row.passage === 0)).toBe(earlier);
  });
});
