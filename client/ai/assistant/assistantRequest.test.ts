import { describe, expect, it } from 'vitest';
import { assistantBody, failureText, successReply } from './assistantRequest';

const answerOf = (status: number, body: string) => new Response(body, { status });

describe('the assistant request', () => {
  it('leaves out fields without a value', () => {
    expect(
      assistantBody({
        message: 'Hi',
        location: 'EDITOR',
        bookId: 'b',
        sectionId: null,
        sessionId: undefined,
      }),
    ).toEqual({ message: 'Hi', location: 'EDITOR', bookId: 'b' });
    expect(
      JSON.stringify(
        assistantBody({ message: 'p', location: 'PLANNER', bookId: 'b', mode: 'CHARACTER' }),
      ),
    ).toBe('{"message":"p","location":"PLANNER","bookId":"b","mode":"CHARACTER"}');
  });

  it.each([
    [
      'the answer error',
      500,
      '{"error":"Lumeric AI is not set up on this server."}',
      'Lumeric AI is not set up on this server.',
    ],
    ['the status for JSON without error', 502, '{"message":"bad gateway"}', 'Request failed: 502'],
    ['the status for an empty error', 400, '{"error":""}', 'Request failed: 400'],
    ['Unknown error for a body that is not JSON', 503, '<html>down</html>', 'Unknown error'],
  ])('gives %s', async (_name, status, body, text) => {
    expect(await failureText(answerOf(status, body))).toBe(text);
  });

  it('reads a reply without ids and an empty one', async () => {
    expect(await successReply(answerOf(200, '{"reply":"Yes"}'))).toEqual({
      reply: 'Yes',
      sessionId: null,
      messageId: null,
    });
    expect(await successReply(answerOf(200, '{}'))).toEqual({
      reply: '',
      sessionId: null,
      messageId: null,
    });
    await expect(successReply(answerOf(200, 'oops'))).rejects.toThrow('Unknown error');
  });
});
