import { Toaster } from 'sonner';
import { useScreenWidth } from '../platform/screenWidth';
import { useTheme } from '../theme/theme';

/** The toaster's display; its colours follow the theme (on a small screen only failures reach it). */
export function NotifierToaster() {
  const { appliedTheme } = useTheme();
  const small = useScreenWidth() === 'narrow';
  // Lifted above the footer, whose "Support & Feedback" link a toast would otherwise cover.
  return (
    <Toaster
      theme={appliedTheme}
      position={small ? 'bottom-center' : 'bottom-right'}
      offset={{ bottom: 64 }}
    />
  );
}
