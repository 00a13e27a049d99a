// The screens of /app and /admin: path, module name and feature boundary name.

export interface ScreenRoute {
  /** Relative to /app or /admin; "" is the index. */
  path: string;
  module: string;
  boundary: string;
  /**
   * The screen fits the window exactly and scrolls inside its own panes (the editor), so that
   * its header and footer stay in view; other screens grow and the page scrolls.
   */
  fitsWindow?: boolean;
  /**
   * The screen places the Lumeric AI panel itself, with the book and section it shows; the
   * layout places it for every other screen, with no book.
   */
  placesAssistant?: boolean;
}

export const appScreens: ScreenRoute[] = [
  { path: '', module: 'Dashboard', boundary: 'Dashboard' },
  { path: 'books', module: 'BooksDashboard', boundary: 'BooksDashboard' },
  {
    path: 'book/:bookId',
    module: 'BookEditor',
    boundary: 'BookEditor',
    fitsWindow: true,
    placesAssistant: true,
  },
  { path: 'book/:bookId/analytics', module: 'Analytics', boundary: 'Analytics' },
  {
    path: 'read/:bookId',
    module: 'BookReader',
    boundary: 'BookReader',
    fitsWindow: true,
    placesAssistant: true,
  },
  { path: 'planner', module: 'BookPlanner', boundary: 'BookPlanner', placesAssistant: true },
  { path: 'series', module: 'Series', boundary: 'Series' },
  { path: 'series/:seriesId', module: 'SeriesDetailPage', boundary: 'SeriesDetail' },
  { path: 'community', module: 'Community', boundary: 'Community' },
  { path: 'community/rooms/:roomId', module: 'CommunityRoom', boundary: 'CommunityRoom' },
  { path: 'community/post/:postId', module: 'CommunityPost', boundary: 'CommunityPost' },
  { path: 'community/profile/:userId', module: 'CommunityProfile', boundary: 'CommunityProfile' },
  { path: 'challenges', module: 'Challenges', boundary: 'Challenges' },
  { path: 'sparkjar', module: 'Sparkjar', boundary: 'Sparkjar' },
  { path: 'bylane', module: 'Bylane', boundary: 'Bylane' },
  { path: 'settings', module: 'SettingsPage', boundary: 'Settings' },
];

const adminModules: [string, string][] = [
  ['', 'AdminDashboard'],
  ['ai', 'AdminAI'],
  ['users', 'AdminUsers'],
  ['surveys', 'AdminSurveys'],
  ['hero', 'AdminHero'],
  ['features', 'AdminFeatures'],
  ['testimonials', 'AdminTestimonials'],
  ['stats', 'AdminStats'],
  ['legal', 'AdminLegal'],
  ['encouragement', 'AdminEncouragement'],
  ['email-templates', 'AdminEmailTemplates'],
  ['email-templates/:slug', 'AdminEmailTemplateEditor'],
  ['email-senders', 'AdminEmailSenders'],
  ['backups', 'AdminBackups'],
  ['email-flows', 'AdminEmailFlows'],
  ['unsubscribes', 'AdminUnsubscribes'],
  ['notifications', 'AdminNotifications'],
  ['notifications/compose', 'AdminNotificationCompose'],
  ['notifications/:id', 'AdminNotificationDetail'],
  ['notification-rules', 'AdminNotificationRules'],
  ['early-access-signups', 'AdminEarlyAccessSignups'],
  ['challenges', 'AdminChallenges'],
  ['moderation', 'AdminModeration'],
  ['marketing-assets', 'AdminMarketingAssets'],
  ['blog', 'AdminBlog'],
  ['blog/:id', 'AdminBlogEditor'],
  ['email/adhoc', 'AdminAdhocEmail'],
];

export const adminScreens: ScreenRoute[] = adminModules.map(([path, module]) => ({
  path,
  module,
  boundary: module,
}));

/** The top-level pages that exist only as named pages for now. */
export const publicPlaceholders: { path: string; module: string }[] = [
  { path: '/unsubscribe', module: 'Unsubscribe' },
  { path: '/survey', module: 'Survey' },
  { path: '/bylane/confirm', module: 'BylaneConfirm' },
  { path: '/bylane/unsubscribe', module: 'BylaneUnsubscribe' },
  { path: '/a/:slug', module: 'AuthorProfile' },
  { path: '/a/:slug/:page', module: 'AuthorProfile' },
  { path: '/a/:slug/updates/:updateSlug', module: 'AuthorProfile' },
];
