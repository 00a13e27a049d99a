import { Moon, Sun } from 'lucide-react';
import { Button } from '../ui/Button';
import { WithTooltip } from '../ui/WithTooltip';
import { useTheme } from './theme';

/** The header's theme button: dark goes to light, anything else (also "system") to dark. */
export function ThemeToggle() {
  const { theme, setTheme } = useTheme();
  const dark = theme === 'dark';
  return (
    <WithTooltip text={dark ? 'Switch to light mode' : 'Switch to dark mode'}>
      <Button
        variant="ghost"
        size="icon"
        aria-label="Toggle theme"
        onClick={() => setTheme(dark ? 'light' : 'dark')}
      >
        {dark ? <Sun aria-hidden className="size-5" /> : <Moon aria-hidden className="size-5" />}
      </Button>
    </WithTooltip>
  );
}
