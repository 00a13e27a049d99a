// A tab of the planner's tab rows (the home's lists, a section's views).

import type { ReactNode } from 'react';

export function TabButton(props: { active: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={props.active}
      onClick={props.onClick}
      className={`rounded-md px-3 py-1.5 text-sm whitespace-nowrap ${props.active ? 'bg-background font-medium shadow-sm' : 'text-muted-foreground'}`}
    >
      {props.children}
    </button>
  );
}
