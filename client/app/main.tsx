// The page's main module: the client assembled from the shell and its plug-ins. The only place
// that imports both core and the desktop set-up.

import { startClient } from '../core';
import { desktopPlugin } from '../desktop';

startClient({ desktop: desktopPlugin });
