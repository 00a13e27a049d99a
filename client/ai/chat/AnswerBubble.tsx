// One answer of the coach: its Markdown, the copy and rating actions, and the problem form a
// thumbs-down opens under it.

import { Check, Copy, ThumbsDown, ThumbsUp } from 'lucide-react';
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

const action = 'h-7 w-7 text-muted-foreground';

export function AnswerBubble(props: AnswerBubbleProps) {
  const { message, copied, problemFormOpen, tag, note } = props;
  return (
    <div className="max-w-[90%] self-start rounded-lg bg-muted px-3 py-2 text-sm">
      <MarkdownAnswer content={message.content} />
      <div className="mt-1 flex gap-1">
        <Button
          variant="ghost"
          size="icon"
          className={action}
          aria-label="Copy response"
          title="Copy response"
          onClick={props.onCopy}
        >
          {copied ? <Check className="h-3.5 w-3.5" /> : <Copy className="h-3.5 w-3.5" />}
        </Button>
        <Button
          variant="ghost"
          size="icon"
          className={`${action} ${message.feedback === 'positive' ? 'bg-primary/15 text-primary' : ''}`}
          aria-label="Helpful response"
          title="Helpful response"
          aria-pressed={message.feedback === 'positive'}
          onClick={props.onThumbsUp}
        >
          <ThumbsUp className="h-3.5 w-3.5" />
        </Button>
        <Button
          variant="ghost"
          size="icon"
          className={`${action} ${message.feedback === 'negative' ? 'bg-destructive/15 text-destructive' : ''}`}
          aria-label="Report problem with response"
          title="Report problem with response"
          aria-pressed={message.feedback === 'negative'}
          aria-expanded={problemFormOpen}
          onClick={props.onThumbsDown}
        >
          <ThumbsDown className="h-3.5 w-3.5" />
        </Button>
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
