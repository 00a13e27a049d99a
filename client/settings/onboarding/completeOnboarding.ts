// Finishing onboarding: the entered name and language go to the profile (best effort), then the
// answers go to the user's `user_onboarding` row, which is created when it is missing so that
// finishing can never send the user back to onboarding.

import type { OnboardingAnswers } from './onboardingChoices';

export interface OnboardingRow {
  writing_goal: string;
  genre: string;
  stage: string;
  support_needs: string[];
  onboarding_complete: true;
  completed_at: string;
}

export interface OnboardingStore {
  readProfileMetadata(userId: string): Promise<Record<string, unknown>>;
  updateProfile(
    userId: string,
    values: { pen_name: string; full_name: string; metadata: Record<string, unknown> },
  ): Promise<void>;
  /** Resolves to the number of rows updated. */
  updateOnboarding(userId: string, row: OnboardingRow): Promise<number>;
  createOnboarding(userId: string, row: OnboardingRow): Promise<void>;
}

export interface CompletionContext {
  store: OnboardingStore;
  userId: string;
  language: string;
  now: Date;
  logError: (message: string, error: unknown) => void;
}

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'object' && error !== null && 'message' in error)
    return String(error.message);
  return String(error);
}

export async function completeOnboarding(
  answers: OnboardingAnswers,
  context: CompletionContext,
): Promise<void> {
  const { store, userId } = context;
  const name = answers.name.trim();
  try {
    const metadata = await store.readProfileMetadata(userId);
    const preferences =
      typeof metadata.writing_preferences === 'object' && metadata.writing_preferences !== null
        ? (metadata.writing_preferences as Record<string, unknown>)
        : {};
    await store.updateProfile(userId, {
      pen_name: name,
      full_name: name,
      metadata: {
        ...metadata,
        writing_preferences: { ...preferences, language: context.language },
      },
    });
  } catch (error) {
    context.logError('Profile update error:', error);
  }

  const row: OnboardingRow = {
    writing_goal: answers.writingGoal,
    genre: answers.genre,
    stage: answers.stage,
    support_needs: answers.supportNeeds,
    onboarding_complete: true,
    completed_at: context.now.toISOString(),
  };
  try {
    const updated = await store.updateOnboarding(userId, row);
    if (updated === 0) await store.createOnboarding(userId, row);
  } catch (error) {
    throw new Error(`Failed to complete onboarding: ${messageOf(error)}`, { cause: error });
  }
}
