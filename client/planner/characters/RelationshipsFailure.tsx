// The relationships that could not be read, with the way to try again; nothing while they could.

import type { UseQueryResult } from '@tanstack/react-query';
import { LoadFailure } from '../../core';

export function RelationshipsFailure({ query }: { query: UseQueryResult<unknown> }) {
  if (!query.isError) return null;
  return (
    <LoadFailure
      what="The relationships could not be loaded."
      error={query.error}
      onRetry={() => void query.refetch()}
      retrying={query.isFetching}
    />
  );
}
