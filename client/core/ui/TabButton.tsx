// One tab of a row of tabs (the library's lists, the create-book dialog's ways, the planner's
// lists and views), its label kept on one line.

export function TabButton({
  active,
  onClick,
  label,
  count = 0,
  badge,
}: {
  active: boolean;
  onClick: () => void;
  label: string;
  /** Shown after the label when not zero. */
  count?: number;
  badge?: string;
}) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={active}
      onClick={onClick}
      className={`whitespace-nowrap rounded-md px-3 py-1.5 text-sm ${active ? 'bg-background font-medium shadow-sm' : 'text-muted-foreground'}`}
    >
      {label}
      {count > 0 ? ` (${count})` : ''}
      {badge !== undefined && (
        <span className="ms-2 rounded-full bg-primary/15 px-2 py-0.5 text-xs font-medium text-primary">
          {badge}
        </span>
      )}
    </button>
  );
}
