// A button that opens a short list of commands below it. Choosing one never takes the focus
// from the text being edited.

import { ChevronDown } from 'lucide-react';
import { useEffect, useRef, useState, type MouseEvent } from 'react';

export function keepTextFocus(event: MouseEvent) {
  event.preventDefault();
}

export interface MenuItem {
  label: string;
  active?: boolean;
  run: () => void;
}

export interface DropdownMenuProps {
  label: string;
  title: string;
  items: MenuItem[];
  /** The side of the button the list lines up with. */
  align?: 'left' | 'right';
}

export function DropdownMenu({ label, title, items, align = 'left' }: DropdownMenuProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return undefined;
    const closeOutside = (event: globalThis.MouseEvent) => {
      if (!(event.target instanceof Node) || !root.current?.contains(event.target)) setOpen(false);
    };
    const closeOnEscape = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setOpen(false);
    };
    document.addEventListener('mousedown', closeOutside);
    document.addEventListener('keydown', closeOnEscape);
    return () => {
      document.removeEventListener('mousedown', closeOutside);
      document.removeEventListener('keydown', closeOnEscape);
    };
  }, [open]);

  return (
    <div ref={root} className="relative">
      <button
        type="button"
        aria-label={title}
        title={title}
        aria-expanded={open}
        onMouseDown={keepTextFocus}
        onClick={() => setOpen(!open)}
        className="h-8 rounded px-2 text-sm hover:bg-muted"
      >
        {label} <ChevronDown aria-hidden className="inline size-3.5" />
      </button>
      {open && (
        <div
          role="menu"
          aria-label={title}
          className={`absolute ${align === 'left' ? 'left-0' : 'right-0'} top-9 z-20 min-w-44 rounded-md border border-border bg-background p-1 shadow-md`}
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
              className={`block w-full rounded px-3 py-1.5 text-left text-sm hover:bg-muted ${item.active === true ? 'font-semibold' : ''}`}
            >
              {item.label}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
