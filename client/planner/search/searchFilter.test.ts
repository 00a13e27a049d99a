import { describe, expect, it } from 'vitest';
import { anyColumnContains, containsPattern } from './searchFilter';

describe('the search filter', () => {
  it.each([
    { typed: 'plain', filter: 'title.ilike."*plain*"' },
    { typed: '50%', filter: 'title.ilike."*50\\\\%*"' },
    { typed: 'a_b', filter: 'title.ilike."*a\\\\_b*"' },
    { typed: 'x*y', filter: 'title.ilike."*x\\\\*y*"' },
    { typed: 'Smith, John', filter: 'title.ilike."*Smith, John*"' },
    { typed: 'f(x)', filter: 'title.ilike."*f(x)*"' },
    { typed: 'say "hi"', filter: 'title.ilike."*say \\"hi\\"*"' },
    { typed: 'back\\slash', filter: 'title.ilike."*back\\\\\\\\slash*"' },
    { typed: 'a.ilike.b', filter: 'title.ilike."*a.ilike.b*"' },
  ])('quotes and escapes $typed', ({ typed, filter }) => {
    expect(anyColumnContains(['title'], typed)).toBe(filter);
  });

  it('joins the columns into one any-of list', () => {
    expect(anyColumnContains(['name', 'role'], 'a,b')).toBe(
      'name.ilike."*a,b*",role.ilike."*a,b*"',
    );
  });

  it('escapes the like wildcards so that only the typed text matches', () => {
    // Read back as the service reads a like pattern: `*` any text, `\` makes the next literal.
    const asRegExp = (pattern: string) =>
      new RegExp(
        `^${[...pattern.matchAll(/\\(.)|(\*)|(_)|(.)/gs)]
          .map(([, literal, star, one, plain]) => {
            if (star !== undefined) return '.*';
            if (one !== undefined) return '.';
            return (literal ?? plain ?? '').replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
          })
          .join('')}$`,
        'is',
      );
    const cases = [
      { typed: 'a_b', holds: 'xa_by', lacks: 'xaXby' },
      { typed: '50%', holds: 'only 50% left', lacks: '500 left' },
      { typed: 'a,b', holds: 'a,b', lacks: 'a b' },
      { typed: 'r*', holds: 'Star*', lacks: 'Starling' },
      { typed: 'k\\s', holds: 'Back\\slash', lacks: 'Backslash' },
    ];
    for (const { typed, holds, lacks } of cases) {
      const pattern = asRegExp(containsPattern(typed));
      expect(pattern.test(holds), `${typed} in ${holds}`).toBe(true);
      expect(pattern.test(lacks), `${typed} in ${lacks}`).toBe(false);
    }
  });
});
