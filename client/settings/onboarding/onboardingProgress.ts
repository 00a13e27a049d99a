// The onboarding answers given so far, kept on this device per user so that a reload, a crash or
// a restart of the program resumes at the step the author reached instead of step 1.

import { readJson, type KeyValueStore } from '../../core';
import {
  genres,
  stages,
  stepCount,
  supportNeeds,
  writingGoals,
  type OnboardingAnswers,
} from './onboardingChoices';

export interface OnboardingProgress {
  step: number;
  answers: OnboardingAnswers;
}

export const emptyAnswers: OnboardingAnswers = {
  name: '',
  writingGoal: '',
  genre: '',
  stage: '',
  supportNeeds: [],
};

const keyOf = (userId: string) => `lumeric_onboarding_progress_${userId}`;

// Stored text is outside input: a value from an older version or another hand is dropped, not
// shown as a choice the screen does not offer.
const choiceOrEmpty = (value: unknown, allowed: readonly string[]) =>
  typeof value === 'string' && allowed.includes(value) ? value : '';

export function loadOnboardingProgress(store: KeyValueStore, userId: string): OnboardingProgress {
  const stored = readJson(store, keyOf(userId));
  if (typeof stored !== 'object' || stored === null) return { step: 1, answers: emptyAnswers };
  const { step, answers } = stored as { step?: unknown; answers?: Record<string, unknown> };
  const saved = typeof answers === 'object' && answers !== null ? answers : {};
  return {
    step:
      typeof step === 'number' && Number.isInteger(step)
        ? Math.min(Math.max(step, 1), stepCount)
        : 1,
    answers: {
      name: typeof saved.name === 'string' ? saved.name : '',
      writingGoal: choiceOrEmpty(saved.writingGoal, writingGoals),
      genre: choiceOrEmpty(saved.genre, genres),
      stage: choiceOrEmpty(saved.stage, stages),
      supportNeeds: Array.isArray(saved.supportNeeds)
        ? supportNeeds.filter((need) => (saved.supportNeeds as unknown[]).includes(need))
        : [],
    },
  };
}

export function saveOnboardingProgress(
  store: KeyValueStore,
  userId: string,
  progress: OnboardingProgress,
): void {
  store.set(keyOf(userId), JSON.stringify(progress));
}

export function clearOnboardingProgress(store: KeyValueStore, userId: string): void {
  store.remove(keyOf(userId));
}
