// The onboarding store over the backend client.

import { backendClient, readProfileMetadata, updateProfileRow } from '../../core';
import type { OnboardingRow, OnboardingStore } from './completeOnboarding';

export const backendOnboardingStore: OnboardingStore = {
  readProfileMetadata,
  updateProfile: updateProfileRow,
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
