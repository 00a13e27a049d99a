// Written by `lumeric-server --print-client-types` from the server's catalogue: change the
// catalogue and write this file again, never by hand.
export type Json = string | number | boolean | null | { [key: string]: Json | undefined } | Json[];

export type Database = {
  public: {
    Tables: {
      book_arc_beats: {
        Row: {
          arc_id: string;
          book_id: string;
          created_at: string;
          description: string | null;
          id: string;
          importance: number;
          order_index: number;
          outline_item_id: string | null;
          title: string;
        };
        Insert: {
          arc_id: string;
          book_id: string;
          created_at?: string;
          description?: string | null;
          id?: string;
          importance?: number;
          order_index?: number;
          outline_item_id?: string | null;
          title: string;
        };
        Update: {
          arc_id?: string;
          book_id?: string;
          created_at?: string;
          description?: string | null;
          id?: string;
          importance?: number;
          order_index?: number;
          outline_item_id?: string | null;
          title?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'book_arc_beats_arc_id_fkey';
            columns: ['arc_id'];
            isOneToOne: false;
            referencedRelation: 'book_plot_arcs';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_arc_beats_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_arc_beats_outline_item_id_fkey';
            columns: ['outline_item_id'];
            isOneToOne: false;
            referencedRelation: 'book_outline_items';
            referencedColumns: ['id'];
          },
        ];
      };
      book_arguments: {
        Row: {
          book_id: string;
          created_at: string;
          id: string;
          importance: string | null;
          sort_order: number | null;
          summary: string | null;
          title: string;
        };
        Insert: {
          book_id: string;
          created_at?: string;
          id?: string;
          importance?: string | null;
          sort_order?: number | null;
          summary?: string | null;
          title: string;
        };
        Update: {
          book_id?: string;
          created_at?: string;
          id?: string;
          importance?: string | null;
          sort_order?: number | null;
          summary?: string | null;
          title?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'book_arguments_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      book_case_studies: {
        Row: {
          book_id: string;
          created_at: string;
          id: string;
          key_lesson: string | null;
          narrative: string | null;
          notes: string | null;
          title: string;
        };
        Insert: {
          book_id: string;
          created_at?: string;
          id?: string;
          key_lesson?: string | null;
          narrative?: string | null;
          notes?: string | null;
          title: string;
        };
        Update: {
          book_id?: string;
          created_at?: string;
          id?: string;
          key_lesson?: string | null;
          narrative?: string | null;
          notes?: string | null;
          title?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'book_case_studies_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      book_characters: {
        Row: {
          age: string | null;
          ai_summary: string | null;
          appearance: string | null;
          archetype: string | null;
          backstory: string | null;
          book_id: string;
          created_at: string;
          external_conflict: string | null;
          flaws: string | null;
          general_notes: string | null;
          goals: string | null;
          id: string;
          image_url: string | null;
          internal_conflict: string | null;
          metadata: Json;
          motivations: string | null;
          name: string;
          occupation: string | null;
          personality: string | null;
          relationships: string | null;
          role: string | null;
          secrets: string | null;
          series_character_id: string | null;
          stakes_if_fail: string | null;
        };
        Insert: {
          age?: string | null;
          ai_summary?: string | null;
          appearance?: string | null;
          archetype?: string | null;
          backstory?: string | null;
          book_id: string;
          created_at?: string;
          external_conflict?: string | null;
          flaws?: string | null;
          general_notes?: string | null;
          goals?: string | null;
          id?: string;
          image_url?: string | null;
          internal_conflict?: string | null;
          metadata?: Json;
          motivations?: string | null;
          name: string;
          occupation?: string | null;
          personality?: string | null;
          relationships?: string | null;
          role?: string | null;
          secrets?: string | null;
          series_character_id?: string | null;
          stakes_if_fail?: string | null;
        };
        Update: {
          age?: string | null;
          ai_summary?: string | null;
          appearance?: string | null;
          archetype?: string | null;
          backstory?: string | null;
          book_id?: string;
          created_at?: string;
          external_conflict?: string | null;
          flaws?: string | null;
          general_notes?: string | null;
          goals?: string | null;
          id?: string;
          image_url?: string | null;
          internal_conflict?: string | null;
          metadata?: Json;
          motivations?: string | null;
          name?: string;
          occupation?: string | null;
          personality?: string | null;
          relationships?: string | null;
          role?: string | null;
          secrets?: string | null;
          series_character_id?: string | null;
          stakes_if_fail?: string | null;
        };
        Relationships: [
          {
            foreignKeyName: 'book_characters_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_characters_series_character_id_fkey';
            columns: ['series_character_id'];
            isOneToOne: false;
            referencedRelation: 'series_characters';
            referencedColumns: ['id'];
          },
        ];
      };
      book_claims: {
        Row: {
          argument_id: string;
          book_id: string;
          created_at: string;
          id: string;
          sort_order: number | null;
          statement: string;
          supports_thesis: boolean;
        };
        Insert: {
          argument_id: string;
          book_id: string;
          created_at?: string;
          id?: string;
          sort_order?: number | null;
          statement: string;
          supports_thesis?: boolean;
        };
        Update: {
          argument_id?: string;
          book_id?: string;
          created_at?: string;
          id?: string;
          sort_order?: number | null;
          statement?: string;
          supports_thesis?: boolean;
        };
        Relationships: [
          {
            foreignKeyName: 'book_claims_argument_id_fkey';
            columns: ['argument_id'];
            isOneToOne: false;
            referencedRelation: 'book_arguments';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_claims_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      book_collaborators: {
        Row: {
          book_id: string;
          created_at: string;
          id: string;
          role: string;
          user_id: string;
        };
        Insert: {
          book_id: string;
          created_at?: string;
          id?: string;
          role: string;
          user_id?: string;
        };
        Update: {
          book_id?: string;
          created_at?: string;
          id?: string;
          role?: string;
          user_id?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'book_collaborators_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      book_factions: {
        Row: {
          allies: string | null;
          base_location_id: string | null;
          book_id: string;
          created_at: string;
          description: string | null;
          faction_type: string | null;
          id: string;
          name: string;
          purpose: string | null;
          rivals: string | null;
        };
        Insert: {
          allies?: string | null;
          base_location_id?: string | null;
          book_id: string;
          created_at?: string;
          description?: string | null;
          faction_type?: string | null;
          id?: string;
          name: string;
          purpose?: string | null;
          rivals?: string | null;
        };
        Update: {
          allies?: string | null;
          base_location_id?: string | null;
          book_id?: string;
          created_at?: string;
          description?: string | null;
          faction_type?: string | null;
          id?: string;
          name?: string;
          purpose?: string | null;
          rivals?: string | null;
        };
        Relationships: [
          {
            foreignKeyName: 'book_factions_base_location_id_fkey';
            columns: ['base_location_id'];
            isOneToOne: false;
            referencedRelation: 'book_locations';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_factions_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      book_invitations: {
        Row: {
          book_id: string;
          created_at: string;
          email: string;
          expires_at: string;
          id: string;
          role: string;
          status: string;
        };
        Insert: {
          book_id: string;
          created_at?: string;
          email: string;
          expires_at?: string;
          id?: string;
          role: string;
          status?: string;
        };
        Update: {
          book_id?: string;
          created_at?: string;
          email?: string;
          expires_at?: string;
          id?: string;
          role?: string;
          status?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'book_invitations_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      book_key_concepts: {
        Row: {
          book_id: string;
          category: string | null;
          created_at: string;
          definition: string | null;
          examples: string | null;
          id: string;
          outline_item_id: string | null;
          related_concepts: string[];
          term: string;
        };
        Insert: {
          book_id: string;
          category?: string | null;
          created_at?: string;
          definition?: string | null;
          examples?: string | null;
          id?: string;
          outline_item_id?: string | null;
          related_concepts?: string[];
          term: string;
        };
        Update: {
          book_id?: string;
          category?: string | null;
          created_at?: string;
          definition?: string | null;
          examples?: string | null;
          id?: string;
          outline_item_id?: string | null;
          related_concepts?: string[];
          term?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'book_key_concepts_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_key_concepts_outline_item_id_fkey';
            columns: ['outline_item_id'];
            isOneToOne: false;
            referencedRelation: 'book_outline_items';
            referencedColumns: ['id'];
          },
        ];
      };
      book_locations: {
        Row: {
          atmosphere: string | null;
          book_id: string;
          created_at: string;
          description: string | null;
          id: string;
          image_url: string | null;
          image_url_2: string | null;
          important_details: string | null;
          location_type: string | null;
          metadata: Json;
          name: string;
          series_location_id: string | null;
        };
        Insert: {
          atmosphere?: string | null;
          book_id: string;
          created_at?: string;
          description?: string | null;
          id?: string;
          image_url?: string | null;
          image_url_2?: string | null;
          important_details?: string | null;
          location_type?: string | null;
          metadata?: Json;
          name: string;
          series_location_id?: string | null;
        };
        Update: {
          atmosphere?: string | null;
          book_id?: string;
          created_at?: string;
          description?: string | null;
          id?: string;
          image_url?: string | null;
          image_url_2?: string | null;
          important_details?: string | null;
          location_type?: string | null;
          metadata?: Json;
          name?: string;
          series_location_id?: string | null;
        };
        Relationships: [
          {
            foreignKeyName: 'book_locations_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_locations_series_location_id_fkey';
            columns: ['series_location_id'];
            isOneToOne: false;
            referencedRelation: 'series_locations';
            referencedColumns: ['id'];
          },
        ];
      };
      book_milestones: {
        Row: {
          book_id: string;
          created_at: string;
          description: string | null;
          id: string;
          status: string;
          target_date: string | null;
          title: string;
        };
        Insert: {
          book_id: string;
          created_at?: string;
          description?: string | null;
          id?: string;
          status?: string;
          target_date?: string | null;
          title: string;
        };
        Update: {
          book_id?: string;
          created_at?: string;
          description?: string | null;
          id?: string;
          status?: string;
          target_date?: string | null;
          title?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'book_milestones_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      book_notes: {
        Row: {
          body: string | null;
          book_id: string;
          category: string | null;
          created_at: string;
          id: string;
          outline_item_id: string | null;
          pinned: boolean;
          tags: string[] | null;
          title: string;
        };
        Insert: {
          body?: string | null;
          book_id: string;
          category?: string | null;
          created_at?: string;
          id?: string;
          outline_item_id?: string | null;
          pinned?: boolean;
          tags?: string[] | null;
          title: string;
        };
        Update: {
          body?: string | null;
          book_id?: string;
          category?: string | null;
          created_at?: string;
          id?: string;
          outline_item_id?: string | null;
          pinned?: boolean;
          tags?: string[] | null;
          title?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'book_notes_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_notes_outline_item_id_fkey';
            columns: ['outline_item_id'];
            isOneToOne: false;
            referencedRelation: 'book_outline_items';
            referencedColumns: ['id'];
          },
        ];
      };
      book_outline_items: {
        Row: {
          book_id: string;
          chapter_key_points: string | null;
          chapter_outcome: string | null;
          chapter_purpose: string | null;
          created_at: string;
          editor_node_id: string | null;
          emotional_shift_from: string | null;
          emotional_shift_to: string | null;
          id: string;
          item_type: string;
          location_id: string | null;
          order_index: number;
          parent_id: string | null;
          pov_character_id: string | null;
          scene_conflict: string | null;
          scene_goal: string | null;
          scene_outcome: string | null;
          scene_status: string | null;
          summary: string | null;
          title: string;
          updated_at: string;
        };
        Insert: {
          book_id: string;
          chapter_key_points?: string | null;
          chapter_outcome?: string | null;
          chapter_purpose?: string | null;
          created_at?: string;
          editor_node_id?: string | null;
          emotional_shift_from?: string | null;
          emotional_shift_to?: string | null;
          id?: string;
          item_type: string;
          location_id?: string | null;
          order_index?: number;
          parent_id?: string | null;
          pov_character_id?: string | null;
          scene_conflict?: string | null;
          scene_goal?: string | null;
          scene_outcome?: string | null;
          scene_status?: string | null;
          summary?: string | null;
          title: string;
          updated_at?: string;
        };
        Update: {
          book_id?: string;
          chapter_key_points?: string | null;
          chapter_outcome?: string | null;
          chapter_purpose?: string | null;
          created_at?: string;
          editor_node_id?: string | null;
          emotional_shift_from?: string | null;
          emotional_shift_to?: string | null;
          id?: string;
          item_type?: string;
          location_id?: string | null;
          order_index?: number;
          parent_id?: string | null;
          pov_character_id?: string | null;
          scene_conflict?: string | null;
          scene_goal?: string | null;
          scene_outcome?: string | null;
          scene_status?: string | null;
          summary?: string | null;
          title?: string;
          updated_at?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'book_outline_items_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_outline_items_location_id_fkey';
            columns: ['location_id'];
            isOneToOne: false;
            referencedRelation: 'book_locations';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_outline_items_parent_id_fkey';
            columns: ['parent_id'];
            isOneToOne: false;
            referencedRelation: 'book_outline_items';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_outline_items_pov_character_id_fkey';
            columns: ['pov_character_id'];
            isOneToOne: false;
            referencedRelation: 'book_characters';
            referencedColumns: ['id'];
          },
        ];
      };
      book_plot_arcs: {
        Row: {
          arc_type: string | null;
          book_id: string;
          central_question: string | null;
          created_at: string;
          description: string | null;
          id: string;
          name: string;
          planned_resolution: string | null;
          stakes: string | null;
          theme: string | null;
        };
        Insert: {
          arc_type?: string | null;
          book_id: string;
          central_question?: string | null;
          created_at?: string;
          description?: string | null;
          id?: string;
          name: string;
          planned_resolution?: string | null;
          stakes?: string | null;
          theme?: string | null;
        };
        Update: {
          arc_type?: string | null;
          book_id?: string;
          central_question?: string | null;
          created_at?: string;
          description?: string | null;
          id?: string;
          name?: string;
          planned_resolution?: string | null;
          stakes?: string | null;
          theme?: string | null;
        };
        Relationships: [
          {
            foreignKeyName: 'book_plot_arcs_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      book_promises: {
        Row: {
          book_id: string;
          created_at: string;
          description: string;
          id: string;
          introduced_outline_id: string | null;
          notes: string | null;
          payoff_outline_id: string | null;
          payoff_plan: string | null;
          promise_type: string | null;
          status: string;
        };
        Insert: {
          book_id: string;
          created_at?: string;
          description: string;
          id?: string;
          introduced_outline_id?: string | null;
          notes?: string | null;
          payoff_outline_id?: string | null;
          payoff_plan?: string | null;
          promise_type?: string | null;
          status?: string;
        };
        Update: {
          book_id?: string;
          created_at?: string;
          description?: string;
          id?: string;
          introduced_outline_id?: string | null;
          notes?: string | null;
          payoff_outline_id?: string | null;
          payoff_plan?: string | null;
          promise_type?: string | null;
          status?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'book_promises_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_promises_introduced_outline_id_fkey';
            columns: ['introduced_outline_id'];
            isOneToOne: false;
            referencedRelation: 'book_outline_items';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_promises_payoff_outline_id_fkey';
            columns: ['payoff_outline_id'];
            isOneToOne: false;
            referencedRelation: 'book_outline_items';
            referencedColumns: ['id'];
          },
        ];
      };
      book_research_sources: {
        Row: {
          author: string | null;
          book_id: string;
          citation_data: Json | null;
          citation_format: string | null;
          created_at: string;
          id: string;
          notes: string | null;
          outline_item_ids: string[];
          source_type: string | null;
          tags: string[];
          title: string;
          url: string | null;
        };
        Insert: {
          author?: string | null;
          book_id: string;
          citation_data?: Json | null;
          citation_format?: string | null;
          created_at?: string;
          id?: string;
          notes?: string | null;
          outline_item_ids?: string[];
          source_type?: string | null;
          tags?: string[];
          title: string;
          url?: string | null;
        };
        Update: {
          author?: string | null;
          book_id?: string;
          citation_data?: Json | null;
          citation_format?: string | null;
          created_at?: string;
          id?: string;
          notes?: string | null;
          outline_item_ids?: string[];
          source_type?: string | null;
          tags?: string[];
          title?: string;
          url?: string | null;
        };
        Relationships: [
          {
            foreignKeyName: 'book_research_sources_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      book_scene_characters: {
        Row: {
          character_id: string;
          created_at: string;
          id: string;
          outline_item_id: string;
        };
        Insert: {
          character_id: string;
          created_at?: string;
          id?: string;
          outline_item_id: string;
        };
        Update: {
          character_id?: string;
          created_at?: string;
          id?: string;
          outline_item_id?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'book_scene_characters_character_id_fkey';
            columns: ['character_id'];
            isOneToOne: false;
            referencedRelation: 'book_characters';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_scene_characters_outline_item_id_fkey';
            columns: ['outline_item_id'];
            isOneToOne: false;
            referencedRelation: 'book_outline_items';
            referencedColumns: ['id'];
          },
        ];
      };
      book_scene_factions: {
        Row: {
          created_at: string;
          faction_id: string;
          id: string;
          outline_item_id: string;
        };
        Insert: {
          created_at?: string;
          faction_id: string;
          id?: string;
          outline_item_id: string;
        };
        Update: {
          created_at?: string;
          faction_id?: string;
          id?: string;
          outline_item_id?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'book_scene_factions_faction_id_fkey';
            columns: ['faction_id'];
            isOneToOne: false;
            referencedRelation: 'book_factions';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_scene_factions_outline_item_id_fkey';
            columns: ['outline_item_id'];
            isOneToOne: false;
            referencedRelation: 'book_outline_items';
            referencedColumns: ['id'];
          },
        ];
      };
      book_scene_systems: {
        Row: {
          created_at: string;
          id: string;
          outline_item_id: string;
          system_id: string;
        };
        Insert: {
          created_at?: string;
          id?: string;
          outline_item_id: string;
          system_id: string;
        };
        Update: {
          created_at?: string;
          id?: string;
          outline_item_id?: string;
          system_id?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'book_scene_systems_outline_item_id_fkey';
            columns: ['outline_item_id'];
            isOneToOne: false;
            referencedRelation: 'book_outline_items';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_scene_systems_system_id_fkey';
            columns: ['system_id'];
            isOneToOne: false;
            referencedRelation: 'book_systems';
            referencedColumns: ['id'];
          },
        ];
      };
      book_series_character_overrides: {
        Row: {
          appearance_override: string | null;
          book_id: string;
          book_notes: string | null;
          created_at: string;
          flaws_override: string | null;
          goals_override: string | null;
          id: string;
          is_on_stage: boolean;
          motivations_override: string | null;
          personality_override: string | null;
          series_character_id: string;
          status_override: string | null;
        };
        Insert: {
          appearance_override?: string | null;
          book_id: string;
          book_notes?: string | null;
          created_at?: string;
          flaws_override?: string | null;
          goals_override?: string | null;
          id?: string;
          is_on_stage?: boolean;
          motivations_override?: string | null;
          personality_override?: string | null;
          series_character_id: string;
          status_override?: string | null;
        };
        Update: {
          appearance_override?: string | null;
          book_id?: string;
          book_notes?: string | null;
          created_at?: string;
          flaws_override?: string | null;
          goals_override?: string | null;
          id?: string;
          is_on_stage?: boolean;
          motivations_override?: string | null;
          personality_override?: string | null;
          series_character_id?: string;
          status_override?: string | null;
        };
        Relationships: [
          {
            foreignKeyName: 'book_series_character_overrides_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'book_series_character_overrides_series_character_id_fkey';
            columns: ['series_character_id'];
            isOneToOne: false;
            referencedRelation: 'series_characters';
            referencedColumns: ['id'];
          },
        ];
      };
      book_systems: {
        Row: {
          book_id: string;
          core_rules: string | null;
          costs_and_limitations: string | null;
          created_at: string;
          examples: string | null;
          id: string;
          metadata: Json;
          name: string;
          related_notes: string | null;
          system_type: string | null;
        };
        Insert: {
          book_id: string;
          core_rules?: string | null;
          costs_and_limitations?: string | null;
          created_at?: string;
          examples?: string | null;
          id?: string;
          metadata?: Json;
          name: string;
          related_notes?: string | null;
          system_type?: string | null;
        };
        Update: {
          book_id?: string;
          core_rules?: string | null;
          costs_and_limitations?: string | null;
          created_at?: string;
          examples?: string | null;
          id?: string;
          metadata?: Json;
          name?: string;
          related_notes?: string | null;
          system_type?: string | null;
        };
        Relationships: [
          {
            foreignKeyName: 'book_systems_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      book_thesis: {
        Row: {
          book_id: string;
          created_at: string;
          id: string;
          primary_thesis: string;
          problem_statement: string | null;
          promise_or_outcome: string | null;
          secondary_theses: string | null;
          target_reader: string | null;
          updated_at: string;
        };
        Insert: {
          book_id: string;
          created_at?: string;
          id?: string;
          primary_thesis: string;
          problem_statement?: string | null;
          promise_or_outcome?: string | null;
          secondary_theses?: string | null;
          target_reader?: string | null;
          updated_at?: string;
        };
        Update: {
          book_id?: string;
          created_at?: string;
          id?: string;
          primary_thesis?: string;
          problem_statement?: string | null;
          promise_or_outcome?: string | null;
          secondary_theses?: string | null;
          target_reader?: string | null;
          updated_at?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'book_thesis_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: true;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      book_topics: {
        Row: {
          book_id: string;
          created_at: string;
          description: string | null;
          id: string;
          name: string;
          outline_item_ids: string[];
          related_chapters: string[];
          topic_type: string | null;
        };
        Insert: {
          book_id: string;
          created_at?: string;
          description?: string | null;
          id?: string;
          name: string;
          outline_item_ids?: string[];
          related_chapters?: string[];
          topic_type?: string | null;
        };
        Update: {
          book_id?: string;
          created_at?: string;
          description?: string | null;
          id?: string;
          name?: string;
          outline_item_ids?: string[];
          related_chapters?: string[];
          topic_type?: string | null;
        };
        Relationships: [
          {
            foreignKeyName: 'book_topics_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      books: {
        Row: {
          author: string | null;
          book_overview: string | null;
          book_type: string | null;
          cover_image_url: string | null;
          created_at: string;
          current_word_count: number;
          description: string | null;
          genre: string | null;
          id: string;
          is_public: boolean;
          is_series_primary: boolean;
          metadata: Json;
          public_blurb: string | null;
          public_title: string | null;
          sample_excerpt: string | null;
          series_id: string | null;
          series_order: number | null;
          status: string;
          subtitle: string | null;
          target_word_count: number;
          title: string;
          updated_at: string;
          user_id: string;
          world_map_url: string | null;
          writing_goals: Json | null;
        };
        Insert: {
          author?: string | null;
          book_overview?: string | null;
          book_type?: string | null;
          cover_image_url?: string | null;
          created_at?: string;
          current_word_count?: number;
          description?: string | null;
          genre?: string | null;
          id?: string;
          is_public?: boolean;
          is_series_primary?: boolean;
          metadata?: Json;
          public_blurb?: string | null;
          public_title?: string | null;
          sample_excerpt?: string | null;
          series_id?: string | null;
          series_order?: number | null;
          status?: string;
          subtitle?: string | null;
          target_word_count?: number;
          title: string;
          updated_at?: string;
          user_id?: string;
          world_map_url?: string | null;
          writing_goals?: Json | null;
        };
        Update: {
          author?: string | null;
          book_overview?: string | null;
          book_type?: string | null;
          cover_image_url?: string | null;
          created_at?: string;
          current_word_count?: number;
          description?: string | null;
          genre?: string | null;
          id?: string;
          is_public?: boolean;
          is_series_primary?: boolean;
          metadata?: Json;
          public_blurb?: string | null;
          public_title?: string | null;
          sample_excerpt?: string | null;
          series_id?: string | null;
          series_order?: number | null;
          status?: string;
          subtitle?: string | null;
          target_word_count?: number;
          title?: string;
          updated_at?: string;
          user_id?: string;
          world_map_url?: string | null;
          writing_goals?: Json | null;
        };
        Relationships: [
          {
            foreignKeyName: 'books_series_id_fkey';
            columns: ['series_id'];
            isOneToOne: false;
            referencedRelation: 'series';
            referencedColumns: ['id'];
          },
        ];
      };
      chapters: {
        Row: {
          book_id: string;
          created_at: string;
          id: string;
          order_index: number;
          part_id: string | null;
          purpose: string | null;
          status: string | null;
          target_word_count: number;
          title: string;
          updated_at: string;
          word_count: number;
        };
        Insert: {
          book_id: string;
          created_at?: string;
          id?: string;
          order_index?: number;
          part_id?: string | null;
          purpose?: string | null;
          status?: string | null;
          target_word_count?: number;
          title: string;
          updated_at?: string;
          word_count?: number;
        };
        Update: {
          book_id?: string;
          created_at?: string;
          id?: string;
          order_index?: number;
          part_id?: string | null;
          purpose?: string | null;
          status?: string | null;
          target_word_count?: number;
          title?: string;
          updated_at?: string;
          word_count?: number;
        };
        Relationships: [
          {
            foreignKeyName: 'chapters_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'chapters_part_id_fkey';
            columns: ['part_id'];
            isOneToOne: false;
            referencedRelation: 'parts';
            referencedColumns: ['id'];
          },
        ];
      };
      character_group_members: {
        Row: {
          character_id: string;
          created_at: string;
          group_id: string;
          id: string;
          role: string | null;
        };
        Insert: {
          character_id: string;
          created_at?: string;
          group_id: string;
          id?: string;
          role?: string | null;
        };
        Update: {
          character_id?: string;
          created_at?: string;
          group_id?: string;
          id?: string;
          role?: string | null;
        };
        Relationships: [
          {
            foreignKeyName: 'character_group_members_character_id_fkey';
            columns: ['character_id'];
            isOneToOne: false;
            referencedRelation: 'book_characters';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'character_group_members_group_id_fkey';
            columns: ['group_id'];
            isOneToOne: false;
            referencedRelation: 'character_groups';
            referencedColumns: ['id'];
          },
        ];
      };
      character_groups: {
        Row: {
          book_id: string;
          color: string | null;
          created_at: string;
          description: string | null;
          id: string;
          name: string;
          type: string | null;
        };
        Insert: {
          book_id: string;
          color?: string | null;
          created_at?: string;
          description?: string | null;
          id?: string;
          name: string;
          type?: string | null;
        };
        Update: {
          book_id?: string;
          color?: string | null;
          created_at?: string;
          description?: string | null;
          id?: string;
          name?: string;
          type?: string | null;
        };
        Relationships: [
          {
            foreignKeyName: 'character_groups_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      character_relationships: {
        Row: {
          character_a: string;
          character_b: string;
          created_at: string;
          id: string;
          notes: string | null;
          status: string;
          strength: number | null;
          type: string;
        };
        Insert: {
          character_a: string;
          character_b: string;
          created_at?: string;
          id?: string;
          notes?: string | null;
          status?: string;
          strength?: number | null;
          type: string;
        };
        Update: {
          character_a?: string;
          character_b?: string;
          created_at?: string;
          id?: string;
          notes?: string | null;
          status?: string;
          strength?: number | null;
          type?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'character_relationships_character_a_fkey';
            columns: ['character_a'];
            isOneToOne: false;
            referencedRelation: 'book_characters';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'character_relationships_character_b_fkey';
            columns: ['character_b'];
            isOneToOne: false;
            referencedRelation: 'book_characters';
            referencedColumns: ['id'];
          },
        ];
      };
      character_templates: {
        Row: {
          archetype: string | null;
          created_at: string;
          genre: string | null;
          id: string;
          name: string;
          template_data: Json;
        };
        Insert: {
          archetype?: string | null;
          created_at?: string;
          genre?: string | null;
          id?: string;
          name: string;
          template_data?: Json;
        };
        Update: {
          archetype?: string | null;
          created_at?: string;
          genre?: string | null;
          id?: string;
          name?: string;
          template_data?: Json;
        };
        Relationships: [];
      };
      comments: {
        Row: {
          book_id: string;
          comment_type: string | null;
          content: string;
          created_at: string;
          highlighted_text: string | null;
          id: string;
          parent_comment_id: string | null;
          resolved_at: string | null;
          resolved_by: string | null;
          section_id: string;
          status: string;
          user_id: string;
        };
        Insert: {
          book_id: string;
          comment_type?: string | null;
          content: string;
          created_at?: string;
          highlighted_text?: string | null;
          id?: string;
          parent_comment_id?: string | null;
          resolved_at?: string | null;
          resolved_by?: string | null;
          section_id: string;
          status?: string;
          user_id?: string;
        };
        Update: {
          book_id?: string;
          comment_type?: string | null;
          content?: string;
          created_at?: string;
          highlighted_text?: string | null;
          id?: string;
          parent_comment_id?: string | null;
          resolved_at?: string | null;
          resolved_by?: string | null;
          section_id?: string;
          status?: string;
          user_id?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'comments_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'comments_parent_comment_id_fkey';
            columns: ['parent_comment_id'];
            isOneToOne: false;
            referencedRelation: 'comments';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'comments_section_id_fkey';
            columns: ['section_id'];
            isOneToOne: false;
            referencedRelation: 'sections';
            referencedColumns: ['id'];
          },
        ];
      };
      daily_word_counts: {
        Row: {
          baseline_word_counts: Json;
          book_breakdown: Json;
          created_at: string;
          date: string;
          id: string;
          updated_at: string;
          user_id: string;
          words_written: number;
        };
        Insert: {
          baseline_word_counts?: Json;
          book_breakdown?: Json;
          created_at?: string;
          date: string;
          id?: string;
          updated_at?: string;
          user_id?: string;
          words_written?: number;
        };
        Update: {
          baseline_word_counts?: Json;
          book_breakdown?: Json;
          created_at?: string;
          date?: string;
          id?: string;
          updated_at?: string;
          user_id?: string;
          words_written?: number;
        };
        Relationships: [];
      };
      desktop_app_events: {
        Row: {
          app_version: string | null;
          created_at: string;
          device_id: string;
          event_type: string;
          id: string;
          metadata: Json;
          platform: string;
          source: string;
          user_id: string | null;
        };
        Insert: {
          app_version?: string | null;
          created_at?: string;
          device_id: string;
          event_type: string;
          id?: string;
          metadata?: Json;
          platform: string;
          source?: string;
          user_id?: string | null;
        };
        Update: {
          app_version?: string | null;
          created_at?: string;
          device_id?: string;
          event_type?: string;
          id?: string;
          metadata?: Json;
          platform?: string;
          source?: string;
          user_id?: string | null;
        };
        Relationships: [];
      };
      email_flow_settings: {
        Row: {
          created_at: string;
          email_type: string;
          enabled: boolean;
          id: string;
        };
        Insert: {
          created_at?: string;
          email_type: string;
          enabled?: boolean;
          id?: string;
        };
        Update: {
          created_at?: string;
          email_type?: string;
          enabled?: boolean;
          id?: string;
        };
        Relationships: [];
      };
      lumeric_ai_messages: {
        Row: {
          content: string;
          created_at: string;
          error_detail: string | null;
          feedback: string | null;
          feedback_note: string | null;
          flag_categories: string[];
          id: string;
          is_flagged: boolean;
          role: string;
          session_id: string;
          status: string;
        };
        Insert: {
          content: string;
          created_at?: string;
          error_detail?: string | null;
          feedback?: string | null;
          feedback_note?: string | null;
          flag_categories?: string[];
          id?: string;
          is_flagged?: boolean;
          role: string;
          session_id: string;
          status?: string;
        };
        Update: {
          content?: string;
          created_at?: string;
          error_detail?: string | null;
          feedback?: string | null;
          feedback_note?: string | null;
          flag_categories?: string[];
          id?: string;
          is_flagged?: boolean;
          role?: string;
          session_id?: string;
          status?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'lumeric_ai_messages_session_id_fkey';
            columns: ['session_id'];
            isOneToOne: false;
            referencedRelation: 'lumeric_ai_sessions';
            referencedColumns: ['id'];
          },
        ];
      };
      lumeric_ai_sessions: {
        Row: {
          book_id: string | null;
          created_at: string;
          has_negative_feedback: boolean;
          has_safety_flag: boolean;
          id: string;
          title: string | null;
          updated_at: string;
          user_id: string;
        };
        Insert: {
          book_id?: string | null;
          created_at?: string;
          has_negative_feedback?: boolean;
          has_safety_flag?: boolean;
          id?: string;
          title?: string | null;
          updated_at?: string;
          user_id?: string;
        };
        Update: {
          book_id?: string | null;
          created_at?: string;
          has_negative_feedback?: boolean;
          has_safety_flag?: boolean;
          id?: string;
          title?: string | null;
          updated_at?: string;
          user_id?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'lumeric_ai_sessions_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      parts: {
        Row: {
          book_id: string;
          created_at: string;
          id: string;
          order_index: number;
          target_word_count: number;
          title: string;
          updated_at: string;
          word_count: number;
        };
        Insert: {
          book_id: string;
          created_at?: string;
          id?: string;
          order_index?: number;
          target_word_count?: number;
          title: string;
          updated_at?: string;
          word_count?: number;
        };
        Update: {
          book_id?: string;
          created_at?: string;
          id?: string;
          order_index?: number;
          target_word_count?: number;
          title?: string;
          updated_at?: string;
          word_count?: number;
        };
        Relationships: [
          {
            foreignKeyName: 'parts_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      planner_filter_presets: {
        Row: {
          book_id: string | null;
          created_at: string;
          filters: Json;
          id: string;
          name: string;
          section: string;
          user_id: string;
        };
        Insert: {
          book_id?: string | null;
          created_at?: string;
          filters?: Json;
          id?: string;
          name: string;
          section: string;
          user_id?: string;
        };
        Update: {
          book_id?: string | null;
          created_at?: string;
          filters?: Json;
          id?: string;
          name?: string;
          section?: string;
          user_id?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'planner_filter_presets_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      profiles: {
        Row: {
          author_slug: string | null;
          avatar_url: string | null;
          created_at: string;
          email: string;
          featured_project_id: string | null;
          full_name: string | null;
          genres: string[];
          has_seen_community_intro: boolean;
          id: string;
          is_author_profile_enabled: boolean;
          is_deactivated: boolean;
          long_bio: string | null;
          metadata: Json;
          pen_name: string | null;
          short_bio: string | null;
          social_instagram: string | null;
          social_tiktok: string | null;
          social_twitter: string | null;
          tagline: string | null;
          updated_at: string;
          website_url: string | null;
        };
        Insert: {
          author_slug?: string | null;
          avatar_url?: string | null;
          created_at?: string;
          email?: string;
          featured_project_id?: string | null;
          full_name?: string | null;
          genres?: string[];
          has_seen_community_intro?: boolean;
          id?: string;
          is_author_profile_enabled?: boolean;
          is_deactivated?: boolean;
          long_bio?: string | null;
          metadata?: Json;
          pen_name?: string | null;
          short_bio?: string | null;
          social_instagram?: string | null;
          social_tiktok?: string | null;
          social_twitter?: string | null;
          tagline?: string | null;
          updated_at?: string;
          website_url?: string | null;
        };
        Update: {
          author_slug?: string | null;
          avatar_url?: string | null;
          created_at?: string;
          email?: string;
          featured_project_id?: string | null;
          full_name?: string | null;
          genres?: string[];
          has_seen_community_intro?: boolean;
          id?: string;
          is_author_profile_enabled?: boolean;
          is_deactivated?: boolean;
          long_bio?: string | null;
          metadata?: Json;
          pen_name?: string | null;
          short_bio?: string | null;
          social_instagram?: string | null;
          social_tiktok?: string | null;
          social_twitter?: string | null;
          tagline?: string | null;
          updated_at?: string;
          website_url?: string | null;
        };
        Relationships: [
          {
            foreignKeyName: 'profiles_featured_project_id_fkey';
            columns: ['featured_project_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      section_versions: {
        Row: {
          content: Json | null;
          created_at: string;
          created_by: string | null;
          id: string;
          notes: string | null;
          section_id: string;
          snapshot_type: string | null;
          version_type: string | null;
          word_count: number | null;
        };
        Insert: {
          content?: Json | null;
          created_at?: string;
          created_by?: string | null;
          id?: string;
          notes?: string | null;
          section_id: string;
          snapshot_type?: string | null;
          version_type?: string | null;
          word_count?: number | null;
        };
        Update: {
          content?: Json | null;
          created_at?: string;
          created_by?: string | null;
          id?: string;
          notes?: string | null;
          section_id?: string;
          snapshot_type?: string | null;
          version_type?: string | null;
          word_count?: number | null;
        };
        Relationships: [
          {
            foreignKeyName: 'section_versions_section_id_fkey';
            columns: ['section_id'];
            isOneToOne: false;
            referencedRelation: 'sections';
            referencedColumns: ['id'];
          },
        ];
      };
      sections: {
        Row: {
          chapter_id: string;
          content: Json;
          created_at: string;
          id: string;
          order_index: number;
          status: string | null;
          target_word_count: number;
          title: string;
          updated_at: string;
          word_count: number;
        };
        Insert: {
          chapter_id: string;
          content?: Json;
          created_at?: string;
          id?: string;
          order_index?: number;
          status?: string | null;
          target_word_count?: number;
          title: string;
          updated_at?: string;
          word_count?: number;
        };
        Update: {
          chapter_id?: string;
          content?: Json;
          created_at?: string;
          id?: string;
          order_index?: number;
          status?: string | null;
          target_word_count?: number;
          title?: string;
          updated_at?: string;
          word_count?: number;
        };
        Relationships: [
          {
            foreignKeyName: 'sections_chapter_id_fkey';
            columns: ['chapter_id'];
            isOneToOne: false;
            referencedRelation: 'chapters';
            referencedColumns: ['id'];
          },
        ];
      };
      series: {
        Row: {
          created_at: string;
          description: string | null;
          genre: string | null;
          id: string;
          name: string;
          target_audience: string | null;
          user_id: string;
        };
        Insert: {
          created_at?: string;
          description?: string | null;
          genre?: string | null;
          id?: string;
          name: string;
          target_audience?: string | null;
          user_id?: string;
        };
        Update: {
          created_at?: string;
          description?: string | null;
          genre?: string | null;
          id?: string;
          name?: string;
          target_audience?: string | null;
          user_id?: string;
        };
        Relationships: [];
      };
      series_characters: {
        Row: {
          age: string | null;
          ai_summary: string | null;
          appearance: string | null;
          archetype: string | null;
          backstory: string | null;
          created_at: string;
          external_conflict: string | null;
          flaws: string | null;
          general_notes: string | null;
          goals: string | null;
          id: string;
          image_url: string | null;
          internal_conflict: string | null;
          metadata: Json;
          motivations: string | null;
          name: string;
          occupation: string | null;
          personality: string | null;
          relationships: string | null;
          role: string | null;
          secrets: string | null;
          series_id: string;
          stakes_if_fail: string | null;
        };
        Insert: {
          age?: string | null;
          ai_summary?: string | null;
          appearance?: string | null;
          archetype?: string | null;
          backstory?: string | null;
          created_at?: string;
          external_conflict?: string | null;
          flaws?: string | null;
          general_notes?: string | null;
          goals?: string | null;
          id?: string;
          image_url?: string | null;
          internal_conflict?: string | null;
          metadata?: Json;
          motivations?: string | null;
          name: string;
          occupation?: string | null;
          personality?: string | null;
          relationships?: string | null;
          role?: string | null;
          secrets?: string | null;
          series_id: string;
          stakes_if_fail?: string | null;
        };
        Update: {
          age?: string | null;
          ai_summary?: string | null;
          appearance?: string | null;
          archetype?: string | null;
          backstory?: string | null;
          created_at?: string;
          external_conflict?: string | null;
          flaws?: string | null;
          general_notes?: string | null;
          goals?: string | null;
          id?: string;
          image_url?: string | null;
          internal_conflict?: string | null;
          metadata?: Json;
          motivations?: string | null;
          name?: string;
          occupation?: string | null;
          personality?: string | null;
          relationships?: string | null;
          role?: string | null;
          secrets?: string | null;
          series_id?: string;
          stakes_if_fail?: string | null;
        };
        Relationships: [
          {
            foreignKeyName: 'series_characters_series_id_fkey';
            columns: ['series_id'];
            isOneToOne: false;
            referencedRelation: 'series';
            referencedColumns: ['id'];
          },
        ];
      };
      series_locations: {
        Row: {
          atmosphere: string | null;
          created_at: string;
          description: string | null;
          id: string;
          image_url: string | null;
          image_url_2: string | null;
          important_details: string | null;
          location_type: string | null;
          metadata: Json;
          name: string;
          series_id: string;
        };
        Insert: {
          atmosphere?: string | null;
          created_at?: string;
          description?: string | null;
          id?: string;
          image_url?: string | null;
          image_url_2?: string | null;
          important_details?: string | null;
          location_type?: string | null;
          metadata?: Json;
          name: string;
          series_id: string;
        };
        Update: {
          atmosphere?: string | null;
          created_at?: string;
          description?: string | null;
          id?: string;
          image_url?: string | null;
          image_url_2?: string | null;
          important_details?: string | null;
          location_type?: string | null;
          metadata?: Json;
          name?: string;
          series_id?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'series_locations_series_id_fkey';
            columns: ['series_id'];
            isOneToOne: false;
            referencedRelation: 'series';
            referencedColumns: ['id'];
          },
        ];
      };
      sparkjar_ideas: {
        Row: {
          body: string;
          book_id: string | null;
          created_at: string;
          id: string;
          idea_type: string;
          is_pinned: boolean;
          status: string;
          tags: string[] | null;
          title: string;
          user_id: string;
        };
        Insert: {
          body: string;
          book_id?: string | null;
          created_at?: string;
          id?: string;
          idea_type?: string;
          is_pinned?: boolean;
          status?: string;
          tags?: string[] | null;
          title: string;
          user_id?: string;
        };
        Update: {
          body?: string;
          book_id?: string | null;
          created_at?: string;
          id?: string;
          idea_type?: string;
          is_pinned?: boolean;
          status?: string;
          tags?: string[] | null;
          title?: string;
          user_id?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'sparkjar_ideas_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
      timeline_events: {
        Row: {
          book_id: string;
          created_at: string;
          description: string | null;
          event_date: string | null;
          id: string;
          location_id: string | null;
          outline_item_id: string | null;
          scope: string;
          series_id: string | null;
          sort_key: number | null;
          title: string;
        };
        Insert: {
          book_id: string;
          created_at?: string;
          description?: string | null;
          event_date?: string | null;
          id?: string;
          location_id?: string | null;
          outline_item_id?: string | null;
          scope?: string;
          series_id?: string | null;
          sort_key?: number | null;
          title: string;
        };
        Update: {
          book_id?: string;
          created_at?: string;
          description?: string | null;
          event_date?: string | null;
          id?: string;
          location_id?: string | null;
          outline_item_id?: string | null;
          scope?: string;
          series_id?: string | null;
          sort_key?: number | null;
          title?: string;
        };
        Relationships: [
          {
            foreignKeyName: 'timeline_events_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'timeline_events_location_id_fkey';
            columns: ['location_id'];
            isOneToOne: false;
            referencedRelation: 'book_locations';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'timeline_events_outline_item_id_fkey';
            columns: ['outline_item_id'];
            isOneToOne: false;
            referencedRelation: 'book_outline_items';
            referencedColumns: ['id'];
          },
          {
            foreignKeyName: 'timeline_events_series_id_fkey';
            columns: ['series_id'];
            isOneToOne: false;
            referencedRelation: 'series';
            referencedColumns: ['id'];
          },
        ];
      };
      user_challenge_participants: {
        Row: {
          baseline_word_count: number;
          challenge_id: string;
          created_at: string;
          id: string;
          joined_at: string;
          status: string;
          user_id: string;
          words_written: number;
        };
        Insert: {
          baseline_word_count?: number;
          challenge_id: string;
          created_at?: string;
          id?: string;
          joined_at?: string;
          status?: string;
          user_id?: string;
          words_written?: number;
        };
        Update: {
          baseline_word_count?: number;
          challenge_id?: string;
          created_at?: string;
          id?: string;
          joined_at?: string;
          status?: string;
          user_id?: string;
          words_written?: number;
        };
        Relationships: [
          {
            foreignKeyName: 'user_challenge_participants_challenge_id_fkey';
            columns: ['challenge_id'];
            isOneToOne: false;
            referencedRelation: 'writing_challenges';
            referencedColumns: ['id'];
          },
        ];
      };
      user_onboarding: {
        Row: {
          completed_at: string | null;
          created_at: string;
          genre: string | null;
          id: string;
          onboarding_complete: boolean;
          stage: string | null;
          support_needs: string[];
          updated_at: string;
          user_id: string;
          writing_goal: string | null;
        };
        Insert: {
          completed_at?: string | null;
          created_at?: string;
          genre?: string | null;
          id?: string;
          onboarding_complete?: boolean;
          stage?: string | null;
          support_needs?: string[];
          updated_at?: string;
          user_id?: string;
          writing_goal?: string | null;
        };
        Update: {
          completed_at?: string | null;
          created_at?: string;
          genre?: string | null;
          id?: string;
          onboarding_complete?: boolean;
          stage?: string | null;
          support_needs?: string[];
          updated_at?: string;
          user_id?: string;
          writing_goal?: string | null;
        };
        Relationships: [];
      };
      user_platform_activity: {
        Row: {
          app_version: string | null;
          created_at: string;
          id: string;
          last_active_at: string;
          platform: string;
          user_id: string;
        };
        Insert: {
          app_version?: string | null;
          created_at?: string;
          id?: string;
          last_active_at: string;
          platform: string;
          user_id?: string;
        };
        Update: {
          app_version?: string | null;
          created_at?: string;
          id?: string;
          last_active_at?: string;
          platform?: string;
          user_id?: string;
        };
        Relationships: [];
      };
      user_roles: {
        Row: {
          created_at: string;
          id: string;
          role: string;
          user_id: string;
        };
        Insert: {
          created_at?: string;
          id?: string;
          role: string;
          user_id: string;
        };
        Update: {
          created_at?: string;
          id?: string;
          role?: string;
          user_id?: string;
        };
        Relationships: [];
      };
      writing_challenges: {
        Row: {
          allow_late_join: boolean;
          challenge_type: string;
          created_at: string;
          daily_word_goal: number | null;
          description: string | null;
          end_date: string;
          id: string;
          is_active: boolean;
          is_featured: boolean;
          is_nano: boolean;
          name: string;
          nano_year: number | null;
          start_date: string;
          word_goal: number;
        };
        Insert: {
          allow_late_join?: boolean;
          challenge_type?: string;
          created_at?: string;
          daily_word_goal?: number | null;
          description?: string | null;
          end_date: string;
          id?: string;
          is_active?: boolean;
          is_featured?: boolean;
          is_nano?: boolean;
          name: string;
          nano_year?: number | null;
          start_date: string;
          word_goal: number;
        };
        Update: {
          allow_late_join?: boolean;
          challenge_type?: string;
          created_at?: string;
          daily_word_goal?: number | null;
          description?: string | null;
          end_date?: string;
          id?: string;
          is_active?: boolean;
          is_featured?: boolean;
          is_nano?: boolean;
          name?: string;
          nano_year?: number | null;
          start_date?: string;
          word_goal?: number;
        };
        Relationships: [];
      };
      writing_sessions: {
        Row: {
          book_id: string;
          created_at: string;
          id: string;
          last_activity_at: string;
          started_at: string;
          user_id: string;
          words_written: number;
        };
        Insert: {
          book_id: string;
          created_at?: string;
          id?: string;
          last_activity_at: string;
          started_at: string;
          user_id: string;
          words_written?: number;
        };
        Update: {
          book_id?: string;
          created_at?: string;
          id?: string;
          last_activity_at?: string;
          started_at?: string;
          user_id?: string;
          words_written?: number;
        };
        Relationships: [
          {
            foreignKeyName: 'writing_sessions_book_id_fkey';
            columns: ['book_id'];
            isOneToOne: false;
            referencedRelation: 'books';
            referencedColumns: ['id'];
          },
        ];
      };
    };
    Views: {
      [_ in never]: never;
    };
    Functions: {
      accept_book_invitation: {
        Args: {
          p_invitation_id: string;
        };
        Returns: Json;
      };
      get_planner_counts: {
        Args: {
          _book_id: string;
        };
        Returns: Json;
      };
      get_planner_counts_batch: {
        Args: {
          _book_ids: string[];
        };
        Returns: Json;
      };
      record_platform_heartbeat: {
        Args: {
          p_platform: string;
          p_app_version: string;
        };
        Returns: undefined;
      };
    };
    Enums: {
      [_ in never]: never;
    };
    CompositeTypes: {
      [_ in never]: never;
    };
  };
};

type PublicTables = Database['public']['Tables'];
export type Tables<T extends keyof PublicTables> = PublicTables[T]['Row'];
export type TablesInsert<T extends keyof PublicTables> = PublicTables[T]['Insert'];
export type TablesUpdate<T extends keyof PublicTables> = PublicTables[T]['Update'];
