// What runs beside the routes outside public-site mode: host redirects, page-view tracking, the
// mobile wrapper's set-up, the desktop plug-in's services (the desktop integration with the
// platform heartbeat, the support dialog that the header, the footer and the desktop menu open),
// and the delivery of section text an earlier run left unsent.

import { useEffect, useRef } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { analytics } from '../analytics/analytics';
import { runtimeConfig } from '../config/runtimeConfig';
import { currentPlatform } from '../platform/platform';
import { hostRedirectFor } from '../routing/hostRedirects';
import { useAuth } from '../session/AuthProvider';
import { desktopPlugin } from './desktopPlugin';

function HostRedirects() {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  useEffect(() => {
    const redirect = hostRedirectFor(window.location.hostname, pathname, runtimeConfig());
    if (redirect?.kind === 'leave') window.location.assign(redirect.address);
    if (redirect?.kind === 'navigate') navigate(redirect.path, { replace: true });
  }, [pathname, navigate]);
  return null;
}

function PageViewTracking() {
  const { pathname } = useLocation();
  const last = useRef<string | null>(null);
  useEffect(() => {
    if (last.current === pathname) return;
    last.current = pathname;
    analytics().pageView(pathname);
  }, [pathname]);
  return null;
}

function MobileWrapperSetup() {
  useEffect(() => {
    const wrapper = window.lumericMobile;
    if (currentPlatform().kind !== 'mobile' || wrapper === undefined) return;
    document.body.classList.add('is-native');
    wrapper.hideSplashScreen?.();
    wrapper.onBackButton?.(({ canGoBack }) => {
      if (canGoBack) window.history.back();
      else wrapper.exitApp?.();
    });
  }, []);
  return null;
}

// Loaded like the editor screen itself, so the start-up bundle stays without the editor.
function LeftSectionTextDelivery() {
  const signedIn = useAuth().user !== null;
  useEffect(() => {
    if (signedIn) void import('../../editor').then((editor) => editor.deliverLeftSectionText());
  }, [signedIn]);
  return null;
}

export function SideServices() {
  const Desktop = desktopPlugin()?.Services;
  return (
    <>
      <HostRedirects />
      <PageViewTracking />
      <MobileWrapperSetup />
      {Desktop !== undefined && <Desktop />}
      <LeftSectionTextDelivery />
    </>
  );
}
