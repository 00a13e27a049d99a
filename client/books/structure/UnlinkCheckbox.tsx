export function UnlinkCheckbox({
  noun,
  checked,
  onChange,
}: {
  noun: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}) {
  return (
    <label className="flex items-start gap-2 text-sm">
      <input
        type="checkbox"
        className="mt-1"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span>
        <span className="font-medium">Also unlink from Plotweave</span>
        <span className="block text-muted-foreground">
          If checked, this {noun} will be unlinked from Plotweave. Plotweave planning data will be
          preserved.
        </span>
      </span>
    </label>
  );
}
