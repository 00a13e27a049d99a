import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { toast, useToast } from './toast';

function screenOf(width: number) {
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: query.includes('max-width: 767px') ? width < 768 : width >= 1024,
    addEventListener: () => undefined,
    removeEventListener: () => undefined,
  }));
}

describe('toast on a small screen', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('keeps news of success back but never a failure', () => {
    screenOf(390);
    const { result } = renderHook(() => useToast());
    act(() => result.current.dismiss());
    act(() => void toast({ title: 'Saved' }));
    expect(result.current.toasts.filter((entry) => entry.open)).toEqual([]);
    act(() => void toast({ title: 'Failed to create chapter', variant: 'destructive' }));
    expect(result.current.toasts.map((entry) => entry.title)).toEqual(['Failed to create chapter']);
  });
});
