CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%f+00:00', 'now')));
INSERT INTO schema_migrations VALUES(1,'2026-12-15T03:39:49.846+00:00');
INSERT INTO schema_migrations VALUES(2,'2026-12-15T03:39:49.857+00:00');
INSERT INTO schema_migrations VALUES(3,'2026-12-15T03:39:49.875+00:00');
INSERT INTO schema_migrations VALUES(4,'2026-12-15T03:39:49.884+00:00');
INSERT INTO schema_migrations VALUES(5,'2026-12-15T03:39:49.891+00:00');
INSERT INTO schema_migrations VALUES(6,'2026-12-15T03:39:49.895+00:00');
CREATE TABLE IF NOT EXISTS "users" (
  "id" TEXT NOT NULL,
  "email" TEXT,
  "encrypted_password" TEXT,
  "email_confirmed_at" TEXT,
  "confirmation_sent_at" TEXT,
  "recovery_sent_at" TEXT,
  "new_email" TEXT,
  "email_change_sent_at" TEXT,
  "last_sign_in_at" TEXT,
  "raw_user_meta_data" TEXT NOT NULL DEFAULT '{}',
  "raw_app_meta_data" TEXT NOT NULL DEFAULT '{}',
  "is_anonymous" INTEGER NOT NULL DEFAULT 0 CHECK ("is_anonymous" IN (0, 1)),
  "created_at" TEXT NOT NULL,
  "updated_at" TEXT NOT NULL,
  CONSTRAINT "users_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "users_email_check" CHECK (email = lower(email))
) STRICT;
CREATE TABLE IF NOT EXISTS "series" (
  "id" TEXT NOT NULL,
  "user_id" TEXT NOT NULL CONSTRAINT "series_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "name" TEXT NOT NULL,
  "description" TEXT,
  "genre" TEXT,
  "target_audience" TEXT,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "series_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "books" (
  "id" TEXT NOT NULL,
  "user_id" TEXT NOT NULL CONSTRAINT "books_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "title" TEXT NOT NULL,
  "subtitle" TEXT,
  "author" TEXT,
  "description" TEXT,
  "genre" TEXT,
  "book_type" TEXT DEFAULT 'fiction',
  "status" TEXT NOT NULL DEFAULT 'planning',
  "series_id" TEXT CONSTRAINT "books_series_id_fkey" REFERENCES "series" ("id") ON DELETE SET NULL,
  "series_order" INTEGER,
  "is_series_primary" INTEGER NOT NULL DEFAULT 0 CHECK ("is_series_primary" IN (0, 1)),
  "current_word_count" INTEGER NOT NULL DEFAULT 0,
  "target_word_count" INTEGER NOT NULL DEFAULT 0,
  "writing_goals" TEXT,
  "book_overview" TEXT,
  "cover_image_url" TEXT,
  "world_map_url" TEXT,
  "metadata" TEXT NOT NULL DEFAULT '{}',
  "is_public" INTEGER NOT NULL DEFAULT 0 CHECK ("is_public" IN (0, 1)),
  "public_title" TEXT,
  "public_blurb" TEXT,
  "sample_excerpt" TEXT,
  "created_at" TEXT NOT NULL,
  "updated_at" TEXT NOT NULL,
  CONSTRAINT "books_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "books_target_word_count_check" CHECK (target_word_count >= 0)
) STRICT;
CREATE TABLE IF NOT EXISTS "profiles" (
  "id" TEXT NOT NULL CONSTRAINT "profiles_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "email" TEXT NOT NULL,
  "full_name" TEXT,
  "pen_name" TEXT,
  "avatar_url" TEXT,
  "metadata" TEXT NOT NULL DEFAULT '{}',
  "has_seen_community_intro" INTEGER NOT NULL DEFAULT 0 CHECK ("has_seen_community_intro" IN (0, 1)),
  "is_deactivated" INTEGER NOT NULL DEFAULT 0 CHECK ("is_deactivated" IN (0, 1)),
  "is_author_profile_enabled" INTEGER NOT NULL DEFAULT 0 CHECK ("is_author_profile_enabled" IN (0, 1)),
  "author_slug" TEXT,
  "genres" TEXT NOT NULL DEFAULT '[]',
  "tagline" TEXT,
  "short_bio" TEXT,
  "long_bio" TEXT,
  "website_url" TEXT,
  "social_twitter" TEXT,
  "social_instagram" TEXT,
  "social_tiktok" TEXT,
  "featured_project_id" TEXT CONSTRAINT "profiles_featured_project_id_fkey" REFERENCES "books" ("id") ON DELETE SET NULL,
  "created_at" TEXT NOT NULL,
  "updated_at" TEXT NOT NULL,
  CONSTRAINT "profiles_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "user_roles" (
  "id" TEXT NOT NULL,
  "user_id" TEXT NOT NULL CONSTRAINT "user_roles_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "role" TEXT NOT NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "user_roles_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "parts" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "parts_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "title" TEXT NOT NULL,
  "order_index" INTEGER NOT NULL DEFAULT 0,
  "target_word_count" INTEGER NOT NULL DEFAULT 0,
  "word_count" INTEGER NOT NULL DEFAULT 0,
  "created_at" TEXT NOT NULL,
  "updated_at" TEXT NOT NULL,
  CONSTRAINT "parts_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "chapters" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "chapters_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "part_id" TEXT CONSTRAINT "chapters_part_id_fkey" REFERENCES "parts" ("id") ON DELETE SET NULL,
  "title" TEXT NOT NULL,
  "order_index" INTEGER NOT NULL DEFAULT 0,
  "target_word_count" INTEGER NOT NULL DEFAULT 0,
  "word_count" INTEGER NOT NULL DEFAULT 0,
  "status" TEXT DEFAULT 'draft',
  "purpose" TEXT,
  "created_at" TEXT NOT NULL,
  "updated_at" TEXT NOT NULL,
  CONSTRAINT "chapters_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "chapters_purpose_check" CHECK (length("purpose") <= 500)
) STRICT;
CREATE TABLE IF NOT EXISTS "sections" (
  "id" TEXT NOT NULL,
  "chapter_id" TEXT NOT NULL CONSTRAINT "sections_chapter_id_fkey" REFERENCES "chapters" ("id") ON DELETE CASCADE,
  "title" TEXT NOT NULL,
  "order_index" INTEGER NOT NULL DEFAULT 0,
  "word_count" INTEGER NOT NULL DEFAULT 0,
  "target_word_count" INTEGER NOT NULL DEFAULT 0,
  "status" TEXT DEFAULT 'draft',
  "created_at" TEXT NOT NULL,
  "updated_at" TEXT NOT NULL,
  "content" TEXT NOT NULL DEFAULT '{}',
  CONSTRAINT "sections_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "section_versions" (
  "id" TEXT NOT NULL,
  "section_id" TEXT NOT NULL CONSTRAINT "section_versions_section_id_fkey" REFERENCES "sections" ("id") ON DELETE CASCADE,
  "content" TEXT,
  "word_count" INTEGER,
  "snapshot_type" TEXT,
  "version_type" TEXT,
  "created_by" TEXT CONSTRAINT "section_versions_created_by_fkey" REFERENCES "users" ("id") ON DELETE SET NULL,
  "notes" TEXT,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "section_versions_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "daily_word_counts" (
  "id" TEXT NOT NULL,
  "user_id" TEXT NOT NULL CONSTRAINT "daily_word_counts_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "date" TEXT NOT NULL,
  "words_written" INTEGER NOT NULL DEFAULT 0,
  "baseline_word_counts" TEXT NOT NULL DEFAULT '{}',
  "book_breakdown" TEXT NOT NULL DEFAULT '{}',
  "created_at" TEXT NOT NULL,
  "updated_at" TEXT NOT NULL,
  CONSTRAINT "daily_word_counts_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "daily_word_counts_words_written_check" CHECK (words_written >= 0)
) STRICT;
CREATE TABLE IF NOT EXISTS "writing_sessions" (
  "id" TEXT NOT NULL,
  "user_id" TEXT NOT NULL CONSTRAINT "writing_sessions_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "book_id" TEXT NOT NULL CONSTRAINT "writing_sessions_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "started_at" TEXT NOT NULL,
  "last_activity_at" TEXT NOT NULL,
  "words_written" INTEGER NOT NULL DEFAULT 0,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "writing_sessions_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "writing_challenges" (
  "id" TEXT NOT NULL,
  "name" TEXT NOT NULL,
  "description" TEXT,
  "challenge_type" TEXT NOT NULL DEFAULT 'custom',
  "start_date" TEXT NOT NULL,
  "end_date" TEXT NOT NULL,
  "word_goal" INTEGER NOT NULL,
  "daily_word_goal" INTEGER,
  "is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)),
  "is_featured" INTEGER NOT NULL DEFAULT 0 CHECK ("is_featured" IN (0, 1)),
  "allow_late_join" INTEGER NOT NULL DEFAULT 1 CHECK ("allow_late_join" IN (0, 1)),
  "is_nano" INTEGER NOT NULL DEFAULT 0 CHECK ("is_nano" IN (0, 1)),
  "nano_year" INTEGER,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "writing_challenges_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "writing_challenges_dates_check" CHECK (start_date <= end_date),
  CONSTRAINT "writing_challenges_word_goal_check" CHECK (word_goal > 0)
) STRICT;
CREATE TABLE IF NOT EXISTS "user_challenge_participants" (
  "id" TEXT NOT NULL,
  "user_id" TEXT NOT NULL CONSTRAINT "user_challenge_participants_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "challenge_id" TEXT NOT NULL CONSTRAINT "user_challenge_participants_challenge_id_fkey" REFERENCES "writing_challenges" ("id") ON DELETE CASCADE,
  "baseline_word_count" INTEGER NOT NULL,
  "words_written" INTEGER NOT NULL DEFAULT 0,
  "status" TEXT NOT NULL DEFAULT 'active',
  "joined_at" TEXT NOT NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "user_challenge_participants_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_collaborators" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_collaborators_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "user_id" TEXT NOT NULL CONSTRAINT "book_collaborators_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "role" TEXT NOT NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_collaborators_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_invitations" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_invitations_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "email" TEXT NOT NULL,
  "role" TEXT NOT NULL,
  "status" TEXT NOT NULL DEFAULT 'pending',
  "expires_at" TEXT NOT NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_invitations_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "comments" (
  "id" TEXT NOT NULL,
  "section_id" TEXT NOT NULL CONSTRAINT "comments_section_id_fkey" REFERENCES "sections" ("id") ON DELETE CASCADE,
  "book_id" TEXT NOT NULL CONSTRAINT "comments_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "user_id" TEXT NOT NULL CONSTRAINT "comments_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "content" TEXT NOT NULL,
  "highlighted_text" TEXT,
  "status" TEXT NOT NULL DEFAULT 'open',
  "parent_comment_id" TEXT CONSTRAINT "comments_parent_comment_id_fkey" REFERENCES "comments" ("id") ON DELETE CASCADE,
  "resolved_by" TEXT CONSTRAINT "comments_resolved_by_fkey" REFERENCES "users" ("id") ON DELETE SET NULL,
  "resolved_at" TEXT,
  "comment_type" TEXT,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "comments_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "series_characters" (
  "id" TEXT NOT NULL,
  "series_id" TEXT NOT NULL CONSTRAINT "series_characters_series_id_fkey" REFERENCES "series" ("id") ON DELETE CASCADE,
  "name" TEXT NOT NULL,
  "role" TEXT,
  "archetype" TEXT,
  "age" TEXT,
  "occupation" TEXT,
  "general_notes" TEXT,
  "appearance" TEXT,
  "personality" TEXT,
  "goals" TEXT,
  "motivations" TEXT,
  "flaws" TEXT,
  "backstory" TEXT,
  "relationships" TEXT,
  "internal_conflict" TEXT,
  "external_conflict" TEXT,
  "stakes_if_fail" TEXT,
  "secrets" TEXT,
  "image_url" TEXT,
  "ai_summary" TEXT,
  "metadata" TEXT NOT NULL DEFAULT '{}',
  "created_at" TEXT NOT NULL,
  CONSTRAINT "series_characters_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "series_locations" (
  "id" TEXT NOT NULL,
  "series_id" TEXT NOT NULL CONSTRAINT "series_locations_series_id_fkey" REFERENCES "series" ("id") ON DELETE CASCADE,
  "name" TEXT NOT NULL,
  "location_type" TEXT,
  "description" TEXT,
  "atmosphere" TEXT,
  "important_details" TEXT,
  "image_url" TEXT,
  "image_url_2" TEXT,
  "metadata" TEXT NOT NULL DEFAULT '{}',
  "created_at" TEXT NOT NULL,
  CONSTRAINT "series_locations_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_characters" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_characters_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "name" TEXT NOT NULL,
  "role" TEXT,
  "archetype" TEXT,
  "age" TEXT,
  "occupation" TEXT,
  "general_notes" TEXT,
  "appearance" TEXT,
  "personality" TEXT,
  "goals" TEXT,
  "motivations" TEXT,
  "flaws" TEXT,
  "backstory" TEXT,
  "relationships" TEXT,
  "internal_conflict" TEXT,
  "external_conflict" TEXT,
  "stakes_if_fail" TEXT,
  "secrets" TEXT,
  "image_url" TEXT,
  "ai_summary" TEXT,
  "series_character_id" TEXT CONSTRAINT "book_characters_series_character_id_fkey" REFERENCES "series_characters" ("id") ON DELETE SET NULL,
  "metadata" TEXT NOT NULL DEFAULT '{}',
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_characters_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_locations" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_locations_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "name" TEXT NOT NULL,
  "location_type" TEXT,
  "description" TEXT,
  "atmosphere" TEXT,
  "important_details" TEXT,
  "image_url" TEXT,
  "image_url_2" TEXT,
  "series_location_id" TEXT CONSTRAINT "book_locations_series_location_id_fkey" REFERENCES "series_locations" ("id") ON DELETE SET NULL,
  "metadata" TEXT NOT NULL DEFAULT '{}',
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_locations_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_plot_arcs" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_plot_arcs_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "name" TEXT NOT NULL,
  "arc_type" TEXT,
  "description" TEXT,
  "theme" TEXT,
  "central_question" TEXT,
  "stakes" TEXT,
  "planned_resolution" TEXT,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_plot_arcs_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "sparkjar_ideas" (
  "id" TEXT NOT NULL,
  "user_id" TEXT NOT NULL CONSTRAINT "sparkjar_ideas_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "title" TEXT NOT NULL,
  "body" TEXT NOT NULL,
  "idea_type" TEXT NOT NULL DEFAULT 'idea',
  "status" TEXT NOT NULL DEFAULT 'active',
  "is_pinned" INTEGER NOT NULL DEFAULT 0 CHECK ("is_pinned" IN (0, 1)),
  "book_id" TEXT CONSTRAINT "sparkjar_ideas_book_id_fkey" REFERENCES "books" ("id") ON DELETE SET NULL,
  "tags" TEXT,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "sparkjar_ideas_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "sparkjar_ideas_title_check" CHECK (title <> '')
) STRICT;
CREATE TABLE IF NOT EXISTS "desktop_app_events" (
  "id" TEXT NOT NULL,
  "event_type" TEXT NOT NULL,
  "platform" TEXT NOT NULL,
  "app_version" TEXT,
  "device_id" TEXT NOT NULL,
  "user_id" TEXT CONSTRAINT "desktop_app_events_user_id_fkey" REFERENCES "users" ("id") ON DELETE SET NULL,
  "source" TEXT NOT NULL DEFAULT 'desktop_shell',
  "metadata" TEXT NOT NULL DEFAULT '{}',
  "created_at" TEXT NOT NULL,
  CONSTRAINT "desktop_app_events_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "user_platform_activity" (
  "id" TEXT NOT NULL,
  "user_id" TEXT NOT NULL CONSTRAINT "user_platform_activity_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "platform" TEXT NOT NULL,
  "app_version" TEXT,
  "last_active_at" TEXT NOT NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "user_platform_activity_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "auth_sessions" (
  "id" TEXT NOT NULL,
  "user_id" TEXT NOT NULL CONSTRAINT "auth_sessions_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "sign_in_method" TEXT NOT NULL,
  "created_at" TEXT NOT NULL,
  "updated_at" TEXT NOT NULL,
  CONSTRAINT "auth_sessions_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "auth_refresh_tokens" (
  "id" TEXT NOT NULL,
  "session_id" TEXT NOT NULL CONSTRAINT "auth_refresh_tokens_session_id_fkey" REFERENCES "auth_sessions" ("id") ON DELETE CASCADE,
  "token_hash" TEXT NOT NULL,
  "revoked_at" TEXT,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "auth_refresh_tokens_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "auth_one_time_tokens" (
  "id" TEXT NOT NULL,
  "user_id" TEXT NOT NULL CONSTRAINT "auth_one_time_tokens_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "token_type" TEXT NOT NULL,
  "token_hash" TEXT NOT NULL,
  "sent_to" TEXT NOT NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "auth_one_time_tokens_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "auth_rate_limits" (
  "id" TEXT NOT NULL,
  "bucket" TEXT NOT NULL,
  "window_start" TEXT NOT NULL,
  "hits" INTEGER NOT NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "auth_rate_limits_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "mail_outbox" (
  "id" TEXT NOT NULL,
  "recipient" TEXT NOT NULL,
  "subject" TEXT NOT NULL,
  "body_text" TEXT NOT NULL,
  "body_html" TEXT,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "mail_outbox_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "storage_objects" (
  "id" TEXT NOT NULL,
  "bucket_id" TEXT NOT NULL,
  "name" TEXT NOT NULL,
  "owner_id" TEXT,
  "content_type" TEXT NOT NULL,
  "cache_max_age" INTEGER NOT NULL,
  "size" INTEGER NOT NULL,
  "content" TEXT NOT NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "storage_objects_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "captcha_checks" (
  "id" TEXT NOT NULL,
  "client_address" TEXT NOT NULL,
  "token_hash" TEXT NOT NULL,
  "passed" INTEGER NOT NULL CHECK ("passed" IN (0, 1)),
  "consumed_at" TEXT,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "captcha_checks_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "welcome_emails" (
  "id" TEXT NOT NULL,
  "user_id" TEXT NOT NULL CONSTRAINT "welcome_emails_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "welcome_emails_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "feedback_submissions" (
  "id" TEXT NOT NULL,
  "user_id" TEXT NOT NULL CONSTRAINT "feedback_submissions_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "email" TEXT,
  "feedback_type" TEXT NOT NULL,
  "subject" TEXT NOT NULL,
  "message" TEXT NOT NULL,
  "metadata" TEXT NOT NULL DEFAULT '{}',
  "created_at" TEXT NOT NULL,
  CONSTRAINT "feedback_submissions_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "email_flow_settings" (
  "id" TEXT NOT NULL,
  "email_type" TEXT NOT NULL,
  "enabled" INTEGER NOT NULL DEFAULT 1 CHECK ("enabled" IN (0, 1)),
  "created_at" TEXT NOT NULL,
  CONSTRAINT "email_flow_settings_pkey" PRIMARY KEY ("id")
) STRICT;
INSERT INTO email_flow_settings VALUES('6b1f8a52-3c0e-4d7a-9b25-0f4e1c7d2a91','welcome',1,'2026-12-14T00:00:00.000+00:00');
CREATE TABLE IF NOT EXISTS "user_onboarding" (
  "id" TEXT NOT NULL,
  "user_id" TEXT NOT NULL CONSTRAINT "user_onboarding_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "onboarding_complete" INTEGER NOT NULL DEFAULT 0 CHECK ("onboarding_complete" IN (0, 1)),
  "writing_goal" TEXT,
  "genre" TEXT,
  "stage" TEXT,
  "support_needs" TEXT NOT NULL DEFAULT '[]',
  "completed_at" TEXT,
  "created_at" TEXT NOT NULL,
  "updated_at" TEXT NOT NULL,
  CONSTRAINT "user_onboarding_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "user_onboarding_writing_goal_check" CHECK ("writing_goal" IN ('finish_first_book', 'finish_wip', 'stay_organized', 'write_consistently', 'improve_writing', 'collaboration')),
  CONSTRAINT "user_onboarding_genre_check" CHECK ("genre" IN ('Fiction', 'Nonfiction', 'Fantasy', 'Romance', 'Thriller', 'Sci-Fi', 'Memoir', 'Other')),
  CONSTRAINT "user_onboarding_stage_check" CHECK ("stage" IN ('just_starting', 'outline_in_progress', 'first_draft', 'revising', 'unsure')),
  CONSTRAINT "user_onboarding_support_needs_check" CHECK (replace(replace(replace(replace(replace(replace(replace("support_needs", '"organization"', ''), '"consistency"', ''), '"editing"', ''), '"outlining"', ''), '"motivation"', ''), '"collaboration"', ''), ',', '') = '[]')
) STRICT;
CREATE TABLE IF NOT EXISTS "book_systems" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_systems_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "name" TEXT NOT NULL,
  "system_type" TEXT,
  "core_rules" TEXT,
  "costs_and_limitations" TEXT,
  "examples" TEXT,
  "related_notes" TEXT,
  "metadata" TEXT NOT NULL DEFAULT '{}',
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_systems_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_factions" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_factions_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "name" TEXT NOT NULL,
  "faction_type" TEXT,
  "purpose" TEXT,
  "description" TEXT,
  "allies" TEXT,
  "rivals" TEXT,
  "base_location_id" TEXT CONSTRAINT "book_factions_base_location_id_fkey" REFERENCES "book_locations" ("id") ON DELETE SET NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_factions_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_outline_items" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_outline_items_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "item_type" TEXT NOT NULL,
  "title" TEXT NOT NULL,
  "summary" TEXT,
  "parent_id" TEXT CONSTRAINT "book_outline_items_parent_id_fkey" REFERENCES "book_outline_items" ("id") ON DELETE CASCADE,
  "order_index" INTEGER NOT NULL DEFAULT 0,
  "editor_node_id" TEXT,
  "pov_character_id" TEXT CONSTRAINT "book_outline_items_pov_character_id_fkey" REFERENCES "book_characters" ("id") ON DELETE SET NULL,
  "location_id" TEXT CONSTRAINT "book_outline_items_location_id_fkey" REFERENCES "book_locations" ("id") ON DELETE SET NULL,
  "scene_goal" TEXT,
  "scene_conflict" TEXT,
  "scene_outcome" TEXT,
  "emotional_shift_from" TEXT,
  "emotional_shift_to" TEXT,
  "scene_status" TEXT,
  "chapter_purpose" TEXT,
  "chapter_key_points" TEXT,
  "chapter_outcome" TEXT,
  "updated_at" TEXT NOT NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_outline_items_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "book_outline_items_item_type_check" CHECK ("item_type" IN ('part', 'chapter', 'scene', 'section')),
  CONSTRAINT "book_outline_items_scene_status_check" CHECK ("scene_status" IN ('idea', 'outlined', 'drafting', 'revised', 'final')),
  CONSTRAINT "book_outline_items_title_check" CHECK (title <> '')
) STRICT;
CREATE TABLE IF NOT EXISTS "book_scene_characters" (
  "id" TEXT NOT NULL,
  "outline_item_id" TEXT NOT NULL CONSTRAINT "book_scene_characters_outline_item_id_fkey" REFERENCES "book_outline_items" ("id") ON DELETE CASCADE,
  "character_id" TEXT NOT NULL CONSTRAINT "book_scene_characters_character_id_fkey" REFERENCES "book_characters" ("id") ON DELETE CASCADE,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_scene_characters_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_scene_factions" (
  "id" TEXT NOT NULL,
  "outline_item_id" TEXT NOT NULL CONSTRAINT "book_scene_factions_outline_item_id_fkey" REFERENCES "book_outline_items" ("id") ON DELETE CASCADE,
  "faction_id" TEXT NOT NULL CONSTRAINT "book_scene_factions_faction_id_fkey" REFERENCES "book_factions" ("id") ON DELETE CASCADE,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_scene_factions_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_scene_systems" (
  "id" TEXT NOT NULL,
  "outline_item_id" TEXT NOT NULL CONSTRAINT "book_scene_systems_outline_item_id_fkey" REFERENCES "book_outline_items" ("id") ON DELETE CASCADE,
  "system_id" TEXT NOT NULL CONSTRAINT "book_scene_systems_system_id_fkey" REFERENCES "book_systems" ("id") ON DELETE CASCADE,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_scene_systems_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_arc_beats" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_arc_beats_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "arc_id" TEXT NOT NULL CONSTRAINT "book_arc_beats_arc_id_fkey" REFERENCES "book_plot_arcs" ("id") ON DELETE CASCADE,
  "title" TEXT NOT NULL,
  "description" TEXT,
  "importance" INTEGER NOT NULL DEFAULT 5,
  "outline_item_id" TEXT CONSTRAINT "book_arc_beats_outline_item_id_fkey" REFERENCES "book_outline_items" ("id") ON DELETE SET NULL,
  "order_index" INTEGER NOT NULL DEFAULT 0,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_arc_beats_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "book_arc_beats_importance_check" CHECK (importance BETWEEN 0 AND 10)
) STRICT;
CREATE TABLE IF NOT EXISTS "book_promises" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_promises_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "promise_type" TEXT,
  "description" TEXT NOT NULL,
  "introduced_outline_id" TEXT CONSTRAINT "book_promises_introduced_outline_id_fkey" REFERENCES "book_outline_items" ("id") ON DELETE SET NULL,
  "payoff_outline_id" TEXT CONSTRAINT "book_promises_payoff_outline_id_fkey" REFERENCES "book_outline_items" ("id") ON DELETE SET NULL,
  "payoff_plan" TEXT,
  "notes" TEXT,
  "status" TEXT NOT NULL DEFAULT 'open',
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_promises_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "book_promises_status_check" CHECK ("status" IN ('open', 'planned', 'resolved'))
) STRICT;
CREATE TABLE IF NOT EXISTS "book_thesis" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_thesis_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "primary_thesis" TEXT NOT NULL,
  "secondary_theses" TEXT,
  "problem_statement" TEXT,
  "promise_or_outcome" TEXT,
  "target_reader" TEXT,
  "updated_at" TEXT NOT NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_thesis_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_arguments" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_arguments_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "title" TEXT NOT NULL,
  "summary" TEXT,
  "importance" TEXT,
  "sort_order" REAL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_arguments_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_claims" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_claims_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "argument_id" TEXT NOT NULL CONSTRAINT "book_claims_argument_id_fkey" REFERENCES "book_arguments" ("id") ON DELETE CASCADE,
  "statement" TEXT NOT NULL,
  "supports_thesis" INTEGER NOT NULL DEFAULT 1 CHECK ("supports_thesis" IN (0, 1)),
  "sort_order" REAL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_claims_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_research_sources" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_research_sources_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "title" TEXT NOT NULL,
  "author" TEXT,
  "source_type" TEXT,
  "url" TEXT,
  "citation_format" TEXT,
  "notes" TEXT,
  "tags" TEXT NOT NULL DEFAULT '[]',
  "outline_item_ids" TEXT NOT NULL DEFAULT '[]',
  "citation_data" TEXT,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_research_sources_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "book_research_sources_source_type_check" CHECK ("source_type" IN ('book', 'article', 'website', 'video', 'podcast', 'interview', 'document', 'study', 'other'))
) STRICT;
CREATE TABLE IF NOT EXISTS "book_key_concepts" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_key_concepts_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "term" TEXT NOT NULL,
  "definition" TEXT,
  "category" TEXT,
  "examples" TEXT,
  "related_concepts" TEXT NOT NULL DEFAULT '[]',
  "outline_item_id" TEXT CONSTRAINT "book_key_concepts_outline_item_id_fkey" REFERENCES "book_outline_items" ("id") ON DELETE SET NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_key_concepts_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_topics" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_topics_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "name" TEXT NOT NULL,
  "topic_type" TEXT,
  "description" TEXT,
  "outline_item_ids" TEXT NOT NULL DEFAULT '[]',
  "related_chapters" TEXT NOT NULL DEFAULT '[]',
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_topics_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_case_studies" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_case_studies_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "title" TEXT NOT NULL,
  "narrative" TEXT,
  "key_lesson" TEXT,
  "notes" TEXT,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_case_studies_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "book_milestones" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_milestones_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "title" TEXT NOT NULL,
  "description" TEXT,
  "target_date" TEXT,
  "status" TEXT NOT NULL DEFAULT 'planned',
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_milestones_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "book_milestones_status_check" CHECK ("status" IN ('planned', 'in-progress', 'done', 'blocked'))
) STRICT;
CREATE TABLE IF NOT EXISTS "book_notes" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_notes_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "title" TEXT NOT NULL,
  "body" TEXT,
  "category" TEXT,
  "tags" TEXT,
  "pinned" INTEGER NOT NULL DEFAULT 0 CHECK ("pinned" IN (0, 1)),
  "outline_item_id" TEXT CONSTRAINT "book_notes_outline_item_id_fkey" REFERENCES "book_outline_items" ("id") ON DELETE SET NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_notes_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "timeline_events" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "timeline_events_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "scope" TEXT NOT NULL DEFAULT 'book',
  "series_id" TEXT CONSTRAINT "timeline_events_series_id_fkey" REFERENCES "series" ("id") ON DELETE SET NULL,
  "title" TEXT NOT NULL,
  "description" TEXT,
  "event_date" TEXT,
  "sort_key" REAL,
  "location_id" TEXT CONSTRAINT "timeline_events_location_id_fkey" REFERENCES "book_locations" ("id") ON DELETE SET NULL,
  "outline_item_id" TEXT CONSTRAINT "timeline_events_outline_item_id_fkey" REFERENCES "book_outline_items" ("id") ON DELETE SET NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "timeline_events_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "planner_filter_presets" (
  "id" TEXT NOT NULL,
  "user_id" TEXT NOT NULL CONSTRAINT "planner_filter_presets_user_id_fkey" REFERENCES "users" ("id") ON DELETE CASCADE,
  "book_id" TEXT CONSTRAINT "planner_filter_presets_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "section" TEXT NOT NULL,
  "name" TEXT NOT NULL,
  "filters" TEXT NOT NULL DEFAULT '{}',
  "created_at" TEXT NOT NULL,
  CONSTRAINT "planner_filter_presets_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "planner_filter_presets_section_check" CHECK ("section" IN ('characters', 'arcs', 'world')),
  CONSTRAINT "planner_filter_presets_name_check" CHECK (name <> '')
) STRICT;
CREATE TABLE IF NOT EXISTS "character_relationships" (
  "id" TEXT NOT NULL,
  "character_a" TEXT NOT NULL CONSTRAINT "character_relationships_character_a_fkey" REFERENCES "book_characters" ("id") ON DELETE CASCADE,
  "character_b" TEXT NOT NULL CONSTRAINT "character_relationships_character_b_fkey" REFERENCES "book_characters" ("id") ON DELETE CASCADE,
  "type" TEXT NOT NULL,
  "status" TEXT NOT NULL DEFAULT 'active',
  "strength" INTEGER DEFAULT 3,
  "notes" TEXT,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "character_relationships_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "character_relationships_type_check" CHECK ("type" IN ('ally', 'enemy', 'mentor', 'family', 'rival', 'friend', 'acquaintance', 'colleague', 'other')),
  CONSTRAINT "character_relationships_status_check" CHECK ("status" IN ('active', 'broken', 'secret', 'past', 'other')),
  CONSTRAINT "character_relationships_pair_check" CHECK (character_a < character_b),
  CONSTRAINT "character_relationships_strength_check" CHECK (strength BETWEEN 1 AND 5)
) STRICT;
CREATE TABLE IF NOT EXISTS "character_groups" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "character_groups_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "name" TEXT NOT NULL,
  "type" TEXT,
  "description" TEXT,
  "color" TEXT,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "character_groups_pkey" PRIMARY KEY ("id"),
  CONSTRAINT "character_groups_type_check" CHECK ("type" IN ('faction', 'family', 'team', 'organization', 'guild', 'other'))
) STRICT;
CREATE TABLE IF NOT EXISTS "character_group_members" (
  "id" TEXT NOT NULL,
  "group_id" TEXT NOT NULL CONSTRAINT "character_group_members_group_id_fkey" REFERENCES "character_groups" ("id") ON DELETE CASCADE,
  "character_id" TEXT NOT NULL CONSTRAINT "character_group_members_character_id_fkey" REFERENCES "book_characters" ("id") ON DELETE CASCADE,
  "role" TEXT,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "character_group_members_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "character_templates" (
  "id" TEXT NOT NULL,
  "name" TEXT NOT NULL,
  "archetype" TEXT,
  "genre" TEXT,
  "template_data" TEXT NOT NULL DEFAULT '{}',
  "created_at" TEXT NOT NULL,
  CONSTRAINT "character_templates_pkey" PRIMARY KEY ("id")
) STRICT;
INSERT INTO character_templates VALUES('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a01','Protagonist','Hero',NULL,'{"role": "Protagonist", "flaws": "The belief or habit the story forces them to confront.", "goals": "A concrete outer goal the plot can block, and an inner need they do not yet see.", "archetype": "Hero", "motivations": "Why this goal, why now: the wound or hope that makes giving up impossible.", "personality": "Capable but untested; the flaw that holds them back is also what makes them sympathetic.", "stakes_if_fail": "What they lose, and what the world loses, if they fail.", "external_conflict": "Who or what stands in the way of the goal.", "internal_conflict": "What they want against what they need."}','2026-12-15T00:00:00.000+00:00');
INSERT INTO character_templates VALUES('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a02','Antagonist','Shadow',NULL,'{"role": "Antagonist", "flaws": "The blind spot the protagonist can finally exploit.", "goals": "A goal that directly collides with the protagonist''s.", "secrets": "What they hide, and from whom.", "archetype": "Shadow", "backstory": "The event that set them on this path.", "motivations": "The reasoning that makes their choices understandable, even if unforgivable.", "personality": "Convinced they are right; competent enough to be a real threat.", "relationships": "How they mirror or twist the protagonist."}','2026-12-15T00:00:00.000+00:00');
INSERT INTO character_templates VALUES('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a03','Mentor','Mentor',NULL,'{"role": "Mentor", "flaws": "A past failure they have never made peace with.", "goals": "To prepare the protagonist for a challenge they cannot face for them.", "secrets": "The truth they have not yet told their student.", "archetype": "Mentor", "backstory": "What they learned the hard way, and what it cost.", "motivations": "A debt, a regret or a belief in the protagonist.", "personality": "Wise, patient, sometimes withholding; teaches by letting others fail safely."}','2026-12-15T00:00:00.000+00:00');
INSERT INTO character_templates VALUES('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a04','Love Interest',NULL,NULL,'{"role": "Love Interest", "flaws": "What makes them hard to love, or afraid to be loved.", "goals": "What they want that has nothing to do with the protagonist.", "motivations": "Why they are drawn to the protagonist, and why they resist.", "personality": "A full person with a life of their own, not a prize.", "stakes_if_fail": "What the relationship costs them if it goes wrong.", "internal_conflict": "Desire against self-protection."}','2026-12-15T00:00:00.000+00:00');
INSERT INTO character_templates VALUES('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a05','Loyal Ally','Allies',NULL,'{"role": "Supporting", "flaws": "Loyalty that can blind them or be used against them.", "goals": "To see the protagonist succeed, and one wish of their own.", "archetype": "Allies", "motivations": "Friendship, a shared past or a shared enemy.", "personality": "Steady and warm; says what the protagonist needs to hear.", "relationships": "How they met the protagonist and what binds them."}','2026-12-15T00:00:00.000+00:00');
INSERT INTO character_templates VALUES('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a06','Foil',NULL,NULL,'{"role": "Foil", "flaws": "The trait that shows, by contrast, the protagonist''s own.", "goals": "A goal close to the protagonist''s, pursued differently.", "personality": "Alike the protagonist in one way, their opposite in another.", "relationships": "The comparison the reader keeps making between the two."}','2026-12-15T00:00:00.000+00:00');
INSERT INTO character_templates VALUES('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a07','Trickster','Trickster',NULL,'{"role": "Supporting", "flaws": "Unreliable when it matters; hides feelings behind jokes.", "goals": "Usually their own amusement or profit.", "secrets": "The serious reason behind the act.", "archetype": "Trickster", "motivations": "Freedom; distrust of rules and those who make them.", "personality": "Irreverent, quick, funny; punctures pride and breaks stale situations."}','2026-12-15T00:00:00.000+00:00');
INSERT INTO character_templates VALUES('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a08','Detective','Hero','Mystery','{"role": "Protagonist", "flaws": "Obsession that costs them their relationships or their judgement.", "goals": "To find out who did it, and prove it.", "archetype": "Hero", "occupation": "Investigator", "motivations": "A sense of justice, a personal stake in the case, or a need to be right.", "personality": "Observant and stubborn; notices what others overlook.", "stakes_if_fail": "The culprit strikes again, or an innocent pays.", "external_conflict": "A culprit who covers their tracks, and people who would rather not know."}','2026-12-15T00:00:00.000+00:00');
INSERT INTO character_templates VALUES('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a09','Dark Lord','Shadow','Fantasy','{"role": "Antagonist", "flaws": "Contempt for those they think beneath them.", "goals": "Dominion over the realm, or the undoing of its order.", "secrets": "The price their power exacts.", "archetype": "Shadow", "backstory": "Who they were before power found them.", "motivations": "A grievance against the world as it is, or a hunger the magic feeds.", "personality": "Patient, commanding and certain of a destiny."}','2026-12-15T00:00:00.000+00:00');
CREATE TABLE IF NOT EXISTS "book_series_character_overrides" (
  "id" TEXT NOT NULL,
  "book_id" TEXT NOT NULL CONSTRAINT "book_series_character_overrides_book_id_fkey" REFERENCES "books" ("id") ON DELETE CASCADE,
  "series_character_id" TEXT NOT NULL CONSTRAINT "book_series_character_overrides_series_character_id_fkey" REFERENCES "series_characters" ("id") ON DELETE CASCADE,
  "is_on_stage" INTEGER NOT NULL DEFAULT 1 CHECK ("is_on_stage" IN (0, 1)),
  "book_notes" TEXT,
  "personality_override" TEXT,
  "goals_override" TEXT,
  "motivations_override" TEXT,
  "flaws_override" TEXT,
  "appearance_override" TEXT,
  "status_override" TEXT,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "book_series_character_overrides_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE TABLE IF NOT EXISTS "storage_released_objects" (
  "id" TEXT NOT NULL,
  "address" TEXT NOT NULL,
  "created_at" TEXT NOT NULL,
  CONSTRAINT "storage_released_objects_pkey" PRIMARY KEY ("id")
) STRICT;
CREATE UNIQUE INDEX "users_email_key" ON "users" ("email");
CREATE INDEX "series_user_id_idx" ON "series" ("user_id");
CREATE UNIQUE INDEX "books_series_id_key" ON "books" ("series_id") WHERE is_series_primary;
CREATE INDEX "books_user_id_idx" ON "books" ("user_id");
CREATE INDEX "books_series_id_idx" ON "books" ("series_id");
CREATE UNIQUE INDEX "profiles_author_slug_key" ON "profiles" ("author_slug");
CREATE UNIQUE INDEX "profiles_handle_key" ON "profiles" ((lower(metadata->>'handle'))) WHERE metadata->>'handle' <> '';
CREATE INDEX "profiles_featured_project_id_idx" ON "profiles" ("featured_project_id");
CREATE UNIQUE INDEX "user_roles_user_id_role_key" ON "user_roles" ("user_id", "role");
CREATE INDEX "parts_book_id_idx" ON "parts" ("book_id");
CREATE INDEX "chapters_book_id_idx" ON "chapters" ("book_id");
CREATE INDEX "chapters_part_id_idx" ON "chapters" ("part_id");
CREATE INDEX "sections_chapter_id_word_count_idx" ON "sections" ("chapter_id", "word_count");
CREATE INDEX "section_versions_section_id_created_at_idx" ON "section_versions" ("section_id", "created_at" DESC);
CREATE INDEX "section_versions_created_by_idx" ON "section_versions" ("created_by");
CREATE UNIQUE INDEX "daily_word_counts_user_id_date_key" ON "daily_word_counts" ("user_id", "date");
CREATE INDEX "writing_sessions_book_id_started_at_idx" ON "writing_sessions" ("book_id", "started_at");
CREATE INDEX "writing_sessions_user_id_idx" ON "writing_sessions" ("user_id");
CREATE UNIQUE INDEX "user_challenge_participants_user_id_challenge_id_key" ON "user_challenge_participants" ("user_id", "challenge_id");
CREATE INDEX "user_challenge_participants_challenge_id_idx" ON "user_challenge_participants" ("challenge_id");
CREATE UNIQUE INDEX "book_collaborators_book_id_user_id_key" ON "book_collaborators" ("book_id", "user_id");
CREATE INDEX "book_collaborators_user_id_idx" ON "book_collaborators" ("user_id");
CREATE UNIQUE INDEX "book_invitations_book_id_email_key" ON "book_invitations" ("book_id", "email") WHERE status = 'pending';
CREATE INDEX "book_invitations_book_id_idx" ON "book_invitations" ("book_id");
CREATE INDEX "book_invitations_email_idx" ON "book_invitations" ("email");
CREATE INDEX "comments_section_id_parent_comment_id_created_at_idx" ON "comments" ("section_id", "parent_comment_id", "created_at");
CREATE INDEX "comments_book_id_idx" ON "comments" ("book_id");
CREATE INDEX "comments_user_id_idx" ON "comments" ("user_id");
CREATE INDEX "comments_parent_comment_id_idx" ON "comments" ("parent_comment_id");
CREATE INDEX "comments_resolved_by_idx" ON "comments" ("resolved_by");
CREATE INDEX "series_characters_series_id_idx" ON "series_characters" ("series_id");
CREATE INDEX "series_locations_series_id_idx" ON "series_locations" ("series_id");
CREATE UNIQUE INDEX "book_characters_book_id_series_character_id_key" ON "book_characters" ("book_id", "series_character_id") WHERE series_character_id IS NOT NULL;
CREATE INDEX "book_characters_book_id_idx" ON "book_characters" ("book_id");
CREATE INDEX "book_characters_series_character_id_idx" ON "book_characters" ("series_character_id");
CREATE UNIQUE INDEX "book_locations_book_id_series_location_id_key" ON "book_locations" ("book_id", "series_location_id") WHERE series_location_id IS NOT NULL;
CREATE INDEX "book_locations_book_id_idx" ON "book_locations" ("book_id");
CREATE INDEX "book_locations_series_location_id_idx" ON "book_locations" ("series_location_id");
CREATE INDEX "book_plot_arcs_book_id_idx" ON "book_plot_arcs" ("book_id");
CREATE INDEX "sparkjar_ideas_user_id_idx" ON "sparkjar_ideas" ("user_id");
CREATE INDEX "sparkjar_ideas_book_id_idx" ON "sparkjar_ideas" ("book_id");
CREATE INDEX "desktop_app_events_user_id_idx" ON "desktop_app_events" ("user_id");
CREATE INDEX "desktop_app_events_device_id_created_at_idx" ON "desktop_app_events" ("device_id", "created_at");
CREATE INDEX "desktop_app_events_created_at_idx" ON "desktop_app_events" ("created_at");
CREATE UNIQUE INDEX "user_platform_activity_user_id_platform_key" ON "user_platform_activity" ("user_id", "platform");
CREATE INDEX "auth_sessions_user_id_idx" ON "auth_sessions" ("user_id");
CREATE UNIQUE INDEX "auth_refresh_tokens_token_hash_key" ON "auth_refresh_tokens" ("token_hash");
CREATE INDEX "auth_refresh_tokens_session_id_idx" ON "auth_refresh_tokens" ("session_id");
CREATE UNIQUE INDEX "auth_one_time_tokens_user_id_token_type_key" ON "auth_one_time_tokens" ("user_id", "token_type");
CREATE UNIQUE INDEX "auth_one_time_tokens_token_hash_key" ON "auth_one_time_tokens" ("token_hash");
CREATE UNIQUE INDEX "auth_rate_limits_bucket_key" ON "auth_rate_limits" ("bucket");
CREATE INDEX "auth_rate_limits_window_start_idx" ON "auth_rate_limits" ("window_start");
CREATE INDEX "mail_outbox_created_at_idx" ON "mail_outbox" ("created_at");
CREATE UNIQUE INDEX "storage_objects_bucket_id_name_key" ON "storage_objects" ("bucket_id", "name");
CREATE INDEX "captcha_checks_client_address_created_at_idx" ON "captcha_checks" ("client_address", "created_at");
CREATE INDEX "captcha_checks_token_hash_idx" ON "captcha_checks" ("token_hash");
CREATE INDEX "captcha_checks_created_at_idx" ON "captcha_checks" ("created_at");
CREATE UNIQUE INDEX "welcome_emails_user_id_key" ON "welcome_emails" ("user_id");
CREATE INDEX "feedback_submissions_user_id_created_at_idx" ON "feedback_submissions" ("user_id", "created_at");
CREATE UNIQUE INDEX "email_flow_settings_email_type_key" ON "email_flow_settings" ("email_type");
CREATE UNIQUE INDEX "user_onboarding_user_id_key" ON "user_onboarding" ("user_id");
CREATE INDEX "book_systems_book_id_idx" ON "book_systems" ("book_id");
CREATE INDEX "book_factions_book_id_idx" ON "book_factions" ("book_id");
CREATE INDEX "book_factions_base_location_id_idx" ON "book_factions" ("base_location_id");
CREATE INDEX "book_outline_items_book_id_idx" ON "book_outline_items" ("book_id");
CREATE INDEX "book_outline_items_parent_id_idx" ON "book_outline_items" ("parent_id");
CREATE INDEX "book_outline_items_editor_node_id_idx" ON "book_outline_items" ("editor_node_id");
CREATE INDEX "book_outline_items_pov_character_id_idx" ON "book_outline_items" ("pov_character_id");
CREATE INDEX "book_outline_items_location_id_idx" ON "book_outline_items" ("location_id");
CREATE UNIQUE INDEX "book_scene_characters_outline_item_id_character_id_key" ON "book_scene_characters" ("outline_item_id", "character_id");
CREATE INDEX "book_scene_characters_character_id_idx" ON "book_scene_characters" ("character_id");
CREATE UNIQUE INDEX "book_scene_factions_outline_item_id_faction_id_key" ON "book_scene_factions" ("outline_item_id", "faction_id");
CREATE INDEX "book_scene_factions_faction_id_idx" ON "book_scene_factions" ("faction_id");
CREATE UNIQUE INDEX "book_scene_systems_outline_item_id_system_id_key" ON "book_scene_systems" ("outline_item_id", "system_id");
CREATE INDEX "book_scene_systems_system_id_idx" ON "book_scene_systems" ("system_id");
CREATE INDEX "book_arc_beats_book_id_idx" ON "book_arc_beats" ("book_id");
CREATE INDEX "book_arc_beats_arc_id_idx" ON "book_arc_beats" ("arc_id");
CREATE INDEX "book_arc_beats_outline_item_id_idx" ON "book_arc_beats" ("outline_item_id");
CREATE INDEX "book_promises_book_id_idx" ON "book_promises" ("book_id");
CREATE INDEX "book_promises_introduced_outline_id_idx" ON "book_promises" ("introduced_outline_id");
CREATE INDEX "book_promises_payoff_outline_id_idx" ON "book_promises" ("payoff_outline_id");
CREATE UNIQUE INDEX "book_thesis_book_id_key" ON "book_thesis" ("book_id");
CREATE INDEX "book_arguments_book_id_idx" ON "book_arguments" ("book_id");
CREATE INDEX "book_claims_book_id_idx" ON "book_claims" ("book_id");
CREATE INDEX "book_claims_argument_id_idx" ON "book_claims" ("argument_id");
CREATE INDEX "book_research_sources_book_id_idx" ON "book_research_sources" ("book_id");
CREATE INDEX "book_key_concepts_book_id_idx" ON "book_key_concepts" ("book_id");
CREATE INDEX "book_key_concepts_outline_item_id_idx" ON "book_key_concepts" ("outline_item_id");
CREATE INDEX "book_topics_book_id_idx" ON "book_topics" ("book_id");
CREATE INDEX "book_case_studies_book_id_idx" ON "book_case_studies" ("book_id");
CREATE INDEX "book_milestones_book_id_idx" ON "book_milestones" ("book_id");
CREATE INDEX "book_notes_book_id_idx" ON "book_notes" ("book_id");
CREATE INDEX "book_notes_outline_item_id_idx" ON "book_notes" ("outline_item_id");
CREATE INDEX "timeline_events_book_id_sort_key_idx" ON "timeline_events" ("book_id", "sort_key");
CREATE INDEX "timeline_events_series_id_idx" ON "timeline_events" ("series_id");
CREATE INDEX "timeline_events_location_id_idx" ON "timeline_events" ("location_id");
CREATE INDEX "timeline_events_outline_item_id_idx" ON "timeline_events" ("outline_item_id");
CREATE INDEX "planner_filter_presets_user_id_idx" ON "planner_filter_presets" ("user_id");
CREATE INDEX "planner_filter_presets_book_id_idx" ON "planner_filter_presets" ("book_id");
CREATE INDEX "character_relationships_character_a_idx" ON "character_relationships" ("character_a");
CREATE INDEX "character_relationships_character_b_idx" ON "character_relationships" ("character_b");
CREATE INDEX "character_groups_book_id_idx" ON "character_groups" ("book_id");
CREATE UNIQUE INDEX "character_group_members_group_id_character_id_key" ON "character_group_members" ("group_id", "character_id");
CREATE INDEX "character_group_members_character_id_idx" ON "character_group_members" ("character_id");
CREATE UNIQUE INDEX "book_series_character_overrides_book_id_series_character_id_key" ON "book_series_character_overrides" ("book_id", "series_character_id");
CREATE INDEX "book_series_character_overrides_series_character_id_idx" ON "book_series_character_overrides" ("series_character_id");
CREATE UNIQUE INDEX "storage_released_objects_address_key" ON "storage_released_objects" ("address");
