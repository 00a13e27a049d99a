// What other feature folders may use from the core. Everything else in core/ is internal.

export { analytics } from './analytics/analytics';
export type { EventProperties } from './analytics/analytics';
export { backendClient } from './backend/backendClient';
export type { BackendClient } from './backend/backendClient';
export {
  isExpiredSessionMessage,
  isNetworkErrorMessage,
  isNetworkFailure,
  isTransientError,
} from './backend/errorTests';
export { callFunctionDirect, functionErrorText, requestFunction } from './backend/serverFunctions';
export { ConfirmDialog, deleteConfirmationText } from './dialogs/ConfirmDialog';
export { FeatureErrorBoundary } from './errors/FeatureErrorBoundary';
export { useIsAdmin, useAdminStatus, hasRole } from './guards/adminStatus';
export { useMarkOnboardingComplete } from './guards/onboardingStatus';
export { LanguagePicker } from './i18n/LanguagePicker';
export { matchLanguage } from './i18n/languages';
export type { LanguageCode } from './i18n/languages';
export { AppHeader } from './layout/AppHeader';
export type { AppHeaderProps } from './layout/AppHeader';
export { logger } from './logging/logger';
export { notifier } from './notify/notifier';
export { toast, useToast } from './notify/toast';
export { runtimeConfig } from './config/runtimeConfig';
export { currentPlatform, operatingSystemOf } from './platform/platform';
export type { OperatingSystem, Platform, PlatformCode } from './platform/platform';
export { createMemoryStore, localStore, readJson, sessionStore } from './storage/browserStorage';
export type { KeyValueStore } from './storage/browserStorage';
export { useIsSmallScreen } from './platform/screenWidth';
export { useAuth } from './session/AuthProvider';
export { useSignOutAndLeave } from './session/signOut';
export { useTheme } from './theme/theme';
export { ThemeToggle } from './theme/ThemeToggle';
export { Button } from './ui/Button';
export { Card } from './ui/Card';
export { FieldFrame } from './ui/FieldFrame';
export { FullWindowMessage } from './ui/FullWindowMessage';
export { TextField } from './ui/TextField';
export type { Profile } from './profile/profile';
export type { ProfileUpdate } from './profile/profileUpdate';
export { useProfile, useUpdateProfile } from './profile/profileQueries';
export { readProfileMetadata, updateProfileRow } from './profile/backendProfileStore';
export { ImageField } from './images/ImageField';
export type { ImageFieldProps } from './images/ImageField';
export { useImageUpload } from './images/useImageUpload';
export type { ImageUploadOptions, StoredImage } from './images/imageUpload';
