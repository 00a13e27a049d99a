import { describe, expect, it } from 'vitest';
import { completeOnboarding, type OnboardingRow, type OnboardingStore } from './completeOnboarding';
import type { OnboardingAnswers } from './onboardingChoices';

/** Profiles and onboarding rows kept in memory, with switchable failures. */
class MemoryOnboardingStore implements OnboardingStore {
  profiles = new Map<
    string,
    { pen_name?: string; full_name?: string; metadata: Record<string, unknown> }
  >();
  onboarding = new Map<string, Record<string, unknown>>();
  failProfile = false;
  failOnboarding = false;

  async readProfileMetadata(userId: string) {
    if (this.failProfile) throw new Error('profile read refused');
    return this.profiles.get(userId)?.metadata ?? {};
  }
  async updateProfile(
    userId: string,
    values: { pen_name: string; full_name: string; metadata: Record<string, unknown> },
  ) {
    this.profiles.set(userId, values);
  }
  async updateOnboarding(userId: string, row: OnboardingRow) {
    if (this.failOnboarding)
      throw { message: 'permission denied for table user_onboarding', code: '42501' };
    if (!this.onboarding.has(userId)) return 0;
    this.onboarding.set(userId, { ...row });
    return 1;
  }
  async createOnboarding(userId: string, row: OnboardingRow) {
    this.onboarding.set(userId, { ...row });
  }
}

function makeAnswers(overrides: Partial<OnboardingAnswers> = {}): OnboardingAnswers {
  return {
    name: '  Ada Writer ',
    writingGoal: 'finish_first_book',
    genre: 'Fantasy',
    stage: 'first_draft',
    supportNeeds: ['motivation', 'editing'],
    ...overrides,
  };
}

function makeContext(store: OnboardingStore, logged: string[] = []) {
  return {
    store,
    userId: 'u1',
    language: 'ro',
    now: new Date('2026-12-14T10:00:00.000Z'),
    logError: (message: string) => void logged.push(message),
  };
}

describe('completeOnboarding', () => {
  it('stores the name and language in the profile and keeps the other metadata', async () => {
    const store = new MemoryOnboardingStore();
    store.profiles.set('u1', {
      metadata: { bio: 'Hi', writing_preferences: { daily_word_count_goal: 500, language: 'en' } },
    });
    store.onboarding.set('u1', { onboarding_complete: false });

    await completeOnboarding(makeAnswers(), makeContext(store));

    expect(store.profiles.get('u1')).toEqual({
      pen_name: 'Ada Writer',
      full_name: 'Ada Writer',
      metadata: { bio: 'Hi', writing_preferences: { daily_word_count_goal: 500, language: 'ro' } },
    });
    expect(store.onboarding.get('u1')).toEqual({
      writing_goal: 'finish_first_book',
      genre: 'Fantasy',
      stage: 'first_draft',
      support_needs: ['motivation', 'editing'],
      onboarding_complete: true,
      completed_at: '2026-12-14T10:00:00.000Z',
    });
  });

  it('creates the onboarding row when the user has none', async () => {
    const store = new MemoryOnboardingStore();
    await completeOnboarding(makeAnswers(), makeContext(store));
    expect(store.onboarding.get('u1')?.onboarding_complete).toBe(true);
  });

  it('only logs a failed profile write and still completes onboarding', async () => {
    const store = new MemoryOnboardingStore();
    store.failProfile = true;
    const logged: string[] = [];
    await completeOnboarding(makeAnswers(), makeContext(store, logged));
    expect(logged).toEqual(['Profile update error:']);
    expect(store.onboarding.get('u1')?.onboarding_complete).toBe(true);
  });

  it('fails with the service message when the onboarding row cannot be written', async () => {
    const store = new MemoryOnboardingStore();
    store.failOnboarding = true;
    await expect(completeOnboarding(makeAnswers(), makeContext(store))).rejects.toThrow(
      'Failed to complete onboarding: permission denied for table user_onboarding',
    );
  });
});
