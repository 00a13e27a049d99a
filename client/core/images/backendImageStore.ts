import { storageCalls } from '../backend/storageCalls';
import type { ImageStore } from './imageUpload';

/** The image store over the backend client's file storage. */
export const backendImageStore: ImageStore = storageCalls;
