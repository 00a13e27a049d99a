// The colour theme: the stored choice ("light", "dark" or "system"), the class on the document's
// root element that switches every colour variable, and the hook screens use to change it.

import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useState,
  type ReactNode,
} from 'react';
import { localStore } from '../storage/browserStorage';

export type ThemeChoice = 'light' | 'dark' | 'system';
export type AppliedTheme = 'light' | 'dark';

export const themeStorageKey = 'riruzizere-theme';
const darkQuery = '(prefers-color-scheme: dark)';

function storedChoice(): ThemeChoice {
  const stored = localStore.get(themeStorageKey);
  return stored === 'light' || stored === 'dark' || stored === 'system' ? stored : 'system';
}

function systemTheme(): AppliedTheme {
  return typeof window.matchMedia === 'function' && window.matchMedia(darkQuery).matches
    ? 'dark'
    : 'light';
}

interface ThemeValue {
  theme: ThemeChoice;
  appliedTheme: AppliedTheme;
  setTheme: (theme: ThemeChoice) => void;
}

const ThemeContext = createContext<ThemeValue | null>(null);

export function ThemeProvider({ children }: { children: ReactNode }) {
  const [theme, setChoice] = useState<ThemeChoice>(storedChoice);
  const [system, setSystem] = useState<AppliedTheme>(systemTheme);
  const appliedTheme = theme === 'system' ? system : theme;

  useEffect(() => {
    if (typeof window.matchMedia !== 'function') return undefined;
    const query = window.matchMedia(darkQuery);
    const follow = () => setSystem(query.matches ? 'dark' : 'light');
    query.addEventListener('change', follow);
    return () => query.removeEventListener('change', follow);
  }, []);

  useEffect(() => {
    const root = document.documentElement;
    root.classList.remove('light', 'dark');
    root.classList.add(appliedTheme);
  }, [appliedTheme]);

  const setTheme = useCallback((next: ThemeChoice) => {
    localStore.set(themeStorageKey, next);
    setChoice(next);
  }, []);

  const value = useMemo(() => ({ theme, appliedTheme, setTheme }), [theme, appliedTheme, setTheme]);
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeValue {
  const value = useContext(ThemeContext);
  if (value === null) throw new Error('useTheme is used outside ThemeProvider');
  return value;
}
