// The page's support submission: the ticket rules of supportTicket.ts with this page's settings,
// diagnostics and backend session.

import {
  backendClient,
  callFunctionDirect,
  currentPlatform,
  functionErrorText,
  logger,
  runtimeConfig,
} from '../../core';
import {
  clientVersion,
  submitTicket,
  type Diagnostics,
  type SupportTicket,
  type SupportTicketResult,
} from './supportTicket';

export function currentRoute(): string {
  return `${window.location.pathname}${window.location.hash}`;
}

function pageDiagnostics(route: string | undefined): Diagnostics {
  const platform = currentPlatform();
  const mobile = platform.kind === 'mobile';
  return {
    route: route ?? currentRoute(),
    viewport: `${window.innerWidth}x${window.innerHeight}`,
    userAgent: navigator.userAgent,
    online: navigator.onLine,
    environment: platform.label,
    isNative: mobile,
    platform: mobile ? platform.code : 'web',
    version: clientVersion,
  };
}

export function submitSupportTicket(ticket: SupportTicket): Promise<SupportTicketResult> {
  return submitTicket(ticket, {
    helpDeskUrl: runtimeConfig().helpDeskUrl,
    fetch: (address, init) => fetch(address, init),
    diagnostics: pageDiagnostics,
    hasSession: async () => (await backendClient().auth.getSession()).data.session !== null,
    sendFeedback: async (body) => {
      const answer = await callFunctionDirect('send-feedback', body, 'session');
      if (!answer.ok) throw new Error(functionErrorText(answer.body, `status ${answer.status}`));
    },
    now: () => new Date(),
    random: Math.random,
    warn: (message, ...details) => logger.warn(message, details),
  });
}
