import { describe, expect, it } from 'vitest';
import { createMemoryStore } from '../../core';
import {
  clearOnboardingProgress,
  emptyAnswers,
  loadOnboardingProgress,
  saveOnboardingProgress,
} from './onboardingProgress';

const answers = {
  name: 'Ines',
  writingGoal: 'finish_wip',
  genre: 'Fantasy',
  stage: 'first_draft',
  supportNeeds: ['motivation', 'editing'],
};

describe('onboarding progress', () => {
  it('resumes at the step and with the answers the same user left', () => {
    const store = createMemoryStore();
    saveOnboardingProgress(store, 'u1', { step: 4, answers });
    expect(loadOnboardingProgress(store, 'u1')).toEqual({
      step: 4,
      answers: { ...answers, supportNeeds: ['editing', 'motivation'] },
    });
    expect(loadOnboardingProgress(store, 'u2')).toEqual({ step: 1, answers: emptyAnswers });
    clearOnboardingProgress(store, 'u1');
    expect(loadOnboardingProgress(store, 'u1').step).toBe(1);
  });

  it.each([
    ['text that is no JSON', '{step:', { step: 1, answers: emptyAnswers }],
    ['a step past the last', '{"step":9}', { step: 5, answers: emptyAnswers }],
    ['a step that is no whole number', '{"step":"2"}', { step: 1, answers: emptyAnswers }],
    [
      'choices the screen does not offer',
      '{"step":3,"answers":{"name":7,"genre":"Westerns","stage":"first_draft","supportNeeds":["organization","fame"]}}',
      {
        step: 3,
        answers: { ...emptyAnswers, stage: 'first_draft', supportNeeds: ['organization'] },
      },
    ],
  ])('starts over cleanly from %s', (_case, stored, expected) => {
    const store = createMemoryStore({ lumeric_onboarding_progress_u1: stored });
    expect(loadOnboardingProgress(store, 'u1')).toEqual(expected);
  });
});
