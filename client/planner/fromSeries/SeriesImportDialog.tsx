// "Import from Series" for a book in a series: what the series holds to bring into the book.
// Bringing it in needs the book's link rows to the series, which come with the series screens;
// until then the dialog lists what is there and says so.

import { Button, defineRecord, FormDialog, LoadFailure, useRecords } from '../../core';

interface SeriesEntry {
  id: string;
  name: string;
  /** A character's role. */
  role?: string | null;
  /** A location's type. */
  location_type?: string | null;
}

const seriesCharacters = defineRecord<'series_characters', SeriesEntry>({
  table: 'series_characters',
  parentKey: 'series_id',
  select: 'id,name,role',
  order: [{ column: 'name' }],
  listKey: (seriesId) => ['series', seriesId, 'characters'],
});

const seriesLocations = defineRecord<'series_locations', SeriesEntry>({
  table: 'series_locations',
  parentKey: 'series_id',
  select: 'id,name,location_type',
  order: [{ column: 'name' }],
  listKey: (seriesId) => ['series', seriesId, 'locations'],
});

export function SeriesImportDialog(props: {
  seriesId: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  return (
    <FormDialog
      open={props.open}
      onOpenChange={props.onOpenChange}
      title="Import from Series"
      description="Select characters, locations, and other elements from your series to add to this book."
    >
      {props.open && <SeriesContents seriesId={props.seriesId} />}
      <p className="text-sm">
        Adding series characters and locations to this book is not available yet in this version of
        Lumeric.
      </p>
      <div className="flex justify-end">
        <Button variant="outline" onClick={() => props.onOpenChange(false)}>
          Close
        </Button>
      </div>
    </FormDialog>
  );
}

function SeriesContents({ seriesId }: { seriesId: string }) {
  const lists = [
    { title: 'Characters', query: useRecords(seriesCharacters, seriesId) },
    { title: 'Locations', query: useRecords(seriesLocations, seriesId) },
  ];
  return (
    <div className="grid gap-3 sm:grid-cols-2">
      {lists.map(({ title, query }) => (
        <section key={title} aria-label={title} className="space-y-1">
          <h3 className="text-sm font-semibold">
            {title} ({query.data?.length ?? '…'})
          </h3>
          {query.isError ? (
            <LoadFailure
              compact
              what={`The series’ ${title.toLowerCase()} could not be loaded.`}
              error={query.error}
              onRetry={() => void query.refetch()}
              retrying={query.isFetching}
            />
          ) : query.data?.length === 0 ? (
            <p className="text-sm text-muted-foreground">No {title.toLowerCase()} available.</p>
          ) : (
            <ul className="max-h-48 space-y-1 overflow-y-auto text-sm">
              {query.data?.map((entry) => (
                <li key={entry.id}>
                  {entry.name}
                  {(entry.role ?? entry.location_type) && (
                    <span className="text-muted-foreground">
                      {' '}
                      · {entry.role ?? entry.location_type}
                    </span>
                  )}
                </li>
              ))}
            </ul>
          )}
        </section>
      ))}
    </div>
  );
}
