// A book's stage: planning, writing (the manuscript has been started) or ready.

const looks: Record<string, { label: string; className: string }> = {
  planning: {
    label: 'Planning',
    className: 'bg-purple-100 text-purple-800 dark:bg-purple-900/40 dark:text-purple-200',
  },
  draft: {
    label: 'Writing',
    className: 'bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-200',
  },
  ready: {
    label: 'Ready',
    className: 'bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-200',
  },
};

export function BookStatusBadge({ status }: { status: string }) {
  const look = looks[status] ?? { label: status, className: 'bg-muted text-muted-foreground' };
  return (
    <span className={`inline-flex rounded-full px-2 py-0.5 text-xs font-medium ${look.className}`}>
      {look.label}
    </span>
  );
}
