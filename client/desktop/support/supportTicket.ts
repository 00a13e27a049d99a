// Support tickets: the text with the client's diagnostics, the help-desk request, and the fallback
// to the backend's feedback function when the help desk cannot take it. Owns the ticket's shape
// and the rule that a submission always ends with a ticket number; not the dialog.

export interface SupportTicket {
  /** "feature", "bug", "question" or another category of the caller. */
  category: string;
  subject: string;
  description: string;
  userEmail?: string | null;
  userName?: string | null;
  userId?: string | null;
  /** The client path and fragment; the current one when left out. */
  route?: string;
  /** Whether the author gets the help desk's confirmation and updates; yes unless told. */
  notifyUser?: boolean;
}

export type SupportTicketResult =
  | { success: true; ticketId: string; linearUrl: string }
  | { success: true; ticketId: string; wasFallback: true };

export interface Diagnostics {
  route: string;
  /** "1280x720" */
  viewport: string;
  userAgent: string;
  online: boolean;
  /** "Desktop (Linux)", "Mobile (ANDROID)", "Web" */
  environment: string;
  /** Inside the mobile wrapper. */
  isNative: boolean;
  /** The mobile wrapper's platform, "web" elsewhere. */
  platform: string;
  version: string;
}

export const clientVersion = '1.1.17';
export const defaultAuthorName = 'Lumeric Author';
const missingEmailPlaceholder = 'no-reply@lumeric.app';
const internalMonitorEmail = 'monitor@lumeric.app';

export function ticketText(
  ticket: SupportTicket,
  diagnostics: Diagnostics,
  submittedAt: Date,
): string {
  const code = (value: string) => `\`${value}\``;
  const lines = [
    ticket.description,
    '',
    '---',
    '### 🔍 Client Diagnostics & Telemetry',
    '- **Product:** Lumeric',
    `- **Client Environment:** ${diagnostics.environment}`,
    `- **Reported Route:** ${code(diagnostics.route)}`,
    `- **Screen / Viewport:** ${code(diagnostics.viewport)}`,
    `- **App / Bundle Version:** ${code(diagnostics.version)}`,
    `- **Connection Status:** ${code(diagnostics.online ? 'Online' : 'Offline')}`,
    `- **User Agent:** ${code(diagnostics.userAgent)}`,
  ];
  // Tickets filed without the author's knowledge name them, since no confirmation reaches them.
  if (ticket.notifyUser === false) {
    lines.push(
      `- **Author Email:** ${code(ticket.userEmail || 'anonymous')}`,
      `- **Author Name:** ${code(ticket.userName || defaultAuthorName)}`,
      `- **Author ID:** ${code(ticket.userId || 'anonymous')}`,
    );
  }
  lines.push(`- **Submitted At:** ${code(submittedAt.toISOString())}`);
  return lines.join('\n');
}

export interface SupportDeps {
  /** The help desk's address; null sends every ticket to the fallback. */
  helpDeskUrl: string | null;
  fetch: (address: string, init: RequestInit) => Promise<Response>;
  diagnostics: (route: string | undefined) => Diagnostics;
  hasSession: () => Promise<boolean>;
  sendFeedback: (body: Record<string, unknown>) => Promise<void>;
  now: () => Date;
  /** In [0, 1). */
  random: () => number;
  warn: (message: string, ...details: unknown[]) => void;
}

function helpDeskBody(ticket: SupportTicket, diagnostics: Diagnostics, text: string) {
  const notify = ticket.notifyUser ?? true;
  return {
    title: ticket.subject.trim(),
    description: text,
    product: 'lumeric',
    category: ticket.category,
    priority: ticket.category === 'bug' ? 2 : 3,
    notifyUser: notify,
    notify_user: notify,
    sendConfirmation: notify,
    user: {
      email: notify ? ticket.userEmail || missingEmailPlaceholder : internalMonitorEmail,
      name: notify ? ticket.userName || defaultAuthorName : 'Lumeric AI Monitor',
      id: ticket.userId || 'anonymous',
    },
    route: diagnostics.route,
  };
}

async function fileWithHelpDesk(
  address: string,
  body: unknown,
  deps: SupportDeps,
): Promise<{ ticketId: string; linearUrl: string } | null> {
  try {
    const response = await deps.fetch(`${address}/api/ticket`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    });
    if (!response.ok) {
      deps.warn(`[SupportService] Help desk answered ${response.status}`);
      return null;
    }
    const answer = (await response.json().catch(() => null)) as {
      ticket?: { identifier?: unknown; url?: unknown };
    } | null;
    const identifier = answer?.ticket?.identifier;
    if (typeof identifier !== 'string' || identifier === '') {
      deps.warn('[SupportService] Help desk answered without a ticket', answer);
      return null;
    }
    const url = answer?.ticket?.url;
    return { ticketId: identifier, linearUrl: typeof url === 'string' ? url : '' };
  } catch (error) {
    deps.warn('[SupportService] Help desk could not be reached:', error);
    return null;
  }
}

async function storeWithBackend(
  ticket: SupportTicket,
  diagnostics: Diagnostics,
  deps: SupportDeps,
) {
  try {
    if (!(await deps.hasSession())) return;
    await deps.sendFeedback({
      feedbackType: ticket.category === 'feature' ? 'suggestion' : ticket.category,
      subject: ticket.subject,
      message: ticket.description,
      metadata: {
        url: diagnostics.route,
        userAgent: diagnostics.userAgent,
        screenSize: diagnostics.viewport,
        isNative: diagnostics.isNative,
        platform: diagnostics.platform,
        appVersion: diagnostics.version,
      },
    });
  } catch (error) {
    deps.warn('[SupportService] Local fallback submission failed:', error);
  }
}

/** Always resolves with a ticket number, from the help desk or made up for the fallback. */
export async function submitTicket(
  ticket: SupportTicket,
  deps: SupportDeps,
): Promise<SupportTicketResult> {
  const diagnostics = deps.diagnostics(ticket.route);
  if (deps.helpDeskUrl !== null) {
    const text = ticketText(ticket, diagnostics, deps.now());
    const filed = await fileWithHelpDesk(
      deps.helpDeskUrl,
      helpDeskBody(ticket, diagnostics, text),
      deps,
    );
    if (filed !== null) return { success: true, ...filed };
  }
  await storeWithBackend(ticket, diagnostics, deps);
  const number = 1000 + Math.floor(deps.random() * 9000);
  return { success: true, ticketId: `LUMERIC-${number}`, wasFallback: true };
}
