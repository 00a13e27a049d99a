import { statusLook } from './sectionStatus';

export function StatusBadge({ status }: { status: string | null | undefined }) {
  const look = statusLook(status);
  return (
    <span
      className={`inline-flex shrink-0 rounded-full px-2 whitespace-nowrap py-0.5 text-xs font-medium ${look.badgeClass}`}
    >
      {look.label}
    </span>
  );
}
