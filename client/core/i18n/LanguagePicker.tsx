import { useTranslation } from 'react-i18next';
import { changeLanguage } from './i18n';
import { languages, matchLanguage, type LanguageCode } from './languages';

/** The compact language picker; the switch applies at once. */
export function LanguagePicker() {
  const { t, i18n } = useTranslation();
  const current = matchLanguage(i18n.language) ?? 'en';
  return (
    <label className="inline-flex items-center gap-2 text-sm">
      <span className="sr-only">{t('onboarding.language')}</span>
      <select
        aria-label={t('onboarding.language')}
        value={current}
        onChange={(event) => void changeLanguage(event.target.value as LanguageCode)}
        className="rounded-md border border-border bg-background px-2 py-1"
      >
        {languages.map((language) => (
          <option key={language.code} value={language.code}>
            {language.nativeName}
          </option>
        ))}
      </select>
    </label>
  );
}
