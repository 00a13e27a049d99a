import { describe, expect, it } from 'vitest';
import { loadRuntimeConfig, type ConfigSources } from './runtimeConfig';

function makeSources(overrides: Partial<ConfigSources>): ConfigSources {
  return {
    buildDefaults: {},
    fetchServerConfig: () => Promise.resolve(null),
    origin: 'https://write.example.test',
    ...overrides,
  };
}

describe('loadRuntimeConfig', () => {
  it('uses the page origin as the project address when nothing is configured', async () => {
    const config = await loadRuntimeConfig(makeSources({}));
    expect(config.projectUrl).toBe('https://write.example.test');
    expect(config.statusPageUrl).toBeNull();
    expect(config.crashReporterUrl).toBeNull();
  });

  it('lets the server settings override the build defaults and ignores unknown or empty values', async () => {
    const config = await loadRuntimeConfig(
      makeSources({
        buildDefaults: { projectUrl: 'https://build.test', publishableKey: 'build-key' },
        fetchServerConfig: () =>
          Promise.resolve({ projectUrl: 'http://127.0.0.1:8080/', statusPageUrl: ' ', other: 1 }),
      }),
    );
    expect(config.projectUrl).toBe('http://127.0.0.1:8080');
    expect(config.publishableKey).toBe('build-key');
    expect(config.statusPageUrl).toBeNull();
  });

  it('falls back to the origin when reading the server settings fails', async () => {
    const config = await loadRuntimeConfig(
      makeSources({ fetchServerConfig: () => Promise.reject(new Error('offline')) }),
    );
    expect(config.projectUrl).toBe('https://write.example.test');
  });
});
