import { describe, expect, it } from 'vitest';
import { genreTemplates } from '../service/genreTemplates';
import { creationInput } from './CreateBookDialog';

const fields = {
  title: '  Dragons  ',
  bookType: 'fiction' as const,
  author: '',
  inSeries: false,
  seriesId: '',
  newSeriesName: null,
  useTemplate: false,
  template: null,
};
const mystery = genreTemplates.find((template) => template.genre === 'Mystery') ?? null;

describe('creationInput', () => {
  it.each([
    {
      name: 'a blank author falls back to the profile name',
      changes: {},
      profileAuthor: 'Ada Pen',
      expected: { title: 'Dragons', author: 'Ada Pen', bookType: 'fiction' },
    },
    {
      name: 'without a profile name the author is "Anonymous"',
      changes: { author: '   ' },
      profileAuthor: null,
      expected: { title: 'Dragons', author: 'Anonymous', bookType: 'fiction' },
    },
    {
      name: 'a chosen series is handed over',
      changes: { author: ' Ada ', inSeries: true, seriesId: 's1' },
      profileAuthor: null,
      expected: { title: 'Dragons', author: 'Ada', bookType: 'fiction', seriesId: 's1' },
    },
    {
      name: 'a new series name wins over an earlier choice and is trimmed',
      changes: { author: 'Ada', inSeries: true, seriesId: 's1', newSeriesName: ' Cycle ' },
      profileAuthor: null,
      expected: {
        title: 'Dragons',
        author: 'Ada',
        bookType: 'fiction',
        createNewSeries: { name: 'Cycle' },
      },
    },
    {
      name: 'a template is handed over only while its box is ticked',
      changes: { author: 'Ada', useTemplate: false, template: mystery },
      profileAuthor: null,
      expected: { title: 'Dragons', author: 'Ada', bookType: 'fiction' },
    },
  ])('$name', ({ changes, profileAuthor, expected }) => {
    expect(creationInput({ ...fields, ...changes }, profileAuthor)).toEqual(expected);
  });

  it.each([
    { name: 'the series box ticked with nothing chosen', changes: { inSeries: true } },
    { name: 'a blank new series name', changes: { inSeries: true, newSeriesName: '  ' } },
  ])('hands nothing over for $name', ({ changes }) => {
    expect(creationInput({ ...fields, ...changes }, null)).toBeNull();
  });
});
