import { describe, expect, it } from 'vitest';
import { textDifference } from './textDifference';

describe('where two texts differ', () => {
  it.each([
    {
      case: 'a word typed at the end',
      saved: '<p>She walked home.</p>',
      local: '<p>She walked home. Rain.</p>',
      shown: { before: 'She walked home.', removed: '', added: 'Rain.', after: '' },
    },
    {
      case: 'a word changed between paragraphs',
      saved: '<p>One two</p><p>three four</p>',
      local: '<p>One two</p><p>THREE four</p>',
      shown: { before: 'One two', removed: 'three', added: 'THREE', after: 'four' },
    },
    {
      case: 'a character reference',
      saved: '<p>Tom &amp; Jerry</p>',
      local: '<p>Tom and Jerry</p>',
      shown: { before: 'Tom', removed: '&', added: 'and', after: 'Jerry' },
    },
  ])('shows $case with the shared words around it', ({ saved, local, shown }) => {
    expect(textDifference(saved, local)).toMatchObject(shown);
  });

  it('finds no difference in markup alone, and cuts long shared runs', () => {
    expect(textDifference('<p>Same words</p>', '<p><strong>Same</strong> words</p>')).toBeNull();
    const long = Array.from({ length: 20 }, (_, index) => `w${index}`).join(' ');
    const difference = textDifference(`<p>${long} end</p>`, `<p>${long} ending</p>`);
    expect(difference).toMatchObject({ before: 'w14 w15 w16 w17 w18 w19', moreBefore: true });
  });
});
