// The chats and their messages as record types: the panel reads both, rates messages and
// deletes chats; the assistant function writes every chat and message.

import { defineRecord } from '../../core';

export const chatSessionRecords = defineRecord({
  table: 'lumeric_ai_sessions',
  parentKey: 'user_id',
  order: [{ column: 'updated_at', ascending: false }],
  limit: 50,
});

export const chatMessageRecords = defineRecord({
  table: 'lumeric_ai_messages',
  parentKey: 'session_id',
  order: [{ column: 'created_at' }],
});
