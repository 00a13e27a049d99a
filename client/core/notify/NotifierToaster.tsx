import { Toaster } from 'sonner';
import { useScreenWidth } from '../platform/screenWidth';
import { useTheme } from '../theme/theme';

/** The toaster's display; its colours follow the theme and it is absent on a small screen. */
export function NotifierToaster() {
  const { appliedTheme } = useTheme();
  const small = useScreenWidth() === 'narrow';
  if (small) return null;
  return <Toaster theme={appliedTheme} position="bottom-right" />;
}
