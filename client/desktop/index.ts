// What other feature folders may use from the desktop integration.

export { hasDesktopHost } from './bridge/desktopBridge';
export { desktopPlugin } from './setup/desktopPlugin';
export { downloadOutcome } from './downloads/downloadOutcome';
export { beforeQuit } from './quit/beforeQuit';
export { openOutside } from './bridge/openOutside';
export { SupportDialog, SupportDialogHost } from './support/SupportDialog';
export type { SupportDialogProps } from './support/SupportDialog';
export { openSupportDialog } from './support/supportDialogStore';
export { submitSupportTicket } from './support/submitSupportTicket';
export type { SupportTicket, SupportTicketResult } from './support/supportTicket';
