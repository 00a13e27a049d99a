import { Toaster } from 'sonner';
import { useScreenWidth } from '../platform/screenWidth';
import { useTheme } from '../theme/theme';

/** The toaster's display; its colours follow the theme and it is absent on a small screen. */
export function NotifierToaster() {
  const { appliedTheme } = useTheme();
  const small = useScreenWidth() === 'narrow';
  if (small) return null;
  // Lifted above the footer, whose "Support & Feedback" link a toast would otherwise cover.
  return <Toaster theme={appliedTheme} position="bottom-right" offset={{ bottom: 64 }} />;
}
