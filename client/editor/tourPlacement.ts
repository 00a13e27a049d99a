// Where a tour step's note sits beside what it points at, as the page's text runs: the steps
// are written for left-to-right pages, and in a right-to-left page the panes are mirrored, so
// a note "right of" the structure panel would fall off the window.

import type { Step } from 'react-joyride';

export type StepPlacement = NonNullable<Step['placement']>;

export function placementFor(placement: StepPlacement, direction: 'ltr' | 'rtl'): StepPlacement {
  if (direction === 'ltr') return placement;
  if (placement.startsWith('left')) return placement.replace('left', 'right') as StepPlacement;
  if (placement.startsWith('right')) return placement.replace('right', 'left') as StepPlacement;
  return placement;
}
