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
        <span aria-hidden="true">{dark ? '☀' : '☾'}</span>
      </Button>
    </WithTooltip>
  );
}
