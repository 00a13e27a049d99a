// A stand-in for an OpenAI-compatible chat-completions endpoint on 127.0.0.1, for the tests of
// the writing coach (protocol tests and browser journeys alike). It records every request and
// answers from a queue of scripted answers, else with `fallback`: whole JSON or a stream of
// server-sent events, at once or late, or failing.
//
//   const model = await FakeModel.start();
//   const server = await TestServer.start({ env: model.env() });   // the server asks the fake
//   model.script({ reply: 'Try a shorter opening.', stream: true });
//   ...
//   await model.stop();
import { createServer } from 'node:http';

export class FakeModel {
  // `fallback(request)`: the answer when no scripted one is queued; by default a short reply
  // naming the question.
  static async start({ fallback } = {}) {
    const model = new FakeModel(fallback);
    await new Promise((resolve) => model.#server.listen(0, '127.0.0.1', resolve));
    model.url = `http://127.0.0.1:${model.#server.address().port}/v1`;
    return model;
  }

  key = 'sk-fake-model-key-0123456789';
  modelName = 'fake-coach';
  url = '';
  // Every request received: {path, headers, body} with the body parsed.
  requests = [];
  #queue = [];
  #fallback;
  #server;
  #open = new Set();

  constructor(fallback) {
    this.#fallback =
      fallback ?? ((request) => ({ reply: `Coach: about "${request.body.messages.at(-1)?.content ?? ''}"` }));
    this.#server = createServer((request, response) => this.#answer(request, response));
    this.#server.on('connection', (socket) => {
      this.#open.add(socket);
      socket.on('close', () => this.#open.delete(socket));
    });
  }

  // The server settings that point lumeric-server at this fake, as LUMERIC_* variables.
  env(extra = {}) {
    return { LUMERIC_AI_BASE_URL: this.url, LUMERIC_AI_MODEL: this.modelName, LUMERIC_AI_API_KEY: this.key, ...extra };
  }

  // Queues answers for the next requests, in order. An answer: {reply, stream, delayMs, status,
  // body, refusal, finishReason}: `body` (raw text) with `status` replaces the answer object;
  // `refusal` answers as a refusing model does; `stream` sends the reply in several events.
  script(...answers) {
    this.#queue.push(...answers);
  }

  get lastRequest() {
    return this.requests.at(-1);
  }

  async stop() {
    for (const socket of this.#open) socket.destroy();
    await new Promise((resolve) => this.#server.close(resolve));
  }

  async #answer(request, response) {
    let text = '';
    for await (const chunk of request) text += chunk;
    let body = null;
    try {
      body = JSON.parse(text);
    } catch {
      body = { unreadable: text };
    }
    const received = { path: request.url, headers: request.headers, body };
    this.requests.push(received);
    const answer = this.#queue.shift() ?? this.#fallback(received);
    if (answer.delayMs) await new Promise((resolve) => setTimeout(resolve, answer.delayMs));
    if (response.destroyed) return;
    if (answer.body !== undefined) {
      response.writeHead(answer.status ?? 200, { 'Content-Type': 'application/json' });
      response.end(answer.body);
      return;
    }
    const finishReason = answer.finishReason ?? 'stop';
    const content = answer.refusal === undefined ? answer.reply : null;
    if (!answer.stream) {
      response.writeHead(answer.status ?? 200, { 'Content-Type': 'application/json' });
      response.end(
        JSON.stringify({
          id: 'chatcmpl-fake',
          object: 'chat.completion',
          model: this.modelName,
          choices: [{ index: 0, message: { role: 'assistant', content, refusal: answer.refusal ?? null }, finish_reason: finishReason }],
        }),
      );
      return;
    }
    response.writeHead(answer.status ?? 200, { 'Content-Type': 'text/event-stream' });
    const event = (delta, finish = null) =>
      `data: ${JSON.stringify({ id: 'chatcmpl-fake', object: 'chat.completion.chunk', choices: [{ index: 0, delta, finish_reason: finish }] })}\n\n`;
    response.write(event({ role: 'assistant' }));
    const pieces = answer.refusal !== undefined ? [answer.refusal] : (content ?? '').match(/.{1,7}/gs) ?? [];
    for (const piece of pieces) {
      response.write(event(answer.refusal !== undefined ? { refusal: piece } : { content: piece }));
      if (answer.chunkDelayMs) await new Promise((resolve) => setTimeout(resolve, answer.chunkDelayMs));
    }
    response.write(event({}, finishReason));
    response.end('data: [DONE]\n\n');
  }
}
