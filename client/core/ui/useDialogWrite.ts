import { useState } from 'react';

/** One write at a time from a node dialog, which closes when the write reports success. */
export function useDialogWrite(close: () => void) {
  const [busy, setBusy] = useState(false);
  const finish = async (write: () => Promise<boolean>) => {
    setBusy(true);
    const done = await write();
    setBusy(false);
    if (done) close();
  };
  return { busy, finish };
}
