// The challenge widget of sign-up: loads the challenge service's script once per page, renders
// the challenge with the configured site key and hands a solved token to the screen.

import { forwardRef, useEffect, useImperativeHandle, useRef } from 'react';

interface ChallengeApi {
  render(element: HTMLElement, options: Record<string, unknown>): string;
  reset(widgetId: string): void;
  remove(widgetId: string): void;
}

declare global {
  interface Window {
    turnstile?: ChallengeApi;
  }
}

const scriptId = 'cf-turnstile-script';

function loadScript(address: string): Promise<ChallengeApi> {
  return new Promise((resolve, reject) => {
    if (window.turnstile) {
      resolve(window.turnstile);
      return;
    }
    let script = document.getElementById(scriptId) as HTMLScriptElement | null;
    if (script === null) {
      script = document.createElement('script');
      script.id = scriptId;
      script.async = true;
      const url = new URL(address);
      url.searchParams.set('render', 'explicit');
      script.src = url.href;
      document.head.appendChild(script);
    }
    script.addEventListener('load', () =>
      window.turnstile
        ? resolve(window.turnstile)
        : reject(new Error('challenge script without API')),
    );
    script.addEventListener('error', () => reject(new Error('challenge script failed to load')));
  });
}

export interface SecurityCheckHandle {
  reset(): void;
}

export interface SecurityCheckProps {
  siteKey: string;
  scriptUrl: string;
  onToken: (token: string | null) => void;
}

export const SecurityCheck = forwardRef<SecurityCheckHandle, SecurityCheckProps>(
  function SecurityCheck({ siteKey, scriptUrl, onToken }, ref) {
    const box = useRef<HTMLDivElement>(null);
    const widget = useRef<{ api: ChallengeApi; id: string } | null>(null);
    const tokenListener = useRef(onToken);
    useEffect(() => {
      tokenListener.current = onToken;
    }, [onToken]);

    useImperativeHandle(ref, () => ({
      reset() {
        if (widget.current !== null) widget.current.api.reset(widget.current.id);
        tokenListener.current(null);
      },
    }));

    useEffect(() => {
      let cancelled = false;
      loadScript(scriptUrl)
        .then((api) => {
          if (cancelled || box.current === null) return;
          const id = api.render(box.current, {
            sitekey: siteKey,
            action: 'signup',
            theme: 'auto',
            callback: (token: string) => tokenListener.current(token),
            'error-callback': (error: unknown) => {
              console.error('Turnstile challenge error:', error);
              tokenListener.current(null);
            },
            'expired-callback': () => tokenListener.current(null),
          });
          widget.current = { api, id };
        })
        .catch((error: unknown) => console.error('Turnstile challenge error:', error));
      return () => {
        cancelled = true;
        if (widget.current !== null) widget.current.api.remove(widget.current.id);
        widget.current = null;
      };
    }, [siteKey, scriptUrl]);

    return <div ref={box} className="flex justify-center" />;
  },
);
