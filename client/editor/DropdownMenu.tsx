// A button that opens a short list of commands below it. Choosing one never takes the focus
// from the text being edited. The list is placed against the window, not its row, so that a row
// that scrolls sideways (the toolbar on a phone) does not cut it off; scrolling closes it.

import { ChevronDown } from 'lucide-react';
import {
  useEffect,
  useRef,
  useState,
  type CSSProperties,
  type MouseEvent,
  type ReactNode,
} from 'react';

export function keepTextFocus(event: MouseEvent) {
  event.preventDefault();
}

export interface MenuItem {
  label: string;
  active?: boolean;
  run: () => void;
}

export interface DropdownMenuProps {
  label: ReactNode;
  title: string;
  items: MenuItem[];
  /** The side of the button the list lines up with: its start or its end, as the text runs. */
  align?: 'start' | 'end';
}

const gapPx = 4;

/** Where the list goes: below the button, lined up with the side asked for. */
function placeBelow(button: DOMRect, align: 'start' | 'end'): CSSProperties {
  const rightToLeft = document.documentElement.dir === 'rtl';
  const leftEdge = (align === 'start') !== rightToLeft;
  return leftEdge
    ? { top: button.bottom + gapPx, left: button.left }
    : { top: button.bottom + gapPx, right: window.innerWidth - button.right };
}

export function DropdownMenu({ label, title, items, align = 'start' }: DropdownMenuProps) {
  const root = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<CSSProperties | null>(null);
  const open = place !== null;
  const setOpen = (next: boolean) =>
    setPlace(
      next && root.current !== null
        ? placeBelow(root.current.getBoundingClientRect(), align)
        : null,
    );

  useEffect(() => {
    if (!open) return undefined;
    const close = () => setPlace(null);
    const closeOutside = (event: globalThis.MouseEvent) => {
      if (!(event.target instanceof Node) || !root.current?.contains(event.target)) close();
    };
    const closeOnEscape = (event: KeyboardEvent) => {
      if (event.key === 'Escape') close();
    };
    document.addEventListener('mousedown', closeOutside);
    document.addEventListener('keydown', closeOnEscape);
    // Any scroll would leave the list behind its button.
    window.addEventListener('scroll', close, true);
    window.addEventListener('resize', close);
    return () => {
      document.removeEventListener('mousedown', closeOutside);
      document.removeEventListener('keydown', closeOnEscape);
      window.removeEventListener('scroll', close, true);
      window.removeEventListener('resize', close);
    };
  }, [open]);

  return (
    <div ref={root} className="shrink-0">
      <button
        type="button"
        aria-label={title}
        title={title}
        aria-expanded={open}
        onMouseDown={keepTextFocus}
        onClick={() => setOpen(!open)}
        className="inline-flex h-8 items-center gap-1 rounded px-2 text-sm whitespace-nowrap hover:bg-muted"
      >
        {label} <ChevronDown aria-hidden className="size-3.5" />
      </button>
      {open && (
        <div
          role="menu"
          aria-label={title}
          style={place}
          className="fixed z-30 min-w-44 rounded-md border border-border bg-background p-1 shadow-md"
        >
          {items.map((item) => (
            <button
              key={item.label}
              type="button"
              role="menuitem"
              onMouseDown={keepTextFocus}
              onClick={() => {
                item.run();
                setOpen(false);
              }}
              className={`block w-full rounded px-3 py-1.5 text-start text-sm hover:bg-muted ${item.active === true ? 'font-semibold' : ''}`}
            >
              {item.label}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
