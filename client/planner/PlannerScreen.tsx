// The planner at /app/planner: the home without a book, a book's planner with `bookId`. The
// search dialog belongs to both; Cmd/Ctrl+K anywhere on them, in the dialog too, toggles it.
// Inside the native mobile shell the planner is not offered at all.

import { useEffect, useState } from 'react';
import { useSearchParams } from 'react-router-dom';
import { LumericAiPanel } from '../ai';
import { currentPlatform } from '../core';
import { BookPlanner } from './frame/BookPlanner';
import { DesktopOnly } from './frame/DesktopOnly';
import { PlannerHome } from './home/PlannerHome';
import { SearchDialog } from './search/SearchDialog';

export default function PlannerScreen() {
  return currentPlatform().kind === 'mobile' ? <DesktopOnly /> : <Planner />;
}

function Planner() {
  const [params] = useSearchParams();
  const bookId = params.get('bookId');
  const [searching, setSearching] = useState(false);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if ((event.metaKey || event.ctrlKey) && event.key.toLowerCase() === 'k') {
        event.preventDefault();
        setSearching((open) => !open);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  return (
    <>
      {bookId === null || bookId === '' ? (
        <PlannerHome onSearch={() => setSearching(true)} />
      ) : (
        <BookPlanner key={bookId} bookId={bookId} onSearch={() => setSearching(true)} />
      )}
      {searching && <SearchDialog open onOpenChange={setSearching} bookId={bookId || null} />}
      <LumericAiPanel location="PLANNER" bookId={bookId || null} />
    </>
  );
}
