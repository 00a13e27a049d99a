import type { DesktopBridge, Unlisten } from './desktopBridge';

export type HostEventHandlers = Record<string, (payload: unknown) => void>;

/**
 * Attaches a handler per host event and returns the function that detaches them all, which may
 * be called before attaching finished. `onFailure` hears once when any of them cannot attach.
 */
export function followHostEvents(
  bridge: DesktopBridge,
  handlers: HostEventHandlers,
  onFailure: (error: unknown) => void,
): () => void {
  let stopped = false;
  const attached: Unlisten[] = [];
  const keep = (unlisten: Unlisten) => {
    if (stopped) unlisten();
    else attached.push(unlisten);
  };
  Promise.all(
    Object.entries(handlers).map(([event, handler]) => bridge.listen(event, handler).then(keep)),
  ).catch(onFailure);
  return () => {
    stopped = true;
    attached.splice(0).forEach((unlisten) => unlisten());
  };
}
