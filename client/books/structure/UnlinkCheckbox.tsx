import { Checkbox } from '../../core';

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
    <Checkbox
      checked={checked}
      onChange={onChange}
      label={<span className="font-medium">Also unlink from Plotweave</span>}
      description={`If checked, this ${noun} will be unlinked from Plotweave. Plotweave planning data will be preserved.`}
    />
  );
}
