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
export {
  connectionProblem,
  connectionSentence,
  failureSentence,
  isUnreachableError,
} from './errors/failureSentence';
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
export { toastFailure } from './notify/failureToast';
export { currentConnection, useConnection } from './net/connection';
export type { Connection } from './net/connection';
export { runtimeConfig } from './config/runtimeConfig';
export { currentPlatform, operatingSystemOf } from './platform/platform';
export type { OperatingSystem, Platform, PlatformCode } from './platform/platform';
export { createMemoryStore, localStore, readJson, sessionStore } from './storage/browserStorage';
export type { KeyValueStore } from './storage/browserStorage';
export { useScreenWidth } from './platform/screenWidth';
export type { ScreenWidth } from './platform/screenWidth';
export { useAuth } from './session/AuthProvider';
export { useSignOutAndLeave } from './session/signOut';
export { signInWithTokens } from './session/tokenSignIn';
export { useTheme } from './theme/theme';
export { ThemeToggle } from './theme/ThemeToggle';
export { Button } from './ui/Button';
export { Card, OpeningCard } from './ui/Card';
export { Checkbox } from './ui/Checkbox';
export { RadioGroup } from './ui/RadioGroup';
export type { RadioChoice } from './ui/RadioGroup';
export { FieldFrame } from './ui/FieldFrame';
export { FullWindowMessage } from './ui/FullWindowMessage';
export { LoadFailure } from './ui/LoadFailure';
export { StaleNotice } from './ui/StaleNotice';
export { TabButton } from './ui/TabButton';
export { TextField } from './ui/TextField';
export { WithTooltip } from './ui/WithTooltip';
export type { Profile } from './profile/profile';
export type { ProfileUpdate } from './profile/profileUpdate';
export { useProfile, useUpdateProfile } from './profile/profileQueries';
export { readProfileMetadata, updateProfileRow } from './profile/backendProfileStore';
export { ImageField } from './images/ImageField';
export type { ImageFieldProps } from './images/ImageField';
export { useImageUpload } from './images/useImageUpload';
export type { ImageUploadOptions, StoredImage } from './images/imageUpload';
export { answer, defineRecord, fromTable } from './data/defineRecord';
export type {
  ColumnOf,
  InsertOf,
  RecordDefinition,
  RecordType,
  RowOf,
  TableName,
  UpdateOf,
} from './data/defineRecord';
export { useDeleteRecord, useRecord, useRecords, useSaveRecord } from './data/recordHooks';
export type { RecordSave, RecordWriteOptions } from './data/recordHooks';
export { withMoves, withoutRow } from './data/listCache';
export type { OrderMove } from './data/listCache';
export type { Database, Json, Tables, TablesInsert, TablesUpdate } from './backend/database.types';
export { DialogForm } from './ui/DialogForm';
export type { DialogFormProps } from './ui/DialogForm';
export { FormDialog } from './ui/FormDialog';
export { Sheet } from './ui/Sheet';
export type { SheetProps } from './ui/Sheet';
export type { FormDialogProps } from './ui/FormDialog';
export { ProgressBar } from './ui/ProgressBar';
export { SelectField } from './ui/SelectField';
export type { SelectFieldProps } from './ui/SelectField';
export { TargetField } from './ui/TargetField';
export { formatCount, parseCount, progressPercent, wordFigure } from './ui/counts';
export { useDialogWrite } from './ui/useDialogWrite';
export { RecordForm } from './ui/RecordForm';
export type { FieldAddOnProps, RecordFormProps } from './ui/RecordForm';
export { checkValues, relationField } from './ui/recordFields';
export type { Choice, FieldSpec, FieldValue, FormValues } from './ui/recordFields';
export { startClient } from './shell/startClient';
export type { ClientPlugins } from './shell/startClient';
export type { DesktopPlugin } from './shell/desktopPlugin';
