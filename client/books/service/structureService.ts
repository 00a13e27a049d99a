// The manuscript tree's one read that is more than one record call: a book's sections, those of
// its chapters, without their text.

import { chapterRecord, sectionListingRecord } from './bookRecords';
import type { SectionListing } from './bookRows';

export const structureService = {
  async getSections(bookId: string): Promise<SectionListing[]> {
    const chapters = await chapterRecord.list(bookId);
    return sectionListingRecord.listUnder(chapters.map((chapter) => chapter.id));
  },
};
