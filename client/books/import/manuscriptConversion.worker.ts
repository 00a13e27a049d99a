// The conversion worker: reads the chosen file and converts it off the page's thread, so the
// page stays responsive while a whole novel is unzipped and read.

import { convertManuscript, type ManuscriptFormat } from './convertManuscript';

export interface ConversionRequest {
  format: ManuscriptFormat;
  file: File;
}

export type ConversionAnswer = { html: string } | { error: string };

self.onmessage = async (event: MessageEvent<ConversionRequest>) => {
  let answer: ConversionAnswer;
  try {
    const bytes = await event.data.file.arrayBuffer();
    answer = { html: await convertManuscript(event.data.format, bytes) };
  } catch (error) {
    answer = { error: error instanceof Error ? error.message : String(error) };
  }
  self.postMessage(answer);
};
