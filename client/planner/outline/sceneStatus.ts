// The statuses of a scene, in their order of work, with the badge colour that carries their
// meaning. An empty status reads as "idea".

export type SceneStatus = 'idea' | 'outlined' | 'drafting' | 'revised' | 'final';

interface StatusLook {
  value: SceneStatus;
  label: string;
  badge: string;
}

const idea: StatusLook = { value: 'idea', label: 'Idea', badge: 'bg-muted text-muted-foreground' };

export const sceneStatuses: StatusLook[] = [
  idea,
  {
    value: 'outlined',
    label: 'Outlined',
    badge: 'bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-200',
  },
  {
    value: 'drafting',
    label: 'Drafting',
    badge: 'bg-orange-100 text-orange-800 dark:bg-orange-900/40 dark:text-orange-200',
  },
  {
    value: 'revised',
    label: 'Revised',
    badge: 'bg-yellow-100 text-yellow-800 dark:bg-yellow-900/40 dark:text-yellow-200',
  },
  {
    value: 'final',
    label: 'Final',
    badge: 'bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-200',
  },
];

export function sceneStatusOf(stored: string | null | undefined): StatusLook {
  return sceneStatuses.find((status) => status.value === stored) ?? idea;
}
