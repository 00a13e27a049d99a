// The values of the onboarding questions; their labels live in the translation table.

export const writingGoals = [
  'finish_first_book',
  'finish_wip',
  'stay_organized',
  'write_consistently',
  'improve_writing',
  'collaboration',
] as const;

export const genres = [
  'Fiction',
  'Nonfiction',
  'Fantasy',
  'Romance',
  'Thriller',
  'Sci-Fi',
  'Memoir',
  'Other',
] as const;

export const stages = [
  'just_starting',
  'outline_in_progress',
  'first_draft',
  'revising',
  'unsure',
] as const;

export const supportNeeds = [
  'organization',
  'consistency',
  'editing',
  'outlining',
  'motivation',
  'collaboration',
] as const;

export interface OnboardingAnswers {
  name: string;
  writingGoal: string;
  genre: string;
  stage: string;
  supportNeeds: string[];
}

export const stepCount = 5;

/** Whether the given step (1-5) has what it needs to move on; only support needs are optional. */
export function stepIsAnswered(step: number, answers: OnboardingAnswers): boolean {
  switch (step) {
    case 1:
      return answers.name.trim() !== '';
    case 2:
      return answers.writingGoal !== '';
    case 3:
      return answers.genre !== '';
    case 4:
      return answers.stage !== '';
    default:
      return true;
  }
}
