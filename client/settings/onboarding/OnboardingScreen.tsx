// The five-step onboarding a new author completes once. Its texts come from the translation
// table, so the language picker switches them at once.

import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import {
  analytics,
  Button,
  Card,
  failureSentence,
  LanguagePicker,
  localStore,
  logger,
  matchLanguage,
  TextField,
  toast,
  useAuth,
  useMarkOnboardingComplete,
} from '../../core';
import { completeOnboarding } from './completeOnboarding';
import {
  genres,
  stages,
  stepCount,
  stepIsAnswered,
  supportNeeds,
  writingGoals,
  type OnboardingAnswers,
} from './onboardingChoices';
import {
  clearOnboardingProgress,
  emptyAnswers,
  loadOnboardingProgress,
  saveOnboardingProgress,
} from './onboardingProgress';
import { backendOnboardingStore } from './onboardingStore';

function Choice({
  label,
  selected,
  onSelect,
  role,
}: {
  label: string;
  selected: boolean;
  onSelect: () => void;
  role: 'radio' | 'checkbox';
}) {
  return (
    <button
      type="button"
      role={role}
      aria-checked={selected}
      onClick={onSelect}
      className={`w-full rounded-lg border px-4 py-3 text-start transition-colors ${selected ? 'border-primary bg-primary/10' : 'border-border hover:bg-muted'}`}
    >
      {label}
    </button>
  );
}

export function OnboardingScreen() {
  const { t, i18n } = useTranslation();
  const { user } = useAuth();
  const navigate = useNavigate();
  const markComplete = useMarkOnboardingComplete();
  // The guard shows this screen only to a signed-in user, so the progress read at mount is theirs.
  const [resumed] = useState(() =>
    user === null ? null : loadOnboardingProgress(localStore, user.id),
  );
  const [step, setStep] = useState(resumed?.step ?? 1);
  const [working, setWorking] = useState(false);
  const [answers, setAnswers] = useState<OnboardingAnswers>(resumed?.answers ?? emptyAnswers);
  useEffect(() => {
    if (user !== null) saveOnboardingProgress(localStore, user.id, { step, answers });
  }, [user, step, answers]);
  const update = (changes: Partial<OnboardingAnswers>) =>
    setAnswers((current) => ({ ...current, ...changes }));

  const finish = async () => {
    if (user === null) return;
    const language = matchLanguage(i18n.language) ?? 'en';
    setWorking(true);
    try {
      await completeOnboarding(answers, {
        store: backendOnboardingStore,
        userId: user.id,
        language,
        now: new Date(),
        logError: (message, error) => console.error(message, error),
      });
      analytics().track('onboarding_completed', {
        writing_goal: answers.writingGoal,
        primary_genre: answers.genre,
        stage: answers.stage,
        support_needs_count: answers.supportNeeds.length,
        language,
      });
      toast({
        title: t('onboarding.welcomeTitle'),
        description: t('onboarding.welcomeDescription'),
      });
      clearOnboardingProgress(localStore, user.id);
      markComplete(user.id);
      navigate('/app', { replace: true });
    } catch (error) {
      logger.error('Error completing onboarding', error);
      toast({
        title: t('onboarding.errorTitle'),
        description: failureSentence(error, t('onboarding.errorFallback')),
        variant: 'destructive',
      });
      setWorking(false);
      setStep(stepCount);
    }
  };

  if (working) {
    return (
      <main className="flex min-h-screen items-center justify-center p-6">
        <p className="text-lg">{t('onboarding.finishing')}</p>
      </main>
    );
  }

  const single = (
    values: readonly string[],
    group: string,
    current: string,
    pick: (value: string) => void,
  ) => (
    <div role="radiogroup" className="grid gap-2">
      {values.map((value) => (
        <Choice
          key={value}
          role="radio"
          label={t(`onboarding.${group}.${value}`)}
          selected={current === value}
          onSelect={() => pick(value)}
        />
      ))}
    </div>
  );

  const questions: Record<number, { title: string; subtitle?: string; body: React.ReactNode }> = {
    1: {
      title: t('onboarding.nameTitle'),
      subtitle: t('onboarding.nameSubtitle'),
      body: (
        <TextField
          label={t('onboarding.nameLabel')}
          placeholder={t('onboarding.namePlaceholder')}
          autoFocus
          value={answers.name}
          onChange={(event) => update({ name: event.target.value })}
        />
      ),
    },
    2: {
      title: t('onboarding.goalTitle'),
      subtitle: t('onboarding.goalSubtitle'),
      body: single(writingGoals, 'goals', answers.writingGoal, (writingGoal) =>
        update({ writingGoal }),
      ),
    },
    3: {
      title: t('onboarding.genreTitle'),
      subtitle: t('onboarding.genreSubtitle'),
      body: single(genres, 'genres', answers.genre, (genre) => update({ genre })),
    },
    4: {
      title: t('onboarding.stageTitle'),
      body: single(stages, 'stages', answers.stage, (stage) => update({ stage })),
    },
    5: {
      title: t('onboarding.supportTitle'),
      subtitle: t('onboarding.supportSubtitle'),
      body: (
        <div className="grid gap-2">
          {supportNeeds.map((need) => {
            const selected = answers.supportNeeds.includes(need);
            return (
              <Choice
                key={need}
                role="checkbox"
                label={t(`onboarding.supportNeeds.${need}`)}
                selected={selected}
                onSelect={() =>
                  update({
                    supportNeeds: selected
                      ? answers.supportNeeds.filter((other) => other !== need)
                      : [...answers.supportNeeds, need],
                  })
                }
              />
            );
          })}
        </div>
      ),
    },
  };
  const question = questions[step];

  return (
    // Top-aligned with room for the longest step, so that "Next" stays under the pointer from one
    // step to the next instead of moving as the card re-centres on a shorter or longer question.
    <main className="flex min-h-screen justify-center p-4 pt-[8vh]">
      <Card className="w-full max-w-xl space-y-6 self-start">
        <div className="flex items-center justify-between gap-4">
          <p className="text-sm text-muted-foreground">
            {t('onboarding.step', { current: step, total: stepCount })}
          </p>
          <LanguagePicker />
        </div>
        {question !== undefined && (
          <section className="min-h-[27rem] space-y-4">
            <div className="space-y-1">
              <h1 className="text-2xl font-semibold">{question.title}</h1>
              {question.subtitle !== undefined && (
                <p className="text-muted-foreground">{question.subtitle}</p>
              )}
            </div>
            {question.body}
          </section>
        )}
        <div className="flex justify-between gap-2">
          {step > 1 ? (
            <Button variant="outline" onClick={() => setStep(step - 1)}>
              {t('onboarding.back')}
            </Button>
          ) : (
            <span />
          )}
          {step < stepCount ? (
            <Button disabled={!stepIsAnswered(step, answers)} onClick={() => setStep(step + 1)}>
              {t('onboarding.next')}
            </Button>
          ) : (
            <Button onClick={() => void finish()}>{t('onboarding.finish')}</Button>
          )}
        </div>
      </Card>
    </main>
  );
}
