// One answer of the coach: its Markdown, the copy and rating actions, and the problem form a
// thumbs-down opens under it.

import { Check, Copy, ThumbsDown, ThumbsUp } from 'lucide-react';
import type { ReactNode } from 'react';
import { Button } from '../../core';
import { problemTags, type ChatMessage } from './chatMessages';
import { MarkdownAnswer } from './MarkdownAnswer';

export interface AnswerBubbleProps {
  message: ChatMessage;
  copied: boolean;
  problemFormOpen: boolean;
  tag: string;
  note: string;
  onCopy: () => void;
  onThumbsUp: () => void;
  onThumbsDown: () => void;
  onTag: (tag: string) => void;
  onNote: (note: string) => void;
  onSubmitProblem: () => void;
}

/** A small icon action under an answer; a rating shows whether it is the chosen one. */
function BubbleAction(props: {
  label: string;
  onClick: () => void;
  children: ReactNode;
  pressed?: boolean;
  pressedLook?: string;
  expanded?: boolean;
}) {
  return (
    <Button
      variant="ghost"
      size="icon"
      className={`h-7 w-7 text-muted-foreground ${props.pressed ? props.pressedLook : ''}`}
      aria-label={props.label}
      title={props.label}
      aria-pressed={props.pressed}
      aria-expanded={props.expanded}
      onClick={props.onClick}
    >
      {props.children}
    </Button>
  );
}

export function AnswerBubble(props: AnswerBubbleProps) {
  const { message, copied, problemFormOpen, tag, note } = props;
  return (
    <div className="max-w-[90%] self-start rounded-lg bg-muted px-3 py-2 text-sm">
      <MarkdownAnswer content={message.content} />
      <div className="mt-1 flex gap-1">
        <BubbleAction label="Copy response" onClick={props.onCopy}>
          {copied ? <Check className="h-3.5 w-3.5" /> : <Copy className="h-3.5 w-3.5" />}
        </BubbleAction>
        <BubbleAction
          label="Helpful response"
          pressed={message.feedback === 'positive'}
          pressedLook="bg-primary/15 text-primary"
          onClick={props.onThumbsUp}
        >
          <ThumbsUp className="h-3.5 w-3.5" />
        </BubbleAction>
        <BubbleAction
          label="Report problem with response"
          pressed={message.feedback === 'negative'}
          pressedLook="bg-destructive/15 text-destructive"
          expanded={problemFormOpen}
          onClick={props.onThumbsDown}
        >
          <ThumbsDown className="h-3.5 w-3.5" />
        </BubbleAction>
      </div>
      {problemFormOpen && (
        <form
          className="mt-2 space-y-2 rounded-md border border-border bg-background p-2"
          aria-label="What went wrong?"
          onSubmit={(event) => {
            event.preventDefault();
            props.onSubmitProblem();
          }}
        >
          <p className="font-medium">What went wrong?</p>
          <div className="flex flex-wrap gap-1" role="radiogroup" aria-label="Reason">
            {problemTags.map((each) => (
              <button
                key={each}
                type="button"
                role="radio"
                aria-checked={tag === each}
                onClick={() => props.onTag(each)}
                className={`rounded-full border px-2 py-0.5 text-xs ${tag === each ? 'border-primary bg-primary text-primary-foreground' : 'border-border'}`}
              >
                {each}
              </button>
            ))}
          </div>
          <input
            type="text"
            dir="auto"
            value={note}
            onChange={(event) => props.onNote(event.target.value)}
            placeholder="Optional notes to help us improve..."
            aria-label="Note"
            className="w-full rounded-md border border-border bg-background px-2 py-1 text-xs"
          />
          <div className="flex justify-end gap-2">
            <Button variant="ghost" size="sm" onClick={props.onThumbsDown}>
              Cancel
            </Button>
            <Button type="submit" size="sm">
              Submit
            </Button>
          </div>
        </form>
      )}
    </div>
  );
}
