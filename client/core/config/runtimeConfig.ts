// Deployment settings: the backend project address and key and the outside services' addresses.
// Owns where they come from (build defaults, then the desktop host or /config.json, then the
// page's origin for the project address); not what each consumer does with them.

export interface RuntimeConfig {
  projectUrl: string;
  publishableKey: string;
  crashReporterUrl: string | null;
  analyticsUrl: string | null;
  statusPageUrl: string | null;
  marketingSiteUrl: string | null;
  /** Where reset links must lead so they open in an ordinary browser. */
  publicAppUrl: string | null;
  /** The former early-access host name; visitors there leave for the marketing site. */
  earlyAccessHost: string | null;
  turnstileSiteKey: string | null;
  turnstileScriptUrl: string | null;
  /** The help desk's address; support tickets go to its /api/ticket. */
  helpDeskUrl: string | null;
  /** Where authors may write when the support form cannot send. */
  supportEmail: string | null;
}

type Settings = Partial<Record<keyof RuntimeConfig, string>>;

const settingNames: (keyof RuntimeConfig)[] = [
  'projectUrl',
  'publishableKey',
  'crashReporterUrl',
  'analyticsUrl',
  'statusPageUrl',
  'marketingSiteUrl',
  'publicAppUrl',
  'earlyAccessHost',
  'turnstileSiteKey',
  'turnstileScriptUrl',
  'helpDeskUrl',
  'supportEmail',
];

/** Keeps the known settings that are non-empty texts; anything else in the source is ignored. */
export function pickSettings(source: unknown): Settings {
  const settings: Settings = {};
  if (typeof source !== 'object' || source === null) return settings;
  const record = source as Record<string, unknown>;
  for (const name of settingNames) {
    const value = record[name];
    if (typeof value === 'string' && value.trim() !== '') settings[name] = value.trim();
  }
  return settings;
}

function withoutTrailingSlash(address: string): string {
  return address.replace(/\/+$/, '');
}

export function resolveConfig(layers: Settings[], origin: string): RuntimeConfig {
  const merged: Settings = Object.assign({}, ...layers) as Settings;
  const optional = (name: keyof RuntimeConfig) => merged[name] ?? null;
  const marketing = optional('marketingSiteUrl');
  const publicApp = optional('publicAppUrl');
  const helpDesk = optional('helpDeskUrl');
  return {
    projectUrl: withoutTrailingSlash(merged.projectUrl ?? origin),
    publishableKey: merged.publishableKey ?? '',
    crashReporterUrl: optional('crashReporterUrl'),
    analyticsUrl: optional('analyticsUrl'),
    statusPageUrl: optional('statusPageUrl'),
    marketingSiteUrl: marketing === null ? null : withoutTrailingSlash(marketing),
    publicAppUrl: publicApp === null ? null : withoutTrailingSlash(publicApp),
    earlyAccessHost: optional('earlyAccessHost'),
    turnstileSiteKey: optional('turnstileSiteKey'),
    turnstileScriptUrl: optional('turnstileScriptUrl'),
    helpDeskUrl: helpDesk === null ? null : withoutTrailingSlash(helpDesk),
    supportEmail: optional('supportEmail'),
  };
}

export interface ConfigSources {
  buildDefaults: unknown;
  /** Reads /config.json (the desktop host answers it too); null when there is none or it is not JSON. */
  fetchServerConfig: () => Promise<unknown>;
  origin: string;
}

export async function loadRuntimeConfig(sources: ConfigSources): Promise<RuntimeConfig> {
  const runtime = await sources.fetchServerConfig().catch(() => null);
  return resolveConfig(
    [pickSettings(sources.buildDefaults), pickSettings(runtime)],
    sources.origin,
  );
}

let current: RuntimeConfig | null = null;

export function setRuntimeConfig(config: RuntimeConfig): void {
  current = config;
}

/** The settings loaded at start-up. */
export function runtimeConfig(): RuntimeConfig {
  if (current === null) throw new Error('Runtime settings are read before start-up loaded them');
  return current;
}
