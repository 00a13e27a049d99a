// The formatting toolbar over the section text. Buttons show whether their format is active
// and never take the focus from the text. One row at every width, kept in view while the text
// scrolls; a row wider than the pane scrolls sideways.

import {
  AlignCenter,
  AlignJustify,
  AlignLeft,
  AlignRight,
  Ellipsis,
  List,
  ListOrdered,
  Redo2,
  Undo2,
} from 'lucide-react';
import type { Editor } from '@tiptap/core';
import { useEditorState } from '@tiptap/react';
import type { ReactNode } from 'react';
import { useScreenWidth } from '../core';
import { DropdownMenu, keepTextFocus } from './DropdownMenu';

interface ToolButtonProps {
  label: string;
  active?: boolean;
  disabled?: boolean;
  onRun: () => void;
  children: ReactNode;
}

function ToolButton({ label, active = false, disabled = false, onRun, children }: ToolButtonProps) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      aria-pressed={active}
      disabled={disabled}
      onMouseDown={keepTextFocus}
      onClick={onRun}
      className={`h-8 min-w-8 shrink-0 rounded px-2 text-sm disabled:opacity-40 ${active ? 'bg-muted font-semibold' : 'hover:bg-muted'}`}
    >
      {children}
    </button>
  );
}

const Separator = () => <span aria-hidden className="mx-1 h-6 w-px shrink-0 bg-border" />;

export function EditorToolbar({ editor }: { editor: Editor }) {
  const narrow = useScreenWidth() === 'narrow';
  const active = useEditorState({
    editor,
    selector: ({ editor: current }) => ({
      canUndo: current.can().undo(),
      canRedo: current.can().redo(),
      paragraph: current.isActive('paragraph'),
      heading1: current.isActive('heading', { level: 1 }),
      heading2: current.isActive('heading', { level: 2 }),
      heading3: current.isActive('heading', { level: 3 }),
      bold: current.isActive('bold'),
      italic: current.isActive('italic'),
      underline: current.isActive('underline'),
      strike: current.isActive('strike'),
      left: current.isActive({ textAlign: 'left' }),
      center: current.isActive({ textAlign: 'center' }),
      right: current.isActive({ textAlign: 'right' }),
      justify: current.isActive({ textAlign: 'justify' }),
      bulletList: current.isActive('bulletList'),
      orderedList: current.isActive('orderedList'),
      blockquote: current.isActive('blockquote'),
      subscript: current.isActive('subscript'),
      superscript: current.isActive('superscript'),
    }),
  });
  const chain = () => editor.chain().focus();

  return (
    <div
      role="toolbar"
      aria-label="Formatting"
      className="sticky top-0 z-10 flex items-center gap-0.5 overflow-x-auto border-b border-border bg-background px-2 py-1"
    >
      <ToolButton label="Undo" disabled={!active.canUndo} onRun={() => chain().undo().run()}>
        <Undo2 aria-hidden className="size-4" />
      </ToolButton>
      <ToolButton label="Redo" disabled={!active.canRedo} onRun={() => chain().redo().run()}>
        <Redo2 aria-hidden className="size-4" />
      </ToolButton>
      <Separator />
      <DropdownMenu
        label="Style"
        title="Text Styles"
        items={[
          { label: 'Paragraph', active: active.paragraph, run: () => chain().setParagraph().run() },
          ...([1, 2, 3] as const).map((level) => ({
            label: `Heading ${level}`,
            active: active[`heading${level}`],
            run: () => chain().toggleHeading({ level }).run(),
          })),
        ]}
      />
      <Separator />
      <ToolButton label="Bold" active={active.bold} onRun={() => chain().toggleBold().run()}>
        <strong>B</strong>
      </ToolButton>
      <ToolButton label="Italic" active={active.italic} onRun={() => chain().toggleItalic().run()}>
        <em>I</em>
      </ToolButton>
      <ToolButton
        label="Underline"
        active={active.underline}
        onRun={() => chain().toggleUnderline().run()}
      >
        <u>U</u>
      </ToolButton>
      <ToolButton
        label="Strikethrough"
        active={active.strike}
        onRun={() => chain().toggleStrike().run()}
      >
        <s>S</s>
      </ToolButton>
      {!narrow && (
        <>
          <Separator />
          {(
            [
              ['Align Left', 'left', AlignLeft],
              ['Align Center', 'center', AlignCenter],
              ['Align Right', 'right', AlignRight],
              ['Justify', 'justify', AlignJustify],
            ] as const
          ).map(([label, alignment, Icon]) => (
            <ToolButton
              key={alignment}
              label={label}
              active={active[alignment]}
              onRun={() => chain().setTextAlign(alignment).run()}
            >
              <Icon aria-hidden className="size-4" />
            </ToolButton>
          ))}
        </>
      )}
      <Separator />
      <ToolButton
        label="Bullet List"
        active={active.bulletList}
        onRun={() => chain().toggleBulletList().run()}
      >
        <List aria-hidden className="size-4" />
      </ToolButton>
      <ToolButton
        label="Ordered List"
        active={active.orderedList}
        onRun={() => chain().toggleOrderedList().run()}
      >
        <ListOrdered aria-hidden className="size-4" />
      </ToolButton>
      <Separator />
      <DropdownMenu
        label={<Ellipsis aria-hidden className="size-4" />}
        title="More Formatting"
        items={[
          {
            label: 'Blockquote',
            active: active.blockquote,
            run: () => chain().toggleBlockquote().run(),
          },
          { label: 'Scene Break', run: () => chain().setHorizontalRule().run() },
          {
            label: 'Subscript',
            active: active.subscript,
            run: () => chain().toggleSubscript().run(),
          },
          {
            label: 'Superscript',
            active: active.superscript,
            run: () => chain().toggleSuperscript().run(),
          },
          { label: 'Clear Formatting', run: () => chain().unsetAllMarks().run() },
        ]}
      />
    </div>
  );
}
