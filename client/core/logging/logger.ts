// The shared logger. In development it writes to the console; in the shipped client only
// `error` has an effect, and it goes to the crash reporter as a proper error object.

import { cleanLogContext } from './safeContext';
import { crashReporter, type CrashReporter } from './crashReporter';

export type LogLevel = 'debug' | 'info' | 'warn' | 'error';

export interface Logger {
  debug(message: string, data?: unknown): void;
  info(message: string, data?: unknown): void;
  warn(message: string, data?: unknown): void;
  error(message: string, error?: unknown, context?: unknown): void;
  /** Logs at `level` after secrets, page elements and cycles are cleaned out of the context. */
  safeLog(level: LogLevel, message: string, context?: unknown): void;
}

/** Turns whatever was logged into an error object the crash reporter can group. */
export function toReportableError(value: unknown, logMessage: string): Error {
  if (value instanceof Error) return value;
  if (typeof value === 'string') return new Error(value);
  if (typeof value === 'object' && value !== null && 'message' in value) {
    const { message, code } = value as { message: unknown; code?: unknown };
    const error = new Error(String(message));
    error.name =
      code !== undefined && code !== null && code !== ''
        ? `BackendError [${String(code)}]`
        : 'NonNativeError';
    return error;
  }
  const error = new Error(logMessage);
  error.name = 'NonNativeError';
  return error;
}

type ConsoleSink = Pick<Console, 'debug' | 'info' | 'warn' | 'error'>;

export interface LoggerDeps {
  mode: 'development' | 'production';
  console: ConsoleSink;
  reporter: () => CrashReporter;
}

function consoleShape(error: unknown): unknown {
  return error instanceof Error ? { message: error.message, stack: error.stack } : error;
}

export function createLogger(deps: LoggerDeps): Logger {
  const development = deps.mode === 'development';
  const logger: Logger = {
    debug(message, data) {
      if (development) deps.console.debug(`[DEBUG] ${message}`, data);
    },
    info(message, data) {
      if (development) deps.console.info(`[INFO] ${message}`, data);
    },
    warn(message, data) {
      if (development) deps.console.warn(`[WARN] ${message}`, data);
    },
    error(message, error, context) {
      if (development) {
        deps.console.error(`[ERROR] ${message}`, { context, error: consoleShape(error) });
        return;
      }
      if (error === undefined || error === null) {
        deps.reporter().captureMessage(message, 'error', { extra: { context } });
        return;
      }
      const extra: Record<string, unknown> = { message, context };
      if (!(error instanceof Error)) extra.loggedValue = error;
      deps.reporter().captureException(toReportableError(error, message), { extra });
    },
    safeLog(level, message, context) {
      const cleaned = cleanLogContext(context);
      if (level === 'error') logger.error(message, undefined, cleaned);
      else logger[level](message, cleaned);
    },
  };
  return logger;
}

export const logger: Logger = createLogger({
  mode: import.meta.env.DEV ? 'development' : 'production',
  console,
  reporter: crashReporter,
});
