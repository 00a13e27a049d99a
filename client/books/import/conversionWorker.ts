// Runs one conversion in a worker of its own, ended when it answers.

import type { ManuscriptFormat } from './convertManuscript';
import type { ConversionAnswer, ConversionRequest } from './manuscriptConversion.worker';

export type Converter = (format: ManuscriptFormat, file: File) => Promise<string>;

export const convertInWorker: Converter = (format, file) =>
  new Promise((resolve, reject) => {
    const worker = new Worker(new URL('./manuscriptConversion.worker.ts', import.meta.url), {
      type: 'module',
    });
    worker.onmessage = (event: MessageEvent<ConversionAnswer>) => {
      worker.terminate();
      if ('html' in event.data) resolve(event.data.html);
      else reject(new Error(event.data.error));
    };
    worker.onerror = (event) => {
      worker.terminate();
      reject(new Error(event.message || 'The manuscript could not be read.'));
    };
    const request: ConversionRequest = { format, file };
    worker.postMessage(request);
  });
