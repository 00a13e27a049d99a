// A short list of timeline events: title, date and a clipped description.

import type { TimelineEvent } from './timelineEvents';

export function EventList({ events }: { events: readonly TimelineEvent[] }) {
  return (
    <ul className="space-y-2">
      {events.map((event) => (
        <li key={event.id} className="rounded-md border border-border p-2 text-sm">
          <div className="flex justify-between gap-2">
            <span className="font-medium">{event.title}</span>
            {event.event_date && (
              <span className="text-xs text-muted-foreground">{event.event_date}</span>
            )}
          </div>
          {event.description && (
            <p className="line-clamp-2 text-muted-foreground">{event.description}</p>
          )}
        </li>
      ))}
    </ul>
  );
}
