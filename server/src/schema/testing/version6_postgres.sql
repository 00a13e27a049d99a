CREATE TABLE auth_one_time_tokens (
    id uuid NOT NULL,
    user_id uuid NOT NULL,
    token_type text NOT NULL,
    token_hash text NOT NULL,
    sent_to text NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE auth_rate_limits (
    id uuid NOT NULL,
    bucket text NOT NULL,
    window_start timestamp(3) with time zone NOT NULL,
    hits integer NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE auth_refresh_tokens (
    id uuid NOT NULL,
    session_id uuid NOT NULL,
    token_hash text NOT NULL,
    revoked_at timestamp(3) with time zone,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE auth_sessions (
    id uuid NOT NULL,
    user_id uuid NOT NULL,
    sign_in_method text NOT NULL,
    created_at timestamp(3) with time zone NOT NULL,
    updated_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_arc_beats (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    arc_id uuid NOT NULL,
    title text NOT NULL,
    description text,
    importance integer DEFAULT 5 NOT NULL,
    outline_item_id uuid,
    order_index integer DEFAULT 0 NOT NULL,
    created_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT book_arc_beats_importance_check CHECK (((importance >= 0) AND (importance <= 10)))
);
CREATE TABLE book_arguments (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    title text NOT NULL,
    summary text,
    importance text,
    sort_order numeric,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_case_studies (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    title text NOT NULL,
    narrative text,
    key_lesson text,
    notes text,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_characters (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    name text NOT NULL,
    role text,
    archetype text,
    age text,
    occupation text,
    general_notes text,
    appearance text,
    personality text,
    goals text,
    motivations text,
    flaws text,
    backstory text,
    relationships text,
    internal_conflict text,
    external_conflict text,
    stakes_if_fail text,
    secrets text,
    image_url text,
    ai_summary text,
    series_character_id uuid,
    metadata jsonb DEFAULT '{}'::jsonb NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_claims (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    argument_id uuid NOT NULL,
    statement text NOT NULL,
    supports_thesis boolean DEFAULT true NOT NULL,
    sort_order numeric,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_collaborators (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    user_id uuid NOT NULL,
    role text NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_factions (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    name text NOT NULL,
    faction_type text,
    purpose text,
    description text,
    allies text,
    rivals text,
    base_location_id uuid,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_invitations (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    email text NOT NULL,
    role text NOT NULL,
    status text DEFAULT 'pending'::text NOT NULL,
    expires_at timestamp(3) with time zone NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_key_concepts (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    term text NOT NULL,
    definition text,
    category text,
    examples text,
    related_concepts text[] DEFAULT '{}'::text[] NOT NULL,
    outline_item_id uuid,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_locations (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    name text NOT NULL,
    location_type text,
    description text,
    atmosphere text,
    important_details text,
    image_url text,
    image_url_2 text,
    series_location_id uuid,
    metadata jsonb DEFAULT '{}'::jsonb NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_milestones (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    title text NOT NULL,
    description text,
    target_date date,
    status text DEFAULT 'planned'::text NOT NULL,
    created_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT book_milestones_status_check CHECK ((status = ANY (ARRAY['planned'::text, 'in-progress'::text, 'done'::text, 'blocked'::text])))
);
CREATE TABLE book_notes (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    title text NOT NULL,
    body text,
    category text,
    tags text[],
    pinned boolean DEFAULT false NOT NULL,
    outline_item_id uuid,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_outline_items (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    item_type text NOT NULL,
    title text NOT NULL,
    summary text,
    parent_id uuid,
    order_index integer DEFAULT 0 NOT NULL,
    editor_node_id uuid,
    pov_character_id uuid,
    location_id uuid,
    scene_goal text,
    scene_conflict text,
    scene_outcome text,
    emotional_shift_from text,
    emotional_shift_to text,
    scene_status text,
    chapter_purpose text,
    chapter_key_points text,
    chapter_outcome text,
    updated_at timestamp(3) with time zone NOT NULL,
    created_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT book_outline_items_item_type_check CHECK ((item_type = ANY (ARRAY['part'::text, 'chapter'::text, 'scene'::text, 'section'::text]))),
    CONSTRAINT book_outline_items_scene_status_check CHECK ((scene_status = ANY (ARRAY['idea'::text, 'outlined'::text, 'drafting'::text, 'revised'::text, 'final'::text]))),
    CONSTRAINT book_outline_items_title_check CHECK ((title <> ''::text))
);
CREATE TABLE book_plot_arcs (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    name text NOT NULL,
    arc_type text,
    description text,
    theme text,
    central_question text,
    stakes text,
    planned_resolution text,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_promises (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    promise_type text,
    description text NOT NULL,
    introduced_outline_id uuid,
    payoff_outline_id uuid,
    payoff_plan text,
    notes text,
    status text DEFAULT 'open'::text NOT NULL,
    created_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT book_promises_status_check CHECK ((status = ANY (ARRAY['open'::text, 'planned'::text, 'resolved'::text])))
);
CREATE TABLE book_research_sources (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    title text NOT NULL,
    author text,
    source_type text,
    url text,
    citation_format text,
    notes text,
    tags text[] DEFAULT '{}'::text[] NOT NULL,
    outline_item_ids uuid[] DEFAULT '{}'::uuid[] NOT NULL,
    citation_data jsonb,
    created_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT book_research_sources_source_type_check CHECK ((source_type = ANY (ARRAY['book'::text, 'article'::text, 'website'::text, 'video'::text, 'podcast'::text, 'interview'::text, 'document'::text, 'study'::text, 'other'::text])))
);
CREATE TABLE book_scene_characters (
    id uuid NOT NULL,
    outline_item_id uuid NOT NULL,
    character_id uuid NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_scene_factions (
    id uuid NOT NULL,
    outline_item_id uuid NOT NULL,
    faction_id uuid NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_scene_systems (
    id uuid NOT NULL,
    outline_item_id uuid NOT NULL,
    system_id uuid NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_series_character_overrides (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    series_character_id uuid NOT NULL,
    is_on_stage boolean DEFAULT true NOT NULL,
    book_notes text,
    personality_override text,
    goals_override text,
    motivations_override text,
    flaws_override text,
    appearance_override text,
    status_override text,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_systems (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    name text NOT NULL,
    system_type text,
    core_rules text,
    costs_and_limitations text,
    examples text,
    related_notes text,
    metadata jsonb DEFAULT '{}'::jsonb NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_thesis (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    primary_thesis text NOT NULL,
    secondary_theses text,
    problem_statement text,
    promise_or_outcome text,
    target_reader text,
    updated_at timestamp(3) with time zone NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE book_topics (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    name text NOT NULL,
    topic_type text,
    description text,
    outline_item_ids uuid[] DEFAULT '{}'::uuid[] NOT NULL,
    related_chapters text[] DEFAULT '{}'::text[] NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE books (
    id uuid NOT NULL,
    user_id uuid NOT NULL,
    title text NOT NULL,
    subtitle text,
    author text,
    description text,
    genre text,
    book_type text DEFAULT 'fiction'::text,
    status text DEFAULT 'planning'::text NOT NULL,
    series_id uuid,
    series_order integer,
    is_series_primary boolean DEFAULT false NOT NULL,
    current_word_count integer DEFAULT 0 NOT NULL,
    target_word_count integer DEFAULT 0 NOT NULL,
    writing_goals jsonb,
    book_overview text,
    cover_image_url text,
    world_map_url text,
    metadata jsonb DEFAULT '{}'::jsonb NOT NULL,
    is_public boolean DEFAULT false NOT NULL,
    public_title text,
    public_blurb text,
    sample_excerpt text,
    created_at timestamp(3) with time zone NOT NULL,
    updated_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT books_target_word_count_check CHECK ((target_word_count >= 0))
);
CREATE TABLE captcha_checks (
    id uuid NOT NULL,
    client_address text NOT NULL,
    token_hash text NOT NULL,
    passed boolean NOT NULL,
    consumed_at timestamp(3) with time zone,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE chapters (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    part_id uuid,
    title text NOT NULL,
    order_index integer DEFAULT 0 NOT NULL,
    target_word_count integer DEFAULT 0 NOT NULL,
    word_count integer DEFAULT 0 NOT NULL,
    status text DEFAULT 'draft'::text,
    purpose text,
    created_at timestamp(3) with time zone NOT NULL,
    updated_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT chapters_purpose_check CHECK ((length(purpose) <= 500))
);
CREATE TABLE character_group_members (
    id uuid NOT NULL,
    group_id uuid NOT NULL,
    character_id uuid NOT NULL,
    role text,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE character_groups (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    name text NOT NULL,
    type text,
    description text,
    color text,
    created_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT character_groups_type_check CHECK ((type = ANY (ARRAY['faction'::text, 'family'::text, 'team'::text, 'organization'::text, 'guild'::text, 'other'::text])))
);
CREATE TABLE character_relationships (
    id uuid NOT NULL,
    character_a uuid NOT NULL,
    character_b uuid NOT NULL,
    type text NOT NULL,
    status text DEFAULT 'active'::text NOT NULL,
    strength integer DEFAULT 3,
    notes text,
    created_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT character_relationships_pair_check CHECK ((character_a < character_b)),
    CONSTRAINT character_relationships_status_check CHECK ((status = ANY (ARRAY['active'::text, 'broken'::text, 'secret'::text, 'past'::text, 'other'::text]))),
    CONSTRAINT character_relationships_strength_check CHECK (((strength >= 1) AND (strength <= 5))),
    CONSTRAINT character_relationships_type_check CHECK ((type = ANY (ARRAY['ally'::text, 'enemy'::text, 'mentor'::text, 'family'::text, 'rival'::text, 'friend'::text, 'acquaintance'::text, 'colleague'::text, 'other'::text])))
);
CREATE TABLE character_templates (
    id uuid NOT NULL,
    name text NOT NULL,
    archetype text,
    genre text,
    template_data jsonb DEFAULT '{}'::jsonb NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE comments (
    id uuid NOT NULL,
    section_id uuid NOT NULL,
    book_id uuid NOT NULL,
    user_id uuid NOT NULL,
    content text NOT NULL,
    highlighted_text text,
    status text DEFAULT 'open'::text NOT NULL,
    parent_comment_id uuid,
    resolved_by uuid,
    resolved_at timestamp(3) with time zone,
    comment_type text,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE daily_word_counts (
    id uuid NOT NULL,
    user_id uuid NOT NULL,
    date date NOT NULL,
    words_written integer DEFAULT 0 NOT NULL,
    baseline_word_counts jsonb DEFAULT '{}'::jsonb NOT NULL,
    book_breakdown jsonb DEFAULT '{}'::jsonb NOT NULL,
    created_at timestamp(3) with time zone NOT NULL,
    updated_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT daily_word_counts_words_written_check CHECK ((words_written >= 0))
);
CREATE TABLE desktop_app_events (
    id uuid NOT NULL,
    event_type text NOT NULL,
    platform text NOT NULL,
    app_version text,
    device_id text NOT NULL,
    user_id uuid,
    source text DEFAULT 'desktop_shell'::text NOT NULL,
    metadata jsonb DEFAULT '{}'::jsonb NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE email_flow_settings (
    id uuid NOT NULL,
    email_type text NOT NULL,
    enabled boolean DEFAULT true NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE feedback_submissions (
    id uuid NOT NULL,
    user_id uuid NOT NULL,
    email text,
    feedback_type text NOT NULL,
    subject text NOT NULL,
    message text NOT NULL,
    metadata jsonb DEFAULT '{}'::jsonb NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE mail_outbox (
    id uuid NOT NULL,
    recipient text NOT NULL,
    subject text NOT NULL,
    body_text text NOT NULL,
    body_html text,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE parts (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    title text NOT NULL,
    order_index integer DEFAULT 0 NOT NULL,
    target_word_count integer DEFAULT 0 NOT NULL,
    word_count integer DEFAULT 0 NOT NULL,
    created_at timestamp(3) with time zone NOT NULL,
    updated_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE planner_filter_presets (
    id uuid NOT NULL,
    user_id uuid NOT NULL,
    book_id uuid,
    section text NOT NULL,
    name text NOT NULL,
    filters jsonb DEFAULT '{}'::jsonb NOT NULL,
    created_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT planner_filter_presets_name_check CHECK ((name <> ''::text)),
    CONSTRAINT planner_filter_presets_section_check CHECK ((section = ANY (ARRAY['characters'::text, 'arcs'::text, 'world'::text])))
);
CREATE TABLE profiles (
    id uuid NOT NULL,
    email text NOT NULL,
    full_name text,
    pen_name text,
    avatar_url text,
    metadata jsonb DEFAULT '{}'::jsonb NOT NULL,
    has_seen_community_intro boolean DEFAULT false NOT NULL,
    is_deactivated boolean DEFAULT false NOT NULL,
    is_author_profile_enabled boolean DEFAULT false NOT NULL,
    author_slug text,
    genres text[] DEFAULT '{}'::text[] NOT NULL,
    tagline text,
    short_bio text,
    long_bio text,
    website_url text,
    social_twitter text,
    social_instagram text,
    social_tiktok text,
    featured_project_id uuid,
    created_at timestamp(3) with time zone NOT NULL,
    updated_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE schema_migrations (
    version integer NOT NULL,
    applied_at timestamp with time zone DEFAULT now() NOT NULL
);
CREATE TABLE section_versions (
    id uuid NOT NULL,
    section_id uuid NOT NULL,
    content jsonb,
    word_count integer,
    snapshot_type text,
    version_type text,
    created_by uuid,
    notes text,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE sections (
    id uuid NOT NULL,
    chapter_id uuid NOT NULL,
    title text NOT NULL,
    order_index integer DEFAULT 0 NOT NULL,
    word_count integer DEFAULT 0 NOT NULL,
    target_word_count integer DEFAULT 0 NOT NULL,
    status text DEFAULT 'draft'::text,
    created_at timestamp(3) with time zone NOT NULL,
    updated_at timestamp(3) with time zone NOT NULL,
    content jsonb DEFAULT '{}'::jsonb NOT NULL
);
CREATE TABLE series (
    id uuid NOT NULL,
    user_id uuid NOT NULL,
    name text NOT NULL,
    description text,
    genre text,
    target_audience text,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE series_characters (
    id uuid NOT NULL,
    series_id uuid NOT NULL,
    name text NOT NULL,
    role text,
    archetype text,
    age text,
    occupation text,
    general_notes text,
    appearance text,
    personality text,
    goals text,
    motivations text,
    flaws text,
    backstory text,
    relationships text,
    internal_conflict text,
    external_conflict text,
    stakes_if_fail text,
    secrets text,
    image_url text,
    ai_summary text,
    metadata jsonb DEFAULT '{}'::jsonb NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE series_locations (
    id uuid NOT NULL,
    series_id uuid NOT NULL,
    name text NOT NULL,
    location_type text,
    description text,
    atmosphere text,
    important_details text,
    image_url text,
    image_url_2 text,
    metadata jsonb DEFAULT '{}'::jsonb NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE sparkjar_ideas (
    id uuid NOT NULL,
    user_id uuid NOT NULL,
    title text NOT NULL,
    body text NOT NULL,
    idea_type text DEFAULT 'idea'::text NOT NULL,
    status text DEFAULT 'active'::text NOT NULL,
    is_pinned boolean DEFAULT false NOT NULL,
    book_id uuid,
    tags text[],
    created_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT sparkjar_ideas_title_check CHECK ((title <> ''::text))
);
CREATE TABLE storage_objects (
    id uuid NOT NULL,
    bucket_id text NOT NULL,
    name text NOT NULL,
    owner_id uuid,
    content_type text NOT NULL,
    cache_max_age integer NOT NULL,
    size integer NOT NULL,
    content text NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE storage_released_objects (
    id uuid NOT NULL,
    address text NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE timeline_events (
    id uuid NOT NULL,
    book_id uuid NOT NULL,
    scope text DEFAULT 'book'::text NOT NULL,
    series_id uuid,
    title text NOT NULL,
    description text,
    event_date text,
    sort_key numeric,
    location_id uuid,
    outline_item_id uuid,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE user_challenge_participants (
    id uuid NOT NULL,
    user_id uuid NOT NULL,
    challenge_id uuid NOT NULL,
    baseline_word_count integer NOT NULL,
    words_written integer DEFAULT 0 NOT NULL,
    status text DEFAULT 'active'::text NOT NULL,
    joined_at timestamp(3) with time zone NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE user_onboarding (
    id uuid NOT NULL,
    user_id uuid NOT NULL,
    onboarding_complete boolean DEFAULT false NOT NULL,
    writing_goal text,
    genre text,
    stage text,
    support_needs text[] DEFAULT '{}'::text[] NOT NULL,
    completed_at timestamp(3) with time zone,
    created_at timestamp(3) with time zone NOT NULL,
    updated_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT user_onboarding_genre_check CHECK ((genre = ANY (ARRAY['Fiction'::text, 'Nonfiction'::text, 'Fantasy'::text, 'Romance'::text, 'Thriller'::text, 'Sci-Fi'::text, 'Memoir'::text, 'Other'::text]))),
    CONSTRAINT user_onboarding_stage_check CHECK ((stage = ANY (ARRAY['just_starting'::text, 'outline_in_progress'::text, 'first_draft'::text, 'revising'::text, 'unsure'::text]))),
    CONSTRAINT user_onboarding_support_needs_check CHECK ((support_needs <@ ARRAY['organization'::text, 'consistency'::text, 'editing'::text, 'outlining'::text, 'motivation'::text, 'collaboration'::text])),
    CONSTRAINT user_onboarding_writing_goal_check CHECK ((writing_goal = ANY (ARRAY['finish_first_book'::text, 'finish_wip'::text, 'stay_organized'::text, 'write_consistently'::text, 'improve_writing'::text, 'collaboration'::text])))
);
CREATE TABLE user_platform_activity (
    id uuid NOT NULL,
    user_id uuid NOT NULL,
    platform text NOT NULL,
    app_version text,
    last_active_at timestamp(3) with time zone NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE user_roles (
    id uuid NOT NULL,
    user_id uuid NOT NULL,
    role text NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE users (
    id uuid NOT NULL,
    email text,
    encrypted_password text,
    email_confirmed_at timestamp(3) with time zone,
    confirmation_sent_at timestamp(3) with time zone,
    recovery_sent_at timestamp(3) with time zone,
    new_email text,
    email_change_sent_at timestamp(3) with time zone,
    last_sign_in_at timestamp(3) with time zone,
    raw_user_meta_data jsonb DEFAULT '{}'::jsonb NOT NULL,
    raw_app_meta_data jsonb DEFAULT '{}'::jsonb NOT NULL,
    is_anonymous boolean DEFAULT false NOT NULL,
    created_at timestamp(3) with time zone NOT NULL,
    updated_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT users_email_check CHECK ((email = lower(email)))
);
CREATE TABLE welcome_emails (
    id uuid NOT NULL,
    user_id uuid NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
CREATE TABLE writing_challenges (
    id uuid NOT NULL,
    name text NOT NULL,
    description text,
    challenge_type text DEFAULT 'custom'::text NOT NULL,
    start_date date NOT NULL,
    end_date date NOT NULL,
    word_goal integer NOT NULL,
    daily_word_goal integer,
    is_active boolean DEFAULT true NOT NULL,
    is_featured boolean DEFAULT false NOT NULL,
    allow_late_join boolean DEFAULT true NOT NULL,
    is_nano boolean DEFAULT false NOT NULL,
    nano_year integer,
    created_at timestamp(3) with time zone NOT NULL,
    CONSTRAINT writing_challenges_dates_check CHECK ((start_date <= end_date)),
    CONSTRAINT writing_challenges_word_goal_check CHECK ((word_goal > 0))
);
CREATE TABLE writing_sessions (
    id uuid NOT NULL,
    user_id uuid NOT NULL,
    book_id uuid NOT NULL,
    started_at timestamp(3) with time zone NOT NULL,
    last_activity_at timestamp(3) with time zone NOT NULL,
    words_written integer DEFAULT 0 NOT NULL,
    created_at timestamp(3) with time zone NOT NULL
);
INSERT INTO character_templates VALUES ('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a01', 'Protagonist', 'Hero', NULL, '{"role": "Protagonist", "flaws": "The belief or habit the story forces them to confront.", "goals": "A concrete outer goal the plot can block, and an inner need they do not yet see.", "archetype": "Hero", "motivations": "Why this goal, why now: the wound or hope that makes giving up impossible.", "personality": "Capable but untested; the flaw that holds them back is also what makes them sympathetic.", "stakes_if_fail": "What they lose, and what the world loses, if they fail.", "external_conflict": "Who or what stands in the way of the goal.", "internal_conflict": "What they want against what they need."}', '2026-12-15 00:00:00+00');
INSERT INTO character_templates VALUES ('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a02', 'Antagonist', 'Shadow', NULL, '{"role": "Antagonist", "flaws": "The blind spot the protagonist can finally exploit.", "goals": "A goal that directly collides with the protagonist''s.", "secrets": "What they hide, and from whom.", "archetype": "Shadow", "backstory": "The event that set them on this path.", "motivations": "The reasoning that makes their choices understandable, even if unforgivable.", "personality": "Convinced they are right; competent enough to be a real threat.", "relationships": "How they mirror or twist the protagonist."}', '2026-12-15 00:00:00+00');
INSERT INTO character_templates VALUES ('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a03', 'Mentor', 'Mentor', NULL, '{"role": "Mentor", "flaws": "A past failure they have never made peace with.", "goals": "To prepare the protagonist for a challenge they cannot face for them.", "secrets": "The truth they have not yet told their student.", "archetype": "Mentor", "backstory": "What they learned the hard way, and what it cost.", "motivations": "A debt, a regret or a belief in the protagonist.", "personality": "Wise, patient, sometimes withholding; teaches by letting others fail safely."}', '2026-12-15 00:00:00+00');
INSERT INTO character_templates VALUES ('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a04', 'Love Interest', NULL, NULL, '{"role": "Love Interest", "flaws": "What makes them hard to love, or afraid to be loved.", "goals": "What they want that has nothing to do with the protagonist.", "motivations": "Why they are drawn to the protagonist, and why they resist.", "personality": "A full person with a life of their own, not a prize.", "stakes_if_fail": "What the relationship costs them if it goes wrong.", "internal_conflict": "Desire against self-protection."}', '2026-12-15 00:00:00+00');
INSERT INTO character_templates VALUES ('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a05', 'Loyal Ally', 'Allies', NULL, '{"role": "Supporting", "flaws": "Loyalty that can blind them or be used against them.", "goals": "To see the protagonist succeed, and one wish of their own.", "archetype": "Allies", "motivations": "Friendship, a shared past or a shared enemy.", "personality": "Steady and warm; says what the protagonist needs to hear.", "relationships": "How they met the protagonist and what binds them."}', '2026-12-15 00:00:00+00');
INSERT INTO character_templates VALUES ('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a06', 'Foil', NULL, NULL, '{"role": "Foil", "flaws": "The trait that shows, by contrast, the protagonist''s own.", "goals": "A goal close to the protagonist''s, pursued differently.", "personality": "Alike the protagonist in one way, their opposite in another.", "relationships": "The comparison the reader keeps making between the two."}', '2026-12-15 00:00:00+00');
INSERT INTO character_templates VALUES ('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a07', 'Trickster', 'Trickster', NULL, '{"role": "Supporting", "flaws": "Unreliable when it matters; hides feelings behind jokes.", "goals": "Usually their own amusement or profit.", "secrets": "The serious reason behind the act.", "archetype": "Trickster", "motivations": "Freedom; distrust of rules and those who make them.", "personality": "Irreverent, quick, funny; punctures pride and breaks stale situations."}', '2026-12-15 00:00:00+00');
INSERT INTO character_templates VALUES ('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a08', 'Detective', 'Hero', 'Mystery', '{"role": "Protagonist", "flaws": "Obsession that costs them their relationships or their judgement.", "goals": "To find out who did it, and prove it.", "archetype": "Hero", "occupation": "Investigator", "motivations": "A sense of justice, a personal stake in the case, or a need to be right.", "personality": "Observant and stubborn; notices what others overlook.", "stakes_if_fail": "The culprit strikes again, or an innocent pays.", "external_conflict": "A culprit who covers their tracks, and people who would rather not know."}', '2026-12-15 00:00:00+00');
INSERT INTO character_templates VALUES ('3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a09', 'Dark Lord', 'Shadow', 'Fantasy', '{"role": "Antagonist", "flaws": "Contempt for those they think beneath them.", "goals": "Dominion over the realm, or the undoing of its order.", "secrets": "The price their power exacts.", "archetype": "Shadow", "backstory": "Who they were before power found them.", "motivations": "A grievance against the world as it is, or a hunger the magic feeds.", "personality": "Patient, commanding and certain of a destiny."}', '2026-12-15 00:00:00+00');
INSERT INTO email_flow_settings VALUES ('6b1f8a52-3c0e-4d7a-9b25-0f4e1c7d2a91', 'welcome', true, '2026-12-14 00:00:00+00');
INSERT INTO schema_migrations VALUES (1, '2026-12-15 03:39:56.31009+00');
INSERT INTO schema_migrations VALUES (2, '2026-12-15 03:39:56.453965+00');
INSERT INTO schema_migrations VALUES (3, '2026-12-15 03:39:56.458107+00');
INSERT INTO schema_migrations VALUES (4, '2026-12-15 03:39:56.459679+00');
INSERT INTO schema_migrations VALUES (5, '2026-12-15 03:39:56.461454+00');
INSERT INTO schema_migrations VALUES (6, '2026-12-15 03:39:56.498723+00');
ALTER TABLE ONLY auth_one_time_tokens
    ADD CONSTRAINT auth_one_time_tokens_pkey PRIMARY KEY (id);
ALTER TABLE ONLY auth_rate_limits
    ADD CONSTRAINT auth_rate_limits_pkey PRIMARY KEY (id);
ALTER TABLE ONLY auth_refresh_tokens
    ADD CONSTRAINT auth_refresh_tokens_pkey PRIMARY KEY (id);
ALTER TABLE ONLY auth_sessions
    ADD CONSTRAINT auth_sessions_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_arc_beats
    ADD CONSTRAINT book_arc_beats_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_arguments
    ADD CONSTRAINT book_arguments_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_case_studies
    ADD CONSTRAINT book_case_studies_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_characters
    ADD CONSTRAINT book_characters_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_claims
    ADD CONSTRAINT book_claims_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_collaborators
    ADD CONSTRAINT book_collaborators_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_factions
    ADD CONSTRAINT book_factions_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_invitations
    ADD CONSTRAINT book_invitations_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_key_concepts
    ADD CONSTRAINT book_key_concepts_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_locations
    ADD CONSTRAINT book_locations_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_milestones
    ADD CONSTRAINT book_milestones_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_notes
    ADD CONSTRAINT book_notes_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_outline_items
    ADD CONSTRAINT book_outline_items_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_plot_arcs
    ADD CONSTRAINT book_plot_arcs_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_promises
    ADD CONSTRAINT book_promises_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_research_sources
    ADD CONSTRAINT book_research_sources_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_scene_characters
    ADD CONSTRAINT book_scene_characters_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_scene_factions
    ADD CONSTRAINT book_scene_factions_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_scene_systems
    ADD CONSTRAINT book_scene_systems_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_series_character_overrides
    ADD CONSTRAINT book_series_character_overrides_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_systems
    ADD CONSTRAINT book_systems_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_thesis
    ADD CONSTRAINT book_thesis_pkey PRIMARY KEY (id);
ALTER TABLE ONLY book_topics
    ADD CONSTRAINT book_topics_pkey PRIMARY KEY (id);
ALTER TABLE ONLY books
    ADD CONSTRAINT books_pkey PRIMARY KEY (id);
ALTER TABLE ONLY captcha_checks
    ADD CONSTRAINT captcha_checks_pkey PRIMARY KEY (id);
ALTER TABLE ONLY chapters
    ADD CONSTRAINT chapters_pkey PRIMARY KEY (id);
ALTER TABLE ONLY character_group_members
    ADD CONSTRAINT character_group_members_pkey PRIMARY KEY (id);
ALTER TABLE ONLY character_groups
    ADD CONSTRAINT character_groups_pkey PRIMARY KEY (id);
ALTER TABLE ONLY character_relationships
    ADD CONSTRAINT character_relationships_pkey PRIMARY KEY (id);
ALTER TABLE ONLY character_templates
    ADD CONSTRAINT character_templates_pkey PRIMARY KEY (id);
ALTER TABLE ONLY comments
    ADD CONSTRAINT comments_pkey PRIMARY KEY (id);
ALTER TABLE ONLY daily_word_counts
    ADD CONSTRAINT daily_word_counts_pkey PRIMARY KEY (id);
ALTER TABLE ONLY desktop_app_events
    ADD CONSTRAINT desktop_app_events_pkey PRIMARY KEY (id);
ALTER TABLE ONLY email_flow_settings
    ADD CONSTRAINT email_flow_settings_pkey PRIMARY KEY (id);
ALTER TABLE ONLY feedback_submissions
    ADD CONSTRAINT feedback_submissions_pkey PRIMARY KEY (id);
ALTER TABLE ONLY mail_outbox
    ADD CONSTRAINT mail_outbox_pkey PRIMARY KEY (id);
ALTER TABLE ONLY parts
    ADD CONSTRAINT parts_pkey PRIMARY KEY (id);
ALTER TABLE ONLY planner_filter_presets
    ADD CONSTRAINT planner_filter_presets_pkey PRIMARY KEY (id);
ALTER TABLE ONLY profiles
    ADD CONSTRAINT profiles_pkey PRIMARY KEY (id);
ALTER TABLE ONLY schema_migrations
    ADD CONSTRAINT schema_migrations_pkey PRIMARY KEY (version);
ALTER TABLE ONLY section_versions
    ADD CONSTRAINT section_versions_pkey PRIMARY KEY (id);
ALTER TABLE ONLY sections
    ADD CONSTRAINT sections_pkey PRIMARY KEY (id);
ALTER TABLE ONLY series_characters
    ADD CONSTRAINT series_characters_pkey PRIMARY KEY (id);
ALTER TABLE ONLY series_locations
    ADD CONSTRAINT series_locations_pkey PRIMARY KEY (id);
ALTER TABLE ONLY series
    ADD CONSTRAINT series_pkey PRIMARY KEY (id);
ALTER TABLE ONLY sparkjar_ideas
    ADD CONSTRAINT sparkjar_ideas_pkey PRIMARY KEY (id);
ALTER TABLE ONLY storage_objects
    ADD CONSTRAINT storage_objects_pkey PRIMARY KEY (id);
ALTER TABLE ONLY storage_released_objects
    ADD CONSTRAINT storage_released_objects_pkey PRIMARY KEY (id);
ALTER TABLE ONLY timeline_events
    ADD CONSTRAINT timeline_events_pkey PRIMARY KEY (id);
ALTER TABLE ONLY user_challenge_participants
    ADD CONSTRAINT user_challenge_participants_pkey PRIMARY KEY (id);
ALTER TABLE ONLY user_onboarding
    ADD CONSTRAINT user_onboarding_pkey PRIMARY KEY (id);
ALTER TABLE ONLY user_platform_activity
    ADD CONSTRAINT user_platform_activity_pkey PRIMARY KEY (id);
ALTER TABLE ONLY user_roles
    ADD CONSTRAINT user_roles_pkey PRIMARY KEY (id);
ALTER TABLE ONLY users
    ADD CONSTRAINT users_pkey PRIMARY KEY (id);
ALTER TABLE ONLY welcome_emails
    ADD CONSTRAINT welcome_emails_pkey PRIMARY KEY (id);
ALTER TABLE ONLY writing_challenges
    ADD CONSTRAINT writing_challenges_pkey PRIMARY KEY (id);
ALTER TABLE ONLY writing_sessions
    ADD CONSTRAINT writing_sessions_pkey PRIMARY KEY (id);
CREATE UNIQUE INDEX auth_one_time_tokens_token_hash_key ON auth_one_time_tokens USING btree (token_hash);
CREATE UNIQUE INDEX auth_one_time_tokens_user_id_token_type_key ON auth_one_time_tokens USING btree (user_id, token_type);
CREATE UNIQUE INDEX auth_rate_limits_bucket_key ON auth_rate_limits USING btree (bucket);
CREATE INDEX auth_rate_limits_window_start_idx ON auth_rate_limits USING btree (window_start);
CREATE INDEX auth_refresh_tokens_session_id_idx ON auth_refresh_tokens USING btree (session_id);
CREATE UNIQUE INDEX auth_refresh_tokens_token_hash_key ON auth_refresh_tokens USING btree (token_hash);
CREATE INDEX auth_sessions_user_id_idx ON auth_sessions USING btree (user_id);
CREATE INDEX book_arc_beats_arc_id_idx ON book_arc_beats USING btree (arc_id);
CREATE INDEX book_arc_beats_book_id_idx ON book_arc_beats USING btree (book_id);
CREATE INDEX book_arc_beats_outline_item_id_idx ON book_arc_beats USING btree (outline_item_id);
CREATE INDEX book_arguments_book_id_idx ON book_arguments USING btree (book_id);
CREATE INDEX book_case_studies_book_id_idx ON book_case_studies USING btree (book_id);
CREATE INDEX book_characters_book_id_idx ON book_characters USING btree (book_id);
CREATE UNIQUE INDEX book_characters_book_id_series_character_id_key ON book_characters USING btree (book_id, series_character_id) WHERE (series_character_id IS NOT NULL);
CREATE INDEX book_characters_series_character_id_idx ON book_characters USING btree (series_character_id);
CREATE INDEX book_claims_argument_id_idx ON book_claims USING btree (argument_id);
CREATE INDEX book_claims_book_id_idx ON book_claims USING btree (book_id);
CREATE UNIQUE INDEX book_collaborators_book_id_user_id_key ON book_collaborators USING btree (book_id, user_id);
CREATE INDEX book_collaborators_user_id_idx ON book_collaborators USING btree (user_id);
CREATE INDEX book_factions_base_location_id_idx ON book_factions USING btree (base_location_id);
CREATE INDEX book_factions_book_id_idx ON book_factions USING btree (book_id);
CREATE UNIQUE INDEX book_invitations_book_id_email_key ON book_invitations USING btree (book_id, email) WHERE (status = 'pending'::text);
CREATE INDEX book_invitations_book_id_idx ON book_invitations USING btree (book_id);
CREATE INDEX book_invitations_email_idx ON book_invitations USING btree (email);
CREATE INDEX book_key_concepts_book_id_idx ON book_key_concepts USING btree (book_id);
CREATE INDEX book_key_concepts_outline_item_id_idx ON book_key_concepts USING btree (outline_item_id);
CREATE INDEX book_locations_book_id_idx ON book_locations USING btree (book_id);
CREATE UNIQUE INDEX book_locations_book_id_series_location_id_key ON book_locations USING btree (book_id, series_location_id) WHERE (series_location_id IS NOT NULL);
CREATE INDEX book_locations_series_location_id_idx ON book_locations USING btree (series_location_id);
CREATE INDEX book_milestones_book_id_idx ON book_milestones USING btree (book_id);
CREATE INDEX book_notes_book_id_idx ON book_notes USING btree (book_id);
CREATE INDEX book_notes_outline_item_id_idx ON book_notes USING btree (outline_item_id);
CREATE INDEX book_outline_items_book_id_idx ON book_outline_items USING btree (book_id);
CREATE INDEX book_outline_items_editor_node_id_idx ON book_outline_items USING btree (editor_node_id);
CREATE INDEX book_outline_items_location_id_idx ON book_outline_items USING btree (location_id);
CREATE INDEX book_outline_items_parent_id_idx ON book_outline_items USING btree (parent_id);
CREATE INDEX book_outline_items_pov_character_id_idx ON book_outline_items USING btree (pov_character_id);
CREATE INDEX book_plot_arcs_book_id_idx ON book_plot_arcs USING btree (book_id);
CREATE INDEX book_promises_book_id_idx ON book_promises USING btree (book_id);
CREATE INDEX book_promises_introduced_outline_id_idx ON book_promises USING btree (introduced_outline_id);
CREATE INDEX book_promises_payoff_outline_id_idx ON book_promises USING btree (payoff_outline_id);
CREATE INDEX book_research_sources_book_id_idx ON book_research_sources USING btree (book_id);
CREATE INDEX book_scene_characters_character_id_idx ON book_scene_characters USING btree (character_id);
CREATE UNIQUE INDEX book_scene_characters_outline_item_id_character_id_key ON book_scene_characters USING btree (outline_item_id, character_id);
CREATE INDEX book_scene_factions_faction_id_idx ON book_scene_factions USING btree (faction_id);
CREATE UNIQUE INDEX book_scene_factions_outline_item_id_faction_id_key ON book_scene_factions USING btree (outline_item_id, faction_id);
CREATE UNIQUE INDEX book_scene_systems_outline_item_id_system_id_key ON book_scene_systems USING btree (outline_item_id, system_id);
CREATE INDEX book_scene_systems_system_id_idx ON book_scene_systems USING btree (system_id);
CREATE UNIQUE INDEX book_series_character_overrides_book_id_series_character_id_key ON book_series_character_overrides USING btree (book_id, series_character_id);
CREATE INDEX book_series_character_overrides_series_character_id_idx ON book_series_character_overrides USING btree (series_character_id);
CREATE INDEX book_systems_book_id_idx ON book_systems USING btree (book_id);
CREATE UNIQUE INDEX book_thesis_book_id_key ON book_thesis USING btree (book_id);
CREATE INDEX book_topics_book_id_idx ON book_topics USING btree (book_id);
CREATE INDEX books_series_id_idx ON books USING btree (series_id);
CREATE UNIQUE INDEX books_series_id_key ON books USING btree (series_id) WHERE is_series_primary;
CREATE INDEX books_user_id_idx ON books USING btree (user_id);
CREATE INDEX captcha_checks_client_address_created_at_idx ON captcha_checks USING btree (client_address, created_at);
CREATE INDEX captcha_checks_created_at_idx ON captcha_checks USING btree (created_at);
CREATE INDEX captcha_checks_token_hash_idx ON captcha_checks USING btree (token_hash);
CREATE INDEX chapters_book_id_idx ON chapters USING btree (book_id);
CREATE INDEX chapters_part_id_idx ON chapters USING btree (part_id);
CREATE INDEX character_group_members_character_id_idx ON character_group_members USING btree (character_id);
CREATE UNIQUE INDEX character_group_members_group_id_character_id_key ON character_group_members USING btree (group_id, character_id);
CREATE INDEX character_groups_book_id_idx ON character_groups USING btree (book_id);
CREATE INDEX character_relationships_character_a_idx ON character_relationships USING btree (character_a);
CREATE INDEX character_relationships_character_b_idx ON character_relationships USING btree (character_b);
CREATE INDEX comments_book_id_idx ON comments USING btree (book_id);
CREATE INDEX comments_parent_comment_id_idx ON comments USING btree (parent_comment_id);
CREATE INDEX comments_resolved_by_idx ON comments USING btree (resolved_by);
CREATE INDEX comments_section_id_parent_comment_id_created_at_idx ON comments USING btree (section_id, parent_comment_id, created_at);
CREATE INDEX comments_user_id_idx ON comments USING btree (user_id);
CREATE UNIQUE INDEX daily_word_counts_user_id_date_key ON daily_word_counts USING btree (user_id, date);
CREATE INDEX desktop_app_events_created_at_idx ON desktop_app_events USING btree (created_at);
CREATE INDEX desktop_app_events_device_id_created_at_idx ON desktop_app_events USING btree (device_id, created_at);
CREATE INDEX desktop_app_events_user_id_idx ON desktop_app_events USING btree (user_id);
CREATE UNIQUE INDEX email_flow_settings_email_type_key ON email_flow_settings USING btree (email_type);
CREATE INDEX feedback_submissions_user_id_created_at_idx ON feedback_submissions USING btree (user_id, created_at);
CREATE INDEX mail_outbox_created_at_idx ON mail_outbox USING btree (created_at);
CREATE INDEX parts_book_id_idx ON parts USING btree (book_id);
CREATE INDEX planner_filter_presets_book_id_idx ON planner_filter_presets USING btree (book_id);
CREATE INDEX planner_filter_presets_user_id_idx ON planner_filter_presets USING btree (user_id);
CREATE UNIQUE INDEX profiles_author_slug_key ON profiles USING btree (author_slug);
CREATE INDEX profiles_featured_project_id_idx ON profiles USING btree (featured_project_id);
CREATE UNIQUE INDEX profiles_handle_key ON profiles USING btree (lower((metadata ->> 'handle'::text))) WHERE ((metadata ->> 'handle'::text) <> ''::text);
CREATE INDEX section_versions_created_by_idx ON section_versions USING btree (created_by);
CREATE INDEX section_versions_section_id_created_at_idx ON section_versions USING btree (section_id, created_at DESC);
CREATE INDEX sections_chapter_id_word_count_idx ON sections USING btree (chapter_id, word_count);
CREATE INDEX series_characters_series_id_idx ON series_characters USING btree (series_id);
CREATE INDEX series_locations_series_id_idx ON series_locations USING btree (series_id);
CREATE INDEX series_user_id_idx ON series USING btree (user_id);
CREATE INDEX sparkjar_ideas_book_id_idx ON sparkjar_ideas USING btree (book_id);
CREATE INDEX sparkjar_ideas_user_id_idx ON sparkjar_ideas USING btree (user_id);
CREATE UNIQUE INDEX storage_objects_bucket_id_name_key ON storage_objects USING btree (bucket_id, name);
CREATE UNIQUE INDEX storage_released_objects_address_key ON storage_released_objects USING btree (address);
CREATE INDEX timeline_events_book_id_sort_key_idx ON timeline_events USING btree (book_id, sort_key);
CREATE INDEX timeline_events_location_id_idx ON timeline_events USING btree (location_id);
CREATE INDEX timeline_events_outline_item_id_idx ON timeline_events USING btree (outline_item_id);
CREATE INDEX timeline_events_series_id_idx ON timeline_events USING btree (series_id);
CREATE INDEX user_challenge_participants_challenge_id_idx ON user_challenge_participants USING btree (challenge_id);
CREATE UNIQUE INDEX user_challenge_participants_user_id_challenge_id_key ON user_challenge_participants USING btree (user_id, challenge_id);
CREATE UNIQUE INDEX user_onboarding_user_id_key ON user_onboarding USING btree (user_id);
CREATE UNIQUE INDEX user_platform_activity_user_id_platform_key ON user_platform_activity USING btree (user_id, platform);
CREATE UNIQUE INDEX user_roles_user_id_role_key ON user_roles USING btree (user_id, role);
CREATE UNIQUE INDEX users_email_key ON users USING btree (email);
CREATE UNIQUE INDEX welcome_emails_user_id_key ON welcome_emails USING btree (user_id);
CREATE INDEX writing_sessions_book_id_started_at_idx ON writing_sessions USING btree (book_id, started_at);
CREATE INDEX writing_sessions_user_id_idx ON writing_sessions USING btree (user_id);
ALTER TABLE ONLY auth_one_time_tokens
    ADD CONSTRAINT auth_one_time_tokens_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY auth_refresh_tokens
    ADD CONSTRAINT auth_refresh_tokens_session_id_fkey FOREIGN KEY (session_id) REFERENCES auth_sessions(id) ON DELETE CASCADE;
ALTER TABLE ONLY auth_sessions
    ADD CONSTRAINT auth_sessions_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_arc_beats
    ADD CONSTRAINT book_arc_beats_arc_id_fkey FOREIGN KEY (arc_id) REFERENCES book_plot_arcs(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_arc_beats
    ADD CONSTRAINT book_arc_beats_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_arc_beats
    ADD CONSTRAINT book_arc_beats_outline_item_id_fkey FOREIGN KEY (outline_item_id) REFERENCES book_outline_items(id) ON DELETE SET NULL;
ALTER TABLE ONLY book_arguments
    ADD CONSTRAINT book_arguments_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_case_studies
    ADD CONSTRAINT book_case_studies_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_characters
    ADD CONSTRAINT book_characters_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_characters
    ADD CONSTRAINT book_characters_series_character_id_fkey FOREIGN KEY (series_character_id) REFERENCES series_characters(id) ON DELETE SET NULL;
ALTER TABLE ONLY book_claims
    ADD CONSTRAINT book_claims_argument_id_fkey FOREIGN KEY (argument_id) REFERENCES book_arguments(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_claims
    ADD CONSTRAINT book_claims_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_collaborators
    ADD CONSTRAINT book_collaborators_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_collaborators
    ADD CONSTRAINT book_collaborators_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_factions
    ADD CONSTRAINT book_factions_base_location_id_fkey FOREIGN KEY (base_location_id) REFERENCES book_locations(id) ON DELETE SET NULL;
ALTER TABLE ONLY book_factions
    ADD CONSTRAINT book_factions_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_invitations
    ADD CONSTRAINT book_invitations_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_key_concepts
    ADD CONSTRAINT book_key_concepts_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_key_concepts
    ADD CONSTRAINT book_key_concepts_outline_item_id_fkey FOREIGN KEY (outline_item_id) REFERENCES book_outline_items(id) ON DELETE SET NULL;
ALTER TABLE ONLY book_locations
    ADD CONSTRAINT book_locations_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_locations
    ADD CONSTRAINT book_locations_series_location_id_fkey FOREIGN KEY (series_location_id) REFERENCES series_locations(id) ON DELETE SET NULL;
ALTER TABLE ONLY book_milestones
    ADD CONSTRAINT book_milestones_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_notes
    ADD CONSTRAINT book_notes_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_notes
    ADD CONSTRAINT book_notes_outline_item_id_fkey FOREIGN KEY (outline_item_id) REFERENCES book_outline_items(id) ON DELETE SET NULL;
ALTER TABLE ONLY book_outline_items
    ADD CONSTRAINT book_outline_items_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_outline_items
    ADD CONSTRAINT book_outline_items_location_id_fkey FOREIGN KEY (location_id) REFERENCES book_locations(id) ON DELETE SET NULL;
ALTER TABLE ONLY book_outline_items
    ADD CONSTRAINT book_outline_items_parent_id_fkey FOREIGN KEY (parent_id) REFERENCES book_outline_items(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_outline_items
    ADD CONSTRAINT book_outline_items_pov_character_id_fkey FOREIGN KEY (pov_character_id) REFERENCES book_characters(id) ON DELETE SET NULL;
ALTER TABLE ONLY book_plot_arcs
    ADD CONSTRAINT book_plot_arcs_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_promises
    ADD CONSTRAINT book_promises_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_promises
    ADD CONSTRAINT book_promises_introduced_outline_id_fkey FOREIGN KEY (introduced_outline_id) REFERENCES book_outline_items(id) ON DELETE SET NULL;
ALTER TABLE ONLY book_promises
    ADD CONSTRAINT book_promises_payoff_outline_id_fkey FOREIGN KEY (payoff_outline_id) REFERENCES book_outline_items(id) ON DELETE SET NULL;
ALTER TABLE ONLY book_research_sources
    ADD CONSTRAINT book_research_sources_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_scene_characters
    ADD CONSTRAINT book_scene_characters_character_id_fkey FOREIGN KEY (character_id) REFERENCES book_characters(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_scene_characters
    ADD CONSTRAINT book_scene_characters_outline_item_id_fkey FOREIGN KEY (outline_item_id) REFERENCES book_outline_items(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_scene_factions
    ADD CONSTRAINT book_scene_factions_faction_id_fkey FOREIGN KEY (faction_id) REFERENCES book_factions(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_scene_factions
    ADD CONSTRAINT book_scene_factions_outline_item_id_fkey FOREIGN KEY (outline_item_id) REFERENCES book_outline_items(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_scene_systems
    ADD CONSTRAINT book_scene_systems_outline_item_id_fkey FOREIGN KEY (outline_item_id) REFERENCES book_outline_items(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_scene_systems
    ADD CONSTRAINT book_scene_systems_system_id_fkey FOREIGN KEY (system_id) REFERENCES book_systems(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_series_character_overrides
    ADD CONSTRAINT book_series_character_overrides_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_series_character_overrides
    ADD CONSTRAINT book_series_character_overrides_series_character_id_fkey FOREIGN KEY (series_character_id) REFERENCES series_characters(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_systems
    ADD CONSTRAINT book_systems_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_thesis
    ADD CONSTRAINT book_thesis_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY book_topics
    ADD CONSTRAINT book_topics_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY books
    ADD CONSTRAINT books_series_id_fkey FOREIGN KEY (series_id) REFERENCES series(id) ON DELETE SET NULL;
ALTER TABLE ONLY books
    ADD CONSTRAINT books_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY chapters
    ADD CONSTRAINT chapters_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY chapters
    ADD CONSTRAINT chapters_part_id_fkey FOREIGN KEY (part_id) REFERENCES parts(id) ON DELETE SET NULL;
ALTER TABLE ONLY character_group_members
    ADD CONSTRAINT character_group_members_character_id_fkey FOREIGN KEY (character_id) REFERENCES book_characters(id) ON DELETE CASCADE;
ALTER TABLE ONLY character_group_members
    ADD CONSTRAINT character_group_members_group_id_fkey FOREIGN KEY (group_id) REFERENCES character_groups(id) ON DELETE CASCADE;
ALTER TABLE ONLY character_groups
    ADD CONSTRAINT character_groups_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY character_relationships
    ADD CONSTRAINT character_relationships_character_a_fkey FOREIGN KEY (character_a) REFERENCES book_characters(id) ON DELETE CASCADE;
ALTER TABLE ONLY character_relationships
    ADD CONSTRAINT character_relationships_character_b_fkey FOREIGN KEY (character_b) REFERENCES book_characters(id) ON DELETE CASCADE;
ALTER TABLE ONLY comments
    ADD CONSTRAINT comments_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY comments
    ADD CONSTRAINT comments_parent_comment_id_fkey FOREIGN KEY (parent_comment_id) REFERENCES comments(id) ON DELETE CASCADE;
ALTER TABLE ONLY comments
    ADD CONSTRAINT comments_resolved_by_fkey FOREIGN KEY (resolved_by) REFERENCES users(id) ON DELETE SET NULL;
ALTER TABLE ONLY comments
    ADD CONSTRAINT comments_section_id_fkey FOREIGN KEY (section_id) REFERENCES sections(id) ON DELETE CASCADE;
ALTER TABLE ONLY comments
    ADD CONSTRAINT comments_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY daily_word_counts
    ADD CONSTRAINT daily_word_counts_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY desktop_app_events
    ADD CONSTRAINT desktop_app_events_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE SET NULL;
ALTER TABLE ONLY feedback_submissions
    ADD CONSTRAINT feedback_submissions_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY parts
    ADD CONSTRAINT parts_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY planner_filter_presets
    ADD CONSTRAINT planner_filter_presets_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY planner_filter_presets
    ADD CONSTRAINT planner_filter_presets_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY profiles
    ADD CONSTRAINT profiles_featured_project_id_fkey FOREIGN KEY (featured_project_id) REFERENCES books(id) ON DELETE SET NULL;
ALTER TABLE ONLY profiles
    ADD CONSTRAINT profiles_id_fkey FOREIGN KEY (id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY section_versions
    ADD CONSTRAINT section_versions_created_by_fkey FOREIGN KEY (created_by) REFERENCES users(id) ON DELETE SET NULL;
ALTER TABLE ONLY section_versions
    ADD CONSTRAINT section_versions_section_id_fkey FOREIGN KEY (section_id) REFERENCES sections(id) ON DELETE CASCADE;
ALTER TABLE ONLY sections
    ADD CONSTRAINT sections_chapter_id_fkey FOREIGN KEY (chapter_id) REFERENCES chapters(id) ON DELETE CASCADE;
ALTER TABLE ONLY series_characters
    ADD CONSTRAINT series_characters_series_id_fkey FOREIGN KEY (series_id) REFERENCES series(id) ON DELETE CASCADE;
ALTER TABLE ONLY series_locations
    ADD CONSTRAINT series_locations_series_id_fkey FOREIGN KEY (series_id) REFERENCES series(id) ON DELETE CASCADE;
ALTER TABLE ONLY series
    ADD CONSTRAINT series_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY sparkjar_ideas
    ADD CONSTRAINT sparkjar_ideas_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE SET NULL;
ALTER TABLE ONLY sparkjar_ideas
    ADD CONSTRAINT sparkjar_ideas_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY timeline_events
    ADD CONSTRAINT timeline_events_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY timeline_events
    ADD CONSTRAINT timeline_events_location_id_fkey FOREIGN KEY (location_id) REFERENCES book_locations(id) ON DELETE SET NULL;
ALTER TABLE ONLY timeline_events
    ADD CONSTRAINT timeline_events_outline_item_id_fkey FOREIGN KEY (outline_item_id) REFERENCES book_outline_items(id) ON DELETE SET NULL;
ALTER TABLE ONLY timeline_events
    ADD CONSTRAINT timeline_events_series_id_fkey FOREIGN KEY (series_id) REFERENCES series(id) ON DELETE SET NULL;
ALTER TABLE ONLY user_challenge_participants
    ADD CONSTRAINT user_challenge_participants_challenge_id_fkey FOREIGN KEY (challenge_id) REFERENCES writing_challenges(id) ON DELETE CASCADE;
ALTER TABLE ONLY user_challenge_participants
    ADD CONSTRAINT user_challenge_participants_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY user_onboarding
    ADD CONSTRAINT user_onboarding_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY user_platform_activity
    ADD CONSTRAINT user_platform_activity_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY user_roles
    ADD CONSTRAINT user_roles_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY welcome_emails
    ADD CONSTRAINT welcome_emails_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
ALTER TABLE ONLY writing_sessions
    ADD CONSTRAINT writing_sessions_book_id_fkey FOREIGN KEY (book_id) REFERENCES books(id) ON DELETE CASCADE;
ALTER TABLE ONLY writing_sessions
    ADD CONSTRAINT writing_sessions_user_id_fkey FOREIGN KEY (user_id) REFERENCES users(id) ON DELETE CASCADE;
