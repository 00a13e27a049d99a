// The eight interface languages, how the starting language is chosen and what the document's
// `lang` and `dir` become for each.

export const languageCodes = ['en', 'ar', 'ro', 'es', 'fr', 'de', 'pt', 'it'] as const;
export type LanguageCode = (typeof languageCodes)[number];

export interface Language {
  code: LanguageCode;
  nativeName: string;
  direction: 'ltr' | 'rtl';
}

export const languages: Language[] = [
  { code: 'en', nativeName: 'English', direction: 'ltr' },
  { code: 'ar', nativeName: 'العربية', direction: 'rtl' },
  { code: 'ro', nativeName: 'Română', direction: 'ltr' },
  { code: 'es', nativeName: 'Español', direction: 'ltr' },
  { code: 'fr', nativeName: 'Français', direction: 'ltr' },
  { code: 'de', nativeName: 'Deutsch', direction: 'ltr' },
  { code: 'pt', nativeName: 'Português', direction: 'ltr' },
  { code: 'it', nativeName: 'Italiano', direction: 'ltr' },
];

export const languageStorageKey = 'lumeric_language';

/** The supported language for a tag such as "pt-BR", by exact code or prefix, else null. */
export function matchLanguage(tag: string | null | undefined): LanguageCode | null {
  if (!tag) return null;
  const lower = tag.toLowerCase();
  const exact = languageCodes.find((code) => code === lower);
  if (exact !== undefined) return exact;
  return languageCodes.find((code) => lower.startsWith(`${code}-`)) ?? null;
}

export function startingLanguage(
  stored: string | null,
  browserLanguage: string | null,
): LanguageCode {
  return matchLanguage(stored) ?? matchLanguage(browserLanguage) ?? 'en';
}

export function documentAttributesFor(tag: string): { lang: LanguageCode; dir: 'ltr' | 'rtl' } {
  const lang = matchLanguage(tag) ?? 'en';
  return { lang, dir: lang === 'ar' ? 'rtl' : 'ltr' };
}
