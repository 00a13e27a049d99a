// The book's writing goals on the overview: the word target against what the manuscript holds,
// the daily goal and the target date, and their editing.

import { useState } from 'react';
import {
  Button,
  ProgressBar,
  TextField,
  formatCount,
  parseCount,
  progressPercent,
  toast,
} from '../../core';
import { useUpdateBook, type Book } from '../../books';
import { showFailure } from '../failureNotice';

interface Goals {
  target_word_count: number;
  daily_word_goal: number;
  target_completion_date: string | null;
}

export function goalsOf(stored: unknown): Goals {
  const goals = (typeof stored === 'object' && stored !== null ? stored : {}) as Record<
    string,
    unknown
  >;
  const number = (value: unknown) => (typeof value === 'number' && value > 0 ? value : 0);
  return {
    target_word_count: number(goals.target_word_count),
    daily_word_goal: number(goals.daily_word_goal),
    target_completion_date:
      typeof goals.target_completion_date === 'string' && goals.target_completion_date !== ''
        ? goals.target_completion_date
        : null,
  };
}

export function WritingGoals({ book, actualWords }: { book: Book; actualWords: number | null }) {
  const goals = goalsOf(book.writing_goals);
  const actual = actualWords ?? book.current_word_count;
  const [draft, setDraft] = useState<{ target: string; daily: string; date: string } | null>(null);
  const update = useUpdateBook({
    onFailed: (error) => showFailure(error, 'Failed to update writing goals'),
  });

  if (draft !== null) {
    const save = () =>
      update.mutate(
        {
          id: book.id,
          changes: {
            writing_goals: {
              target_word_count: parseCount(draft.target),
              daily_word_goal: parseCount(draft.daily),
              target_completion_date: draft.date === '' ? null : draft.date,
              current_word_count: actual,
            },
          },
        },
        {
          onSuccess: () => {
            setDraft(null);
            toast({
              title: 'Writing goals updated',
              description: 'Your writing goals have been saved',
            });
          },
        },
      );
    return (
      <div className="grid gap-3 sm:grid-cols-3">
        <TextField
          label="Target Word Count"
          type="number"
          min={0}
          value={draft.target}
          onChange={(event) => setDraft({ ...draft, target: event.target.value })}
        />
        <TextField
          label="Daily Word Goal"
          type="number"
          min={0}
          value={draft.daily}
          onChange={(event) => setDraft({ ...draft, daily: event.target.value })}
        />
        <TextField
          label="Target Completion Date"
          type="date"
          value={draft.date}
          onChange={(event) => setDraft({ ...draft, date: event.target.value })}
        />
        <div className="flex gap-2 sm:col-span-3">
          <Button size="sm" disabled={update.isPending} onClick={save}>
            {update.isPending ? 'Saving...' : 'Save Goals'}
          </Button>
          <Button variant="outline" size="sm" onClick={() => setDraft(null)}>
            Cancel
          </Button>
        </div>
      </div>
    );
  }

  const edit = () =>
    setDraft({
      target: goals.target_word_count > 0 ? String(goals.target_word_count) : '',
      daily: goals.daily_word_goal > 0 ? String(goals.daily_word_goal) : '',
      date: goals.target_completion_date ?? '',
    });

  if (goals.target_word_count === 0) {
    return (
      <div className="flex items-center justify-between gap-2 rounded-lg bg-muted p-3 text-sm">
        <span>Set writing goals to track your progress</span>
        <Button variant="outline" size="sm" onClick={edit}>
          Set Goals
        </Button>
      </div>
    );
  }
  const percent = progressPercent(actual, goals.target_word_count);
  return (
    <div className="space-y-2 text-sm">
      <div className="flex justify-between">
        <span className="font-medium">Word Count Progress</span>
        <span>
          {formatCount(actual)} / {formatCount(goals.target_word_count)} words
        </span>
      </div>
      <ProgressBar percent={percent} />
      <p className="text-muted-foreground">{percent.toFixed(1)}% complete</p>
      <div className="flex flex-wrap gap-4">
        {goals.daily_word_goal > 0 && (
          <span>Daily Goal: {formatCount(goals.daily_word_goal)} words</span>
        )}
        {goals.target_completion_date !== null && (
          <span>
            Target Date: {new Date(`${goals.target_completion_date}T00:00`).toLocaleDateString()}
          </span>
        )}
        <Button variant="ghost" size="sm" onClick={edit}>
          Edit Goals
        </Button>
      </div>
    </div>
  );
}
