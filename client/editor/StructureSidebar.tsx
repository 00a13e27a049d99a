// The structure panel's column on wide and medium screens, with a handle that resizes it by
// pointer or keyboard. The width is a preference of the user on this device.

import { useRef, useState, type KeyboardEvent, type PointerEvent, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { localStore, type KeyValueStore } from '../core';

export const sidebarWidths = { least: 220, initial: 288, most: 560, step: 16 } as const;

export function sidebarWidthKey(userId: string): string {
  return `lumeric_structure_width:${userId}`;
}

export function clampSidebarWidth(width: number): number {
  return Math.round(Math.min(sidebarWidths.most, Math.max(sidebarWidths.least, width)));
}

/** The stored width of a user, or the initial one when none (or nothing sensible) is stored. */
export function storedSidebarWidth(store: KeyValueStore, userId: string | null): number {
  const text = userId === null ? null : store.get(sidebarWidthKey(userId));
  const width = text === null ? Number.NaN : Number(text);
  return Number.isFinite(width) ? clampSidebarWidth(width) : sidebarWidths.initial;
}

/**
 * The width a key press on the handle gives; null for keys the handle leaves alone. Arrows move
 * the edge the way they point, so in a right-to-left layout (panel on the right) ArrowLeft widens.
 */
export function widthAfterKey(width: number, key: string, rtl: boolean): number | null {
  const wider = rtl ? 'ArrowLeft' : 'ArrowRight';
  const narrower = rtl ? 'ArrowRight' : 'ArrowLeft';
  switch (key) {
    case wider:
      return clampSidebarWidth(width + sidebarWidths.step);
    case narrower:
      return clampSidebarWidth(width - sidebarWidths.step);
    case 'Home':
      return sidebarWidths.least;
    case 'End':
      return sidebarWidths.most;
    default:
      return null;
  }
}

export function StructureSidebar({
  userId,
  id,
  children,
}: {
  userId: string | null;
  id: string | undefined;
  children: ReactNode;
}) {
  const { i18n } = useTranslation();
  const rtl = i18n.dir() === 'rtl';
  const [width, setWidth] = useState(() => storedSidebarWidth(localStore, userId));
  const dragStart = useRef<{ x: number; width: number } | null>(null);

  const keep = (next: number) => {
    setWidth(next);
    if (userId !== null) localStore.set(sidebarWidthKey(userId), String(next));
  };

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    event.currentTarget.setPointerCapture(event.pointerId);
    dragStart.current = { x: event.clientX, width };
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const start = dragStart.current;
    if (start === null) return;
    const moved = event.clientX - start.x;
    setWidth(clampSidebarWidth(start.width + (rtl ? -moved : moved)));
  };
  const onPointerUp = () => {
    if (dragStart.current === null) return;
    dragStart.current = null;
    keep(width);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const next = widthAfterKey(width, event.key, rtl);
    if (next === null) return;
    event.preventDefault();
    keep(next);
  };

  return (
    <>
      <aside id={id} style={{ width }} className="shrink-0 overflow-y-auto">
        {children}
      </aside>
      <div
        role="separator"
        aria-orientation="vertical"
        aria-label="Resize structure panel"
        aria-valuemin={sidebarWidths.least}
        aria-valuemax={sidebarWidths.most}
        aria-valuenow={width}
        tabIndex={0}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerUp}
        onKeyDown={onKeyDown}
        onDoubleClick={() => keep(sidebarWidths.initial)}
        className="w-1.5 shrink-0 cursor-col-resize touch-none border-s border-border hover:bg-primary/30 focus-visible:bg-primary/40 focus-visible:outline-none"
      />
    </>
  );
}
