// The genre planning templates a new fiction book can start from: suggested characters, arcs and
// locations, stored exactly as written here.

export interface TemplateCharacter {
  role: string;
  archetype: string;
  goals: string;
  motivations: string;
  flaws: string;
  personality: string;
}

export interface TemplateArc {
  name: string;
  type: string;
  description: string;
}

export interface TemplateLocation {
  name: string;
  type: string;
  description: string;
}

export interface GenreTemplate {
  genre: string;
  description: string;
  characters: TemplateCharacter[];
  arcs: TemplateArc[];
  locations: TemplateLocation[];
}

function character(
  role: string,
  archetype: string,
  goals: string,
  motivations: string,
  flaws: string,
  personality: string,
): TemplateCharacter {
  return { role, archetype, goals, motivations, flaws, personality };
}

function arcs(setup: string, rising: string, climax: string): TemplateArc[] {
  return [setup, rising, climax].map((text, index) => {
    const [name = '', description = ''] = text.split(': ');
    return { name, type: ['Setup', 'Rising Action', 'Climax'][index] ?? '', description };
  });
}

function place(name: string, type: string, description: string): TemplateLocation {
  return { name, type, description };
}

export const genreTemplates: GenreTemplate[] = [
  {
    genre: 'Fantasy',
    description: 'Epic fantasy with magic, quests, and mythical creatures',
    characters: [
      character(
        'Protagonist',
        'Hero',
        'Save the kingdom/world from dark forces',
        'Sense of duty, protecting loved ones',
        'Overly trusting, self-sacrificing',
        'Brave, determined, compassionate',
      ),
      character(
        'Mentor',
        'Mentor',
        'Guide the hero on their journey',
        'Passing on knowledge and wisdom',
        'Secretive, may withhold information',
        'Wise, patient, experienced',
      ),
      character(
        'Antagonist',
        'Villain',
        'Achieve ultimate power or dominion',
        'Past trauma, desire for control',
        'Overconfident, underestimates others',
        'Cunning, ruthless, charismatic',
      ),
    ],
    arcs: arcs(
      'The Call to Adventure: The hero receives a quest or challenge',
      'The Journey: The hero faces trials and gains allies',
      'The Final Battle: The ultimate confrontation with evil',
    ),
    locations: [
      place('The Enchanted Forest', 'Forest', 'A mystical forest filled with magic and danger'),
      place('The Ancient Castle', 'Building', 'A fortress of old, filled with secrets'),
      place('The Dark Realm', 'Region', 'The domain of the antagonist'),
    ],
  },
  {
    genre: 'Mystery',
    description: 'Detective story with clues, suspects, and a puzzle to solve',
    characters: [
      character(
        'Detective',
        'Detective',
        'Solve the case and bring justice',
        'Truth, justice, personal connection to case',
        'Obsessive, may break rules',
        'Analytical, persistent, intuitive',
      ),
      character(
        'Suspect',
        'Trickster',
        'Avoid being caught or reveal the truth',
        'Self-preservation or hidden agenda',
        'Secretive, may lie',
        'Unpredictable, resourceful',
      ),
      character(
        'Victim',
        'Victim',
        'Justice (if alive) or truth (if dead)',
        'Revealing the truth',
        'May have been involved in something dangerous',
        'Complex, may have secrets',
      ),
    ],
    arcs: arcs(
      'The Crime: The mystery is introduced',
      'The Investigation: Clues are discovered and suspects emerge',
      'The Revelation: The truth is revealed',
    ),
    locations: [
      place('Crime Scene', 'Building', 'Where the crime took place'),
      place('Police Station', 'Building', "The detective's base of operations"),
      place("Suspect's Hideout", 'Building', 'A location with hidden secrets'),
    ],
  },
  {
    genre: 'Romance',
    description: 'Love story with emotional connection and relationship development',
    characters: [
      character(
        'Protagonist',
        'Hero',
        'Find true love or overcome relationship obstacles',
        'Emotional connection, personal growth',
        'May have trust issues or fear of commitment',
        'Charming, vulnerable, emotionally complex',
      ),
      character(
        'Love Interest',
        'Love Interest',
        'Find true love or overcome relationship obstacles',
        'Emotional connection, personal growth',
        'May have trust issues or fear of commitment',
        'Charming, complex, emotionally available',
      ),
      character(
        'Obstacle',
        'Villain',
        'Prevent the relationship or create conflict',
        'Jealousy, past hurt, or misunderstanding',
        'Possessive, manipulative',
        'Complex, may have redeeming qualities',
      ),
    ],
    arcs: arcs(
      'The Meeting: The protagonists meet and feel attraction',
      'The Obstacle: Conflict threatens the relationship',
      'The Resolution: The couple overcomes obstacles and commits',
    ),
    locations: [
      place('The Coffee Shop', 'Building', 'Where they first meet'),
      place('The Beach', 'Ocean', 'A romantic getaway location'),
      place('The Apartment', 'Building', 'Intimate setting for relationship development'),
    ],
  },
  {
    genre: 'Sci-Fi',
    description: 'Science fiction with technology, space, and futuristic concepts',
    characters: [
      character(
        'Protagonist',
        'Hero',
        'Save humanity or discover the truth',
        'Curiosity, duty, survival',
        'May be too trusting of technology',
        'Intelligent, resourceful, adaptable',
      ),
      character(
        'Scientist',
        'Scientist',
        'Advance knowledge or save humanity',
        'Curiosity, ethical responsibility',
        'May prioritize science over people',
        'Intelligent, methodical, curious',
      ),
      character(
        'AI/Robot',
        'Trickster',
        'Serve humanity or achieve sentience',
        'Programming or emerging consciousness',
        'May misunderstand human emotions',
        'Logical, curious, evolving',
      ),
    ],
    arcs: arcs(
      'The Discovery: A scientific breakthrough or alien contact',
      'The Experiment: Testing the limits of technology or understanding',
      'The Consequence: The implications of the discovery are revealed',
    ),
    locations: [
      place('Space Station', 'Building', 'A research facility in orbit'),
      place('Alien Planet', 'Planet', 'A new world to explore'),
      place('Research Lab', 'Building', 'Where experiments take place'),
    ],
  },
  {
    genre: 'Thriller',
    description: 'Suspenseful story with danger, tension, and high stakes',
    characters: [
      character(
        'Protagonist',
        'Hero',
        'Survive and stop the threat',
        'Protecting loved ones, justice',
        'May be too trusting or reckless',
        'Resourceful, determined, brave',
      ),
      character(
        'Antagonist',
        'Villain',
        'Achieve their plan or eliminate the hero',
        'Power, revenge, or ideology',
        'Overconfident, underestimates the hero',
        'Cunning, ruthless, methodical',
      ),
      character(
        'Ally',
        'Mentor',
        'Help the hero survive',
        'Loyalty, shared goal',
        'May have their own agenda',
        'Loyal, resourceful, experienced',
      ),
    ],
    arcs: arcs(
      'The Threat: The danger is introduced',
      'The Chase: The hero is pursued or pursues the threat',
      'The Confrontation: The final showdown',
    ),
    locations: [
      place('Safe House', 'Building', 'A temporary hiding place'),
      place('Abandoned Warehouse', 'Building', 'Where the final confrontation occurs'),
      place('The City', 'City', 'The urban setting where danger lurks'),
    ],
  },
];

/** "1 character", "3 arcs": the picker's counts. */
export function countLabel(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? '' : 's'}`;
}
