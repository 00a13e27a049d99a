// The translation table (namespace "common") and the language switch. Only screens whose texts
// are meant to be translated (onboarding, settings) read from it; every other text is English.

import i18next from 'i18next';
import { initReactI18next } from 'react-i18next';
import { localStore } from '../storage/browserStorage';
import {
  documentAttributesFor,
  languageStorageKey,
  startingLanguage,
  type LanguageCode,
} from './languages';
import ar from './locales/ar.json';
import de from './locales/de.json';
import en from './locales/en.json';
import es from './locales/es.json';
import fr from './locales/fr.json';
import it from './locales/it.json';
import pt from './locales/pt.json';
import ro from './locales/ro.json';

const tables = { en, ar, ro, es, fr, de, pt, it };

function applyToDocument(language: string): void {
  const { lang, dir } = documentAttributesFor(language);
  document.documentElement.lang = lang;
  document.documentElement.dir = dir;
}

export async function startLanguages(): Promise<void> {
  i18next.on('languageChanged', (language) => {
    localStore.set(languageStorageKey, language);
    applyToDocument(language);
  });
  await i18next.use(initReactI18next).init({
    resources: Object.fromEntries(
      Object.entries(tables).map(([code, table]) => [code, { common: table }]),
    ),
    lng: startingLanguage(localStore.get(languageStorageKey), navigator.language),
    fallbackLng: 'en',
    ns: ['common'],
    defaultNS: 'common',
    interpolation: { escapeValue: false },
  });
}

export function changeLanguage(code: LanguageCode): Promise<unknown> {
  return i18next.changeLanguage(code);
}
