import { describe, expect, it } from 'vitest';
import type { CrashReporter, ReportContext, ReportLevel } from './crashReporter';
import { createLogger, toReportableError } from './logger';

class RecordingReporter implements CrashReporter {
  exceptions: { error: Error; context?: ReportContext }[] = [];
  messages: { message: string; level: ReportLevel; context?: ReportContext }[] = [];
  captureException(error: Error, context?: ReportContext) {
    this.exceptions.push({ error, context });
  }
  captureMessage(message: string, level: ReportLevel, context?: ReportContext) {
    this.messages.push({ message, level, context });
  }
}

class RecordingConsole {
  lines: { level: string; args: unknown[] }[] = [];
  debug = (...args: unknown[]) => this.lines.push({ level: 'debug', args });
  info = (...args: unknown[]) => this.lines.push({ level: 'info', args });
  warn = (...args: unknown[]) => this.lines.push({ level: 'warn', args });
  error = (...args: unknown[]) => this.lines.push({ level: 'error', args });
}

function makeLogger(mode: 'development' | 'production') {
  const reporter = new RecordingReporter();
  const sink = new RecordingConsole();
  return {
    reporter,
    sink,
    logger: createLogger({ mode, console: sink, reporter: () => reporter }),
  };
}

describe('toReportableError', () => {
  it.each([
    {
      name: 'a backend error with a code',
      value: { message: 'duplicate key', code: '23505' },
      message: 'duplicate key',
      errorName: 'BackendError [23505]',
    },
    {
      name: 'an object without a code',
      value: { message: 'odd failure' },
      message: 'odd failure',
      errorName: 'NonNativeError',
    },
    { name: 'a text', value: 'plain text', message: 'plain text', errorName: 'Error' },
    { name: 'a number', value: 42, message: 'Error saving book', errorName: 'NonNativeError' },
  ])('shapes $name', ({ value, message, errorName }) => {
    const error = toReportableError(value, 'Error saving book');
    expect(error).toBeInstanceOf(Error);
    expect(error.message).toBe(message);
    expect(error.name).toBe(errorName);
  });

  it('keeps an error object unchanged', () => {
    const original = new RangeError('out of range');
    expect(toReportableError(original, 'x')).toBe(original);
  });
});

describe('createLogger in production', () => {
  it('reports logged backend errors with the message and context as extra data', () => {
    const { logger, reporter, sink } = makeLogger('production');
    logger.error(
      'Error saving book',
      { message: 'duplicate key', code: '23505' },
      { bookId: 'b1' },
    );

    expect(sink.lines).toEqual([]);
    const [report] = reporter.exceptions;
    expect(report?.error.name).toBe('BackendError [23505]');
    expect(report?.context?.extra).toEqual({
      message: 'Error saving book',
      context: { bookId: 'b1' },
      loggedValue: { message: 'duplicate key', code: '23505' },
    });
  });

  it('sends the message alone at level error when no error is given', () => {
    const { logger, reporter } = makeLogger('production');
    logger.error('Something odd happened');
    expect(reporter.messages).toMatchObject([
      { message: 'Something odd happened', level: 'error' },
    ]);
  });

  it('does nothing for debug, info and warn', () => {
    const { logger, reporter, sink } = makeLogger('production');
    logger.debug('d');
    logger.info('i');
    logger.warn('w');
    expect(sink.lines).toEqual([]);
    expect(reporter.messages).toEqual([]);
  });

  it('redacts the context of safeLog before it is reported', () => {
    const { logger, reporter } = makeLogger('production');
    logger.safeLog('error', 'Sign-in failed', { accessToken: 't', nested: { password: 'p' } });
    expect(reporter.messages[0]?.context?.extra).toEqual({
      context: { accessToken: '[REDACTED]', nested: { password: '[REDACTED]' } },
    });
  });
});

describe('createLogger in development', () => {
  it('writes prefixed console lines and reduces errors to message and stack', () => {
    const { logger, reporter, sink } = makeLogger('development');
    const failure = new Error('boom');
    logger.info('Loaded', { n: 1 });
    logger.error('Error loading', failure, { id: 'x' });

    expect(sink.lines[0]).toEqual({ level: 'info', args: ['[INFO] Loaded', { n: 1 }] });
    expect(sink.lines[1]).toEqual({
      level: 'error',
      args: [
        '[ERROR] Error loading',
        { context: { id: 'x' }, error: { message: 'boom', stack: failure.stack } },
      ],
    });
    expect(reporter.exceptions).toEqual([]);
  });
});
