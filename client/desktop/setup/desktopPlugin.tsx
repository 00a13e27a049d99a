// The desktop set-up as a plug-in of the shell: the integration and the support dialog mounted
// beside the routes, the way to open the dialog, and the host's presence.

import type { DesktopPlugin } from '../../core';
import { accountsAreOnThisComputer, startPasswordResetHere } from '../accounts/accountsHere';
import { hasDesktopHost } from '../bridge/desktopBridge';
import { SupportDialogHost } from '../support/SupportDialog';
import { openSupportDialog } from '../support/supportDialogStore';
import { DesktopIntegration } from './DesktopIntegration';

function DesktopServices() {
  return (
    <>
      <DesktopIntegration />
      <SupportDialogHost />
    </>
  );
}

export const desktopPlugin: DesktopPlugin = {
  Services: DesktopServices,
  openSupport: () => openSupportDialog(),
  hasDesktopHost,
  accountsAreOnThisComputer,
  startPasswordResetHere,
};
