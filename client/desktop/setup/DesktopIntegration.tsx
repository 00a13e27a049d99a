// The desktop set-up, the deep-link listener, the spelling languages and the platform heartbeat,
// mounted once at the root outside public-site mode. The first three do nothing outside the
// desktop host.

import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import { logger, notifier, signInWithTokens, useAuth } from '../../core';
import { desktopBridge } from '../bridge/desktopBridge';
import { followHostEvents } from '../bridge/hostEvents';
import { openOutside } from '../bridge/openOutside';
import { startDeepLinks } from '../deepLinks/deepLinks';
import { runQuitTasks } from '../quit/beforeQuit';
import { openSupportDialog } from '../support/supportDialogStore';
import { requestTypeOfPayload } from '../support/supportForm';
import { trackDesktopEvents, trackPlatformHeartbeat } from '../telemetry/pageTelemetry';
import { startUpdateChecks } from '../updates/updateFlow';

/**
 * Starts once the session is known and again whenever the signed-in user changes, as its events
 * are recorded for that user.
 */
function DesktopSetup() {
  const { user, loading } = useAuth();
  const userId = user?.id ?? null;
  useEffect(() => {
    const bridge = desktopBridge();
    if (bridge === null || loading) return undefined;
    document.body.classList.add('is-desktop');
    void trackDesktopEvents(userId);
    const stopMenu = followHostEvents(
      bridge,
      {
        'open-support': (payload) => openSupportDialog(requestTypeOfPayload(payload)),
        'open-external-url': (payload) => {
          if (typeof payload === 'string' && payload !== '') openOutside(payload);
        },
        // Unsent text goes out before the program ends.
        'quit-requested': () => void runQuitTasks().finally(() => void bridge.exit()),
      },
      (error) => logger.error('[DesktopSetup] Error attaching menu event listeners:', error),
    );
    const stopUpdates = startUpdateChecks(
      // A release server out of reach is expected now and then; it is no crash to report.
      { bridge, toaster: notifier, log: (message, error) => logger.warn(message, error) },
      {
        setTimer: (run, ms) => window.setTimeout(run, ms),
        clearTimer: (timer) => window.clearTimeout(timer as number),
      },
    );
    return () => {
      stopMenu();
      stopUpdates();
    };
  }, [userId, loading]);
  return null;
}

function DeepLinkListener() {
  const navigate = useNavigate();
  // The navigate function changes with the location; the listener stays attached across them.
  const navigateRef = useRef(navigate);
  navigateRef.current = navigate;
  useEffect(() => {
    const bridge = desktopBridge();
    if (bridge === null) return undefined;
    return startDeepLinks(bridge, {
      signIn: signInWithTokens,
      navigate: (path) => navigateRef.current(path),
      announceSignIn: () => notifier.success('Successfully signed in!'),
      log: (message, error) => logger.warn(message, error),
    });
  }, []);
  return null;
}

/**
 * Spell checking in the interface's language, then the system's (books carry no language of
 * their own yet).
 */
function SpellingLanguages() {
  const { i18n } = useTranslation();
  const language = i18n.language;
  useEffect(() => {
    const bridge = desktopBridge();
    if (bridge === null) return;
    bridge
      .setSpellingLanguages([language, navigator.language])
      .catch((error: unknown) => logger.warn('[DesktopSetup] Spelling languages not set:', error));
  }, [language]);
  return null;
}

/** Runs on every platform whenever the signed-in user changes to a user. */
function PlatformHeartbeat() {
  const { user } = useAuth();
  const userId = user?.id ?? null;
  useEffect(() => {
    if (userId !== null) void trackPlatformHeartbeat(userId);
  }, [userId]);
  return null;
}

export function DesktopIntegration() {
  return (
    <>
      <DesktopSetup />
      <DeepLinkListener />
      <SpellingLanguages />
      <PlatformHeartbeat />
    </>
  );
}
