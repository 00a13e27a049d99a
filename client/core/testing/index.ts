// What tests of every feature use to run the client against a fake backend service. Tests only:
// nothing outside a test file imports it.
export * from './fakeBackend';
export * from './renderClient';
export { createQueryClient } from '../shell/queryClient';
