import { QueryClientProvider } from '@tanstack/react-query';
import { act, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { backendClient } from '../backend/backendClient';
import { AuthProvider, useAuth } from '../session/AuthProvider';
import { signOut } from '../session/signOut';
import { createQueryClient } from '../shell/queryClient';
import { FakeBackend, json, makeSession, makeUser, storeSession } from '../testing/fakeBackend';
import { startFakeBackend } from '../testing/renderClient';
import { useProfile } from './profileQueries';

const ada = makeUser('00000000-0000-4000-8000-00000000000a', 'ada@example.test');
const bea = makeUser('00000000-0000-4000-8000-00000000000b', 'bea@example.test');

function ProfileName() {
  const { user } = useAuth();
  const { profile, loading } = useProfile();
  if (user === null) return <p>signed out</p>;
  return <p>{loading ? 'loading' : `name: ${profile?.pen_name ?? 'none'}`}</p>;
}

describe('useProfile', () => {
  it('never shows the previous user’s profile to the next user', async () => {
    const names: Record<string, string> = { [ada.id]: 'Ada', [bea.id]: 'Bea' };
    const backend = new FakeBackend()
      .on('GET', '/rest/v1/profiles', (request) => {
        const id = request.query.get('id')?.replace('eq.', '') ?? '';
        return json([{ id, email: '', pen_name: names[id], metadata: {} }]);
      })
      .on('POST', '/auth/v1/token', () => json(makeSession(bea)));
    storeSession(ada);
    startFakeBackend(backend);
    const seen: string[] = [];
    const record = () => seen.push(screen.getByText(/name:|loading|signed out/).textContent ?? '');

    render(
      <QueryClientProvider client={createQueryClient()}>
        <AuthProvider>
          <ProfileName />
        </AuthProvider>
      </QueryClientProvider>,
    );
    expect(await screen.findByText('name: Ada')).toBeInTheDocument();

    await act(() => signOut());
    expect(await screen.findByText('signed out')).toBeInTheDocument();
    await act(() =>
      backendClient().auth.signInWithPassword({ email: bea.email, password: 'pw-bea' }),
    );
    record();
    expect(await screen.findByText('name: Bea')).toBeInTheDocument();
    expect(seen).not.toContain('name: Ada');
  });
});
