/** Names of cached queries that belong to the signed-in user; they are dropped when the user changes. */
export const userScopedQueryNames = ['profile', 'is-admin', 'admin-status', 'onboarding-status'];
