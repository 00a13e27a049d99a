import '@testing-library/jest-dom/vitest';
import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';

afterEach(() => {
  cleanup();
  localStorage.clear();
  sessionStorage.clear();
});

// Screens load lazily and the query cache retries once; give them time to settle.
configure({ asyncUtilTimeout: 5_000 });
