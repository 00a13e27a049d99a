// The book feature: the library screen, the book record's service and queries, the role flags,
// and the manuscript structure panel that the editor screen mounts.

export { StructurePanel } from './structure/StructurePanel';
export type { StructurePanelProps } from './structure/StructurePanel';
export {
  sectionStatusEvent,
  useBookSections,
  useBookShape,
  useBookWordCount,
  useSectionWordCount,
  useSetSectionWordCount,
  useStructure,
} from './structure/structureQueries';
export {
  bookRecord,
  chapterRecord,
  partRecord,
  sectionListingRecord,
  seriesRecord,
} from './service/bookRecords';
export { StatusBadge } from './structure/StatusBadge';
export type { BookShape } from './structure/bookShape';
export { nextStatusStep, statusLook, sectionStatuses } from './structure/sectionStatus';
export type { SectionStatus } from './structure/sectionStatus';
export { bookKeys } from './service/bookKeys';
export { isDuplicateKey } from './service/rowIds';
export { useBook, useBookPermissions, useUpdateBook } from './service/bookQueries';
export type { BookAccess } from './service/bookQueries';
export type {
  Book,
  BookType,
  BookUpdate,
  Chapter,
  OwnedBook,
  Part,
  SectionListing,
  SharedBook,
} from './service/bookRows';
export { useOwnedBooks, useSharedBooks, useUserSeries } from './library/libraryQueries';
export { permissionsOf, noPermissions } from './permissions/bookPermissions';
export type { BookPermissions, BookRole } from './permissions/bookPermissions';
export { default as BooksDashboard } from './library/BooksDashboard';
export { CreateBookDialog } from './create/CreateBookDialog';
export type { CreateBookDialogProps } from './create/CreateBookDialog';
export { BookSettingsDialog } from './bookSettings/BookSettingsDialog';
export { genresByType } from './bookSettings/genres';
export type { BookSettingsDialogProps } from './bookSettings/BookSettingsDialog';
