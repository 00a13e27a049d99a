// A character's picture, or its initial in a circle when it has none.

export function CharacterAvatar({
  name,
  imageUrl,
  size = 'size-10',
}: {
  name: string;
  imageUrl: string | null;
  size?: string;
}) {
  if (imageUrl !== null && imageUrl !== '') {
    return <img src={imageUrl} alt="" className={`${size} shrink-0 rounded-full object-cover`} />;
  }
  return (
    <span
      aria-hidden
      className={`${size} inline-flex shrink-0 items-center justify-center rounded-full bg-muted font-semibold`}
    >
      {name.trim().charAt(0).toUpperCase() || '?'}
    </span>
  );
}
