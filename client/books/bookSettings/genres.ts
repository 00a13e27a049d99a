// The genre list offered for each book type, in display order.

import type { BookType } from '../service/bookRows';

export const genresByType: Record<BookType, string[]> = {
  fiction: [
    'Fantasy',
    'Sci-Fi',
    'Romance',
    'Mystery',
    'Thriller',
    'Literary Fiction',
    'Historical Fiction',
    'Horror',
    'Young Adult',
    "Children's",
    'Poetry',
    'Drama',
    'Other',
  ],
  'non-fiction': [
    'Biography',
    'Autobiography',
    'History',
    'Self-Help',
    'Business',
    'Science',
    'Memoir',
    'How-To',
    'Reference',
    'Travel',
    'Cookbook',
    'Health',
    'Education',
    'Philosophy',
    'Religion',
    'True Crime',
    'Other',
  ],
};
