// The onboarding store over the backend client.

import { backendClient } from '../../core';
import type { OnboardingRow, OnboardingStore } from './completeOnboarding';

export const backendOnboardingStore: OnboardingStore = {
  async readProfileMetadata(userId) {
    const { data, error } = await backendClient()
      .from('profiles')
      .select('metadata')
      .eq('id', userId)
      .maybeSingle();
    if (error) throw error;
    const metadata = (data as { metadata?: unknown } | null)?.metadata;
    return typeof metadata === 'object' && metadata !== null
      ? (metadata as Record<string, unknown>)
      : {};
  },
  async updateProfile(userId, values) {
    const { error } = await backendClient().from('profiles').update(values).eq('id', userId);
    if (error) throw error;
  },
  async updateOnboarding(userId, row: OnboardingRow) {
    const { data, error } = await backendClient()
      .from('user_onboarding')
      .update(row)
      .eq('user_id', userId)
      .select('user_id');
    if (error) throw error;
    return data.length;
  },
  async createOnboarding(userId, row: OnboardingRow) {
    const { error } = await backendClient()
      .from('user_onboarding')
      .upsert({ user_id: userId, ...row }, { onConflict: 'user_id' });
    if (error) throw error;
  },
};
