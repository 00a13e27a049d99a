// The profile as the client uses it, built from one `profiles` row.

export interface ProfileMetadata {
  avatar_url: string | null;
  timezone: string | null;
  bio: string | null;
  handle: string | null;
  community_tags: string[];
  community_avatar_url: string | null;
  notification_settings: Record<string, unknown> | null;
  writing_preferences: Record<string, unknown> | null;
}

export interface Profile {
  id: string;
  email: string;
  full_name: string | null;
  pen_name: string | null;
  avatar_url: string | null;
  timezone: string | null;
  bio: string | null;
  handle: string | null;
  community_avatar_url: string | null;
  community_tags: string[];
  created_at: string | null;
  updated_at: string | null;
  metadata: ProfileMetadata;
}

const text = (value: unknown): string | null => (typeof value === 'string' ? value : null);
const record = (value: unknown): Record<string, unknown> | null =>
  typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;

export function profileFromRow(row: Record<string, unknown>): Profile {
  const stored = record(row.metadata) ?? {};
  const tags = Array.isArray(stored.community_tags)
    ? stored.community_tags.filter((tag): tag is string => typeof tag === 'string')
    : [];
  const metadata: ProfileMetadata = {
    avatar_url: text(stored.avatar_url),
    timezone: text(stored.timezone),
    bio: text(stored.bio),
    handle: text(stored.handle),
    community_tags: tags,
    community_avatar_url: text(stored.community_avatar_url),
    notification_settings: record(stored.notification_settings),
    writing_preferences: record(stored.writing_preferences),
  };
  return {
    id: text(row.id) ?? '',
    email: text(row.email) ?? '',
    full_name: text(row.full_name),
    pen_name: text(row.pen_name),
    avatar_url: metadata.avatar_url,
    timezone: metadata.timezone,
    bio: metadata.bio,
    handle: metadata.handle,
    community_avatar_url: metadata.community_avatar_url,
    community_tags: tags,
    created_at: text(row.created_at),
    updated_at: text(row.updated_at),
    metadata,
  };
}
