// The destinations of the navigation menu and which one the current location highlights.

export interface NavigationItem {
  label: string;
  path: string;
}

export function navigateItems(inMobileWrapper: boolean): NavigationItem[] {
  const items: NavigationItem[] = [
    { label: 'Dashboard', path: '/app' },
    { label: 'Sparkjar', path: '/app/sparkjar' },
    { label: 'Plotweave', path: '/app/planner' },
    { label: 'Manuscript', path: '/app/books' },
    { label: 'Commons', path: '/app/community' },
    { label: 'Bylane', path: '/app/bylane' },
  ];
  return inMobileWrapper ? items.filter((item) => item.path !== '/app/planner') : items;
}

/** "Dashboard" only on exactly /app; every other item when the path begins with its target. */
export function isCurrentItem(itemPath: string, pathname: string): boolean {
  return itemPath === '/app' ? pathname === '/app' : pathname.startsWith(itemPath);
}
