// The settings feature: the onboarding screen now, the settings screen later.

export { OnboardingScreen } from './onboarding/OnboardingScreen';
