// What each screen that a later version provides will hold, by module name, for the page that
// stands in for it until then.

export interface ComingScreen {
  title: string;
  purpose: string;
}

const comingScreens: Record<string, ComingScreen> = {
  Dashboard: {
    title: 'Dashboard',
    purpose:
      'Your writing at a glance: today’s words, your goals and streaks, and the books you worked on last.',
  },
  Series: {
    title: 'Series',
    purpose: 'Your series: the books in each, with the characters, places and timeline they share.',
  },
  SeriesDetailPage: {
    title: 'Series',
    purpose: 'One series: its books in order, its shared characters and places, and its timeline.',
  },
  Community: {
    title: 'Commons',
    purpose: 'The community of authors: rooms, posts, feedback on each other’s work and profiles.',
  },
  CommunityRoom: { title: 'Commons', purpose: 'A room of the community and its conversation.' },
  CommunityPost: { title: 'Commons', purpose: 'A post of the community with its replies.' },
  CommunityProfile: { title: 'Commons', purpose: 'An author’s community profile.' },
  Challenges: {
    title: 'Challenges',
    purpose: 'Writing challenges to join, with your progress and the other participants’.',
  },
  Sparkjar: {
    title: 'Sparkjar',
    purpose:
      'A vault for ideas, snippets, characters and world-building notes, each one turned into planner records when you are ready.',
  },
  Bylane: {
    title: 'Bylane',
    purpose:
      'Your public author site and its reader newsletter: settings, theme, works and updates.',
  },
  SettingsPage: {
    title: 'Settings',
    purpose:
      'Your profile, community profile, login and security, notifications, writing preferences, data and privacy, and your author site.',
  },
  Unsubscribe: { title: 'Unsubscribe', purpose: 'Ending the e-mails Lumeric sends you.' },
  Survey: { title: 'Survey', purpose: 'A short survey about your writing and Lumeric.' },
  BylaneConfirm: {
    title: 'Newsletter',
    purpose: 'Confirming your subscription to an author’s newsletter.',
  },
  BylaneUnsubscribe: {
    title: 'Newsletter',
    purpose: 'Ending your subscription to an author’s newsletter.',
  },
  AuthorProfile: { title: 'Author site', purpose: 'An author’s public site: works and updates.' },
  'Public author site': {
    title: 'Author site',
    purpose: 'An author’s public site: works and updates.',
  },
};

/** Screens not in the table (the administration pages) keep their module name. */
export function comingScreenPurpose(module: string): ComingScreen {
  return (
    comingScreens[module] ?? {
      title: module,
      purpose: 'An administration page of the service.',
    }
  );
}
