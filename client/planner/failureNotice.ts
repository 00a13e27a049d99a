// The planner's one failure notice: "Error" with the service's message, or the fallback when it
// gave none.

import { toast } from '../core';

export function showFailure(error: unknown, fallback: string): void {
  toast({
    title: 'Error',
    description: error instanceof Error && error.message !== '' ? error.message : fallback,
    variant: 'destructive',
  });
}
