// The crash-reporter adapter: turns reports into JSON posted to the configured address and
// drops transient and known browser-noise errors first. With no address nothing is sent.

import { isTransientError } from '../backend/errorTests';
import { sendJson } from '../net/sendJson';

export type ReportLevel = 'error' | 'warning' | 'info';

export interface ReportContext {
  tags?: Record<string, string>;
  extra?: Record<string, unknown>;
}

export interface CrashReport {
  kind: 'exception' | 'message';
  level: ReportLevel;
  name: string | null;
  message: string;
  stack: string | null;
  tags: Record<string, string>;
  extra: Record<string, unknown>;
  environment: string;
  url: string;
  time: string;
}

export interface CrashReporter {
  captureException(error: Error, context?: ReportContext): void;
  captureMessage(message: string, level: ReportLevel, context?: ReportContext): void;
}

const browserNoise = [
  'Object Not Found Matching Id',
  'Non-Error promise rejection',
  "Right-hand side of 'instanceof'",
  'tmsa',
  'security_scan_validation_probe',
  'runtime.sendMessage',
  'Tab not found',
  'antifingerprint',
  "Failed to execute 'removeChild' on 'Node'",
  "Failed to execute 'insertBefore' on 'Node'",
  'ResizeObserver loop',
  'ChunkLoadError',
  'Failed to fetch dynamically imported module',
  'Expected a JavaScript-or-Wasm module script',
];

export function shouldDropReport(value: unknown): boolean {
  if (isTransientError(value)) return true;
  const text =
    value instanceof Error
      ? `${value.name}: ${value.message}`
      : typeof value === 'string'
        ? value
        : '';
  return browserNoise.some((noise) => text.includes(noise));
}

export interface CrashReporterDeps {
  address: string | null;
  environment: string;
  send: (address: string, report: CrashReport) => void;
  pageUrl: () => string;
  now: () => Date;
}

export function createCrashReporter(deps: CrashReporterDeps): CrashReporter {
  const { address } = deps;
  if (address === null) {
    return { captureException: () => undefined, captureMessage: () => undefined };
  }
  const report = (
    base: Pick<CrashReport, 'kind' | 'level' | 'name' | 'message' | 'stack'>,
    context: ReportContext | undefined,
  ) =>
    deps.send(address, {
      ...base,
      tags: context?.tags ?? {},
      extra: context?.extra ?? {},
      environment: deps.environment,
      url: deps.pageUrl(),
      time: deps.now().toISOString(),
    });
  return {
    captureException(error, context) {
      if (shouldDropReport(error)) return;
      report(
        {
          kind: 'exception',
          level: 'error',
          name: error.name,
          message: error.message,
          stack: error.stack ?? null,
        },
        context,
      );
    },
    captureMessage(message, level, context) {
      if (shouldDropReport(message)) return;
      report({ kind: 'message', level, name: null, message, stack: null }, context);
    },
  };
}

let active: CrashReporter = createCrashReporter({
  address: null,
  environment: 'production',
  send: sendJson,
  pageUrl: () => '',
  now: () => new Date(),
});

/** Called first at start-up, once the settings are known. */
export function initCrashReporter(address: string | null): void {
  active = createCrashReporter({
    address,
    environment: 'production',
    send: sendJson,
    pageUrl: () => window.location.href,
    now: () => new Date(),
  });
}

export function crashReporter(): CrashReporter {
  return active;
}
