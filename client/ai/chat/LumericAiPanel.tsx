// The floating "Lumeric AI" button and the chat panel it opens. Each screen places one panel
// with where the author is; the chat itself is the page's one chat store.

import { History, Loader2, Send, Sparkles, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button, useAuth, useProfile } from '../../core';
import { AnswerBubble } from './AnswerBubble';
import { ChatHistoryDrawer } from './ChatHistoryDrawer';
import type { ChatAuthor } from './feedbackTicket';
import type { ChatPlace } from './chatStore';
import { useLumericChat } from './useLumericChat';

export type LumericAiPanelProps = ChatPlace;

export function LumericAiPanel({ location, bookId = null, sectionId = null }: LumericAiPanelProps) {
  const { state, chat } = useLumericChat();
  const { user } = useAuth();
  const { profile } = useProfile();
  const [question, setQuestion] = useState('');
  const input = useRef<HTMLTextAreaElement>(null);
  const end = useRef<HTMLDivElement>(null);
  const place: ChatPlace = { location, bookId, sectionId };

  // The input takes the focus when the panel opens and again when an answer is in.
  useEffect(() => {
    if (state.open && !state.sending) input.current?.focus();
  }, [state.open, state.sending]);
  useEffect(() => {
    end.current?.scrollIntoView?.({ block: 'end' });
  }, [state.messages, state.sending]);

  if (!state.open) {
    return (
      <Button
        id="tour-lumeric-ai"
        onClick={() => void chat.open()}
        className="fixed bottom-4 end-4 z-40 rounded-full shadow-lg"
      >
        <Sparkles className="h-4 w-4" aria-hidden="true" />
        Lumeric AI
      </Button>
    );
  }

  const author: ChatAuthor = {
    id: user?.id ?? null,
    email: user?.email ?? null,
    penName: profile?.pen_name ?? null,
    fullName: profile?.full_name ?? null,
  };
  const send = () => {
    if (state.sending) return;
    const text = question;
    setQuestion('');
    void chat.send(text, place);
  };

  return (
    <section
      id="tour-lumeric-ai"
      aria-label="Lumeric AI"
      className="fixed bottom-4 end-4 z-40 flex h-[min(640px,calc(100dvh-2rem))] w-[min(420px,calc(100vw-2rem))] flex-col overflow-hidden rounded-xl border border-border bg-background text-foreground shadow-2xl"
    >
      <header className="flex items-center gap-2 border-b border-border px-3 py-2">
        <Sparkles className="h-5 w-5 text-primary" aria-hidden="true" />
        <div className="min-w-0 flex-1">
          <h2 className="truncate text-sm font-semibold">Lumeric AI – Writing Coach</h2>
          <p className="truncate text-xs text-muted-foreground">Your creative writing partner</p>
        </div>
        <Button
          variant="ghost"
          size="icon"
          aria-label="Chat history"
          title="Chat history"
          aria-expanded={state.historyOpen}
          onClick={() => chat.toggleHistory()}
        >
          <History className="h-4 w-4" />
        </Button>
        <Button
          variant="ghost"
          size="icon"
          aria-label="Close Lumeric AI"
          title="Close"
          onClick={() => chat.close()}
        >
          <X className="h-4 w-4" />
        </Button>
      </header>
      <div className="relative min-h-0 flex-1">
        {state.historyOpen && (
          <ChatHistoryDrawer
            sessions={state.sessions}
            loading={state.sessionsLoading}
            currentSessionId={state.currentSessionId}
            onChoose={(id) => chat.chooseChat(id)}
            onNewChat={() => chat.newChat()}
            onDelete={(id) => void chat.deleteChat(id)}
          />
        )}
        <div className="flex h-full flex-col gap-2 overflow-y-auto p-3" aria-live="polite">
          {state.messages.length === 0 && !state.sending ? (
            <div className="m-auto max-w-xs text-center">
              <p className="font-medium">Ask Lumeric AI about your story</p>
              <p className="mt-1 text-sm text-muted-foreground">
                I know where you are in the app and will coach you—not write for you.
              </p>
            </div>
          ) : (
            state.messages.map((message) =>
              message.role === 'user' ? (
                <p
                  key={message.id}
                  dir="auto"
                  className="max-w-[85%] self-end whitespace-pre-wrap break-words rounded-lg bg-primary px-3 py-2 text-sm text-primary-foreground"
                >
                  {message.content}
                </p>
              ) : (
                <AnswerBubble
                  key={message.id}
                  message={message}
                  copied={state.copiedId === message.id}
                  problemFormOpen={state.problemFormFor === message.id}
                  tag={state.tag}
                  note={state.note}
                  onCopy={() => void chat.copy(message)}
                  onThumbsUp={() => chat.thumbsUp(message, place)}
                  onThumbsDown={() => chat.toggleProblemForm(message.id)}
                  onTag={(tag) => chat.setTag(tag)}
                  onNote={(note) => chat.setNote(note)}
                  onSubmitProblem={() => chat.submitProblem(message, place, author)}
                />
              ),
            )
          )}
          {state.sending && (
            <p
              className="flex items-center gap-2 self-start rounded-lg bg-muted px-3 py-2 text-sm"
              role="status"
            >
              <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" />
              Lumeric is thinking…
            </p>
          )}
          <div ref={end} />
        </div>
      </div>
      <form
        className="flex items-end gap-2 border-t border-border p-2"
        onSubmit={(event) => {
          event.preventDefault();
          send();
        }}
      >
        <textarea
          ref={input}
          rows={1}
          dir="auto"
          value={question}
          disabled={state.sending}
          onChange={(event) => setQuestion(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
              event.preventDefault();
              send();
            }
          }}
          placeholder="Ask Lumeric AI…"
          aria-label="Ask Lumeric AI"
          className="max-h-32 min-h-9 flex-1 resize-none rounded-md border border-border bg-background px-2 py-1.5 text-sm"
        />
        <Button
          type="submit"
          size="icon"
          aria-label="Send message"
          disabled={state.sending || question.trim() === ''}
        >
          <Send className="h-4 w-4 rtl:-scale-x-100" />
        </Button>
      </form>
    </section>
  );
}
