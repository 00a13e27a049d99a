// The drawer of earlier chats over the chat area: choose one, start a new one, delete one.

import { BookOpen, Loader2, MessageSquare, Plus, Trash2 } from 'lucide-react';
import { Button } from '../../core';
import type { ChatSession } from './chatMessages';

export interface ChatHistoryDrawerProps {
  sessions: ChatSession[];
  loading: boolean;
  currentSessionId: string | null;
  onChoose: (sessionId: string) => void;
  onNewChat: () => void;
  onDelete: (sessionId: string) => void;
}

export function ChatHistoryDrawer(props: ChatHistoryDrawerProps) {
  const { sessions, loading, currentSessionId } = props;
  return (
    <div
      className="absolute inset-0 z-10 flex flex-col bg-background"
      role="region"
      aria-label="Chat history"
    >
      <div className="border-b border-border p-2">
        <Button variant="outline" size="sm" className="w-full" onClick={props.onNewChat}>
          <Plus className="h-4 w-4" aria-hidden="true" />
          New Chat
        </Button>
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto p-2">
        {loading && sessions.length === 0 ? (
          <div className="flex justify-center p-4" role="status" aria-label="Loading chats">
            <Loader2 className="h-5 w-5 animate-spin" aria-hidden="true" />
          </div>
        ) : sessions.length === 0 ? (
          <p className="p-4 text-center text-sm text-muted-foreground">
            No previous chats yet. Start a conversation!
          </p>
        ) : (
          <ul className="space-y-1">
            {sessions.map((session) => {
              const current = session.id === currentSessionId;
              const Icon = session.book_id === null ? MessageSquare : BookOpen;
              return (
                <li
                  key={session.id}
                  className={`flex items-center gap-1 rounded-md ${current ? 'bg-primary/10' : 'hover:bg-muted'}`}
                >
                  <button
                    type="button"
                    aria-current={current ? 'true' : undefined}
                    onClick={() => props.onChoose(session.id)}
                    className="flex min-w-0 flex-1 items-center gap-2 px-2 py-1.5 text-start text-sm"
                  >
                    <Icon
                      className="h-4 w-4 shrink-0 text-muted-foreground"
                      aria-label={session.book_id === null ? undefined : 'Book chat'}
                    />
                    <span className="min-w-0 flex-1">
                      <span className="block truncate">{session.title || 'New Chat'}</span>
                      <span className="block text-xs text-muted-foreground">
                        {new Date(session.updated_at).toLocaleDateString()}
                      </span>
                    </span>
                  </button>
                  <Button
                    variant="ghost"
                    size="icon"
                    className="h-7 w-7 shrink-0 text-muted-foreground"
                    aria-label="Delete chat"
                    title="Delete chat"
                    onClick={() => props.onDelete(session.id)}
                  >
                    <Trash2 className="h-3.5 w-3.5" />
                  </Button>
                </li>
              );
            })}
          </ul>
        )}
      </div>
    </div>
  );
}
