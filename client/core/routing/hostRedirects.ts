// Where a host name sends the visitor before any screen: the former early-access host leaves
// for the marketing site's sign-up page; an "app." host goes from / to /app.

export type HostRedirect =
  { kind: 'leave'; address: string } | { kind: 'navigate'; path: string } | null;

export interface HostRedirectSettings {
  earlyAccessHost: string | null;
  marketingSiteUrl: string | null;
}

export function hostRedirectFor(
  hostname: string,
  pathname: string,
  settings: HostRedirectSettings,
): HostRedirect {
  if (
    settings.earlyAccessHost !== null &&
    settings.marketingSiteUrl !== null &&
    hostname === settings.earlyAccessHost
  ) {
    return { kind: 'leave', address: `${settings.marketingSiteUrl}/signup` };
  }
  if (hostname.startsWith('app.') && pathname === '/') return { kind: 'navigate', path: '/app' };
  return null;
}

export function isPublicSiteHost(hostname: string): boolean {
  return hostname.startsWith('sites.');
}
