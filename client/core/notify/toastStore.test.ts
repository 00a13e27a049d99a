import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createToastStore } from './toastStore';

function makeStore(shown = true) {
  return createToastStore({
    setTimer: (run, ms) => setTimeout(run, ms),
    clearTimer: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
    isShown: () => shown,
  });
}

describe('toast store', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('shows only the second of two toasts in quick succession', () => {
    const store = makeStore();
    store.toast({ title: 'Saved' });
    store.toast({ title: 'Error', variant: 'destructive' });
    expect(store.getSnapshot()).toEqual([
      expect.objectContaining({ title: 'Error', variant: 'destructive', open: true }),
    ]);
  });

  it('closes a toast after three seconds and forgets it three seconds later', () => {
    const store = makeStore();
    store.toast({ title: 'Saved' });
    vi.advanceTimersByTime(3_000);
    expect(store.getSnapshot()).toMatchObject([{ title: 'Saved', open: false }]);
    vi.advanceTimersByTime(3_000);
    expect(store.getSnapshot()).toEqual([]);
  });

  it('closes a dismissed toast at once and lets its handle update it before', () => {
    const store = makeStore();
    const handle = store.toast({ title: 'Saving' });
    handle.update({ title: 'Saved' });
    expect(store.getSnapshot()).toMatchObject([{ title: 'Saved', open: true }]);
    handle.dismiss();
    expect(store.getSnapshot()).toMatchObject([{ open: false }]);
  });

  it('shows nothing while the screen is small', () => {
    const store = makeStore(false);
    const handle = store.toast({ title: 'Saved' });
    expect(handle.id).not.toBe('');
    expect(store.getSnapshot()).toEqual([]);
  });
});
