// A record's form from its field descriptions: each field's control, the checks before the save,
// and the save behaviour of the feature dialogs (one write at a time, "Saving..." meanwhile,
// closed when the save reports success, a refused value toasted as "Error" and nothing written).

import { Fragment, useState, type KeyboardEvent, type ReactNode } from 'react';
import { useQuery } from '@tanstack/react-query';
import { ImageField } from '../images/ImageField';
import { toast } from '../notify/toast';
import { Button } from './Button';
import { DialogForm } from './DialogForm';
import { FieldFrame } from './FieldFrame';
import { LoadFailure } from './LoadFailure';
import {
  checkValues,
  hasBlankRequired,
  shownValue,
  type FieldSpec,
  type FieldValue,
  type FormValues,
} from './recordFields';
import { SelectField } from './SelectField';
import { TextField } from './TextField';
import { useDialogWrite } from './useDialogWrite';

export interface RecordFormProps {
  /** The fields, or the fields for the values the form holds (options that follow a choice). */
  fields: readonly FieldSpec[] | ((held: FormValues) => readonly FieldSpec[]);
  /** The record's stored values; a new record's defaults. */
  initial: FormValues;
  /** Resolves true when saved; the form then calls `onClose`. */
  onSave: (values: FormValues) => Promise<boolean>;
  onClose: () => void;
  saveLabel?: string;
  /** Resolves true when deleted; without it there is no Delete button. */
  onDelete?: () => Promise<boolean>;
  /** Without it there is no Cancel button. */
  onCancel?: () => void;
  /**
   * Save stays disabled while a required field is blank, instead of refusing such a save with
   * its message.
   */
  holdSaveWhileBlank?: boolean;
  /** Controls after the fields that are not the record's, such as a choice the delete reads. */
  children?: ReactNode;
  /**
   * Controls under a field, by its name, that read the form's values and change that field,
   * such as the field's suggestions.
   */
  fieldAddOns?: Partial<Record<string, (form: FieldAddOnProps) => ReactNode>>;
}

export interface FieldAddOnProps {
  /** Every field's value as the form holds it now. */
  values: FormValues;
  value: FieldValue;
  onChange: (value: FieldValue) => void;
  disabled: boolean;
}

export function RecordForm({
  fields: fieldsFor,
  initial,
  onSave,
  onClose,
  saveLabel = 'Save',
  onDelete,
  onCancel,
  holdSaveWhileBlank = false,
  children,
  fieldAddOns = {},
}: RecordFormProps) {
  const [held, setHeld] = useState<FormValues>(initial);
  const { busy, finish } = useDialogWrite(onClose);
  const fields = typeof fieldsFor === 'function' ? fieldsFor(held) : fieldsFor;
  const set = (field: FieldSpec) => (value: FieldValue) =>
    setHeld((current) => {
      const next = { ...current, [field.name]: value };
      if (current[field.name] !== value) for (const name of field.clears ?? []) next[name] = null;
      return next;
    });

  const save = () => {
    const checked = checkValues(fields, held);
    if (checked.kind === 'refused') {
      toast({ title: 'Error', description: checked.message, variant: 'destructive' });
      return;
    }
    void finish(() => onSave(checked.values));
  };

  return (
    <DialogForm
      onSubmit={save}
      busy={busy}
      saveLabel={saveLabel}
      saveDisabled={holdSaveWhileBlank && hasBlankRequired(fields, held)}
      onCancel={onCancel}
      onDelete={onDelete === undefined ? undefined : () => void finish(onDelete)}
    >
      {fields.map((field, index) => {
        const value = held[field.name] ?? null;
        const addOn = fieldAddOns[field.name];
        return (
          <Fragment key={field.name}>
            {field.group !== undefined && field.group !== fields[index - 1]?.group && (
              <h3 className="pt-2 text-sm font-semibold">{field.group}</h3>
            )}
            <RecordField field={field} value={value} onChange={set(field)} disabled={busy} />
            {addOn?.({ values: held, value, onChange: set(field), disabled: busy })}
          </Fragment>
        );
      })}
      {children}
    </DialogForm>
  );
}

function Hint({ text }: { text: string | undefined }) {
  return text === undefined ? null : <p className="text-xs text-muted-foreground">{text}</p>;
}

const boxClasses = 'w-full rounded-md border border-border bg-background px-3 disabled:opacity-50';

function RecordField({
  field,
  value,
  onChange,
  disabled,
}: {
  field: FieldSpec;
  value: FieldValue;
  onChange: (value: FieldValue) => void;
  disabled: boolean;
}) {
  switch (field.kind) {
    case 'text':
    case 'number':
    case 'date':
      return (
        <TextField
          label={field.label}
          type={field.kind === 'text' ? 'text' : field.kind}
          min={field.kind === 'number' ? field.min : undefined}
          placeholder={field.placeholder}
          value={shownValue(value)}
          disabled={disabled}
          below={<Hint text={field.hint} />}
          onChange={(event) => onChange(event.target.value)}
        />
      );
    case 'longText':
      return (
        <FieldFrame label={field.label} below={<Hint text={field.hint} />}>
          {(id) => (
            <textarea
              id={id}
              rows={field.rows ?? 4}
              className={`${boxClasses} py-2`}
              placeholder={field.placeholder}
              value={shownValue(value)}
              disabled={disabled}
              onChange={(event) => onChange(event.target.value)}
            />
          )}
        </FieldFrame>
      );
    case 'select':
      return (
        <SelectField
          label={field.label}
          value={shownValue(value)}
          onChange={onChange}
          emptyOption={field.emptyOption}
          options={field.options}
          hint={field.hint}
        />
      );
    case 'relation':
      return <RelationField field={field} value={shownValue(value)} onChange={onChange} />;
    case 'tags':
      return (
        <TagsField
          label={field.label}
          placeholder={field.placeholder}
          hint={field.hint}
          tags={Array.isArray(value) ? value : []}
          onChange={onChange}
          disabled={disabled}
        />
      );
    case 'image':
      return (
        <ImageField
          label={field.label}
          description={field.hint}
          value={typeof value === 'string' && value !== '' ? value : null}
          onChange={onChange}
          entityType={field.entityType}
          entityId={field.entityId}
          aspectRatio={field.aspectRatio}
          bucketName={field.bucketName}
          disabled={disabled}
        />
      );
  }
}

/** A choice among another record type's rows; their list loads with the form. */
function RelationField({
  field,
  value,
  onChange,
}: {
  field: Extract<FieldSpec, { kind: 'relation' }>;
  value: string;
  onChange: (value: string) => void;
}) {
  const rows = useQuery({ queryKey: field.choices.key, queryFn: field.choices.load });
  if (rows.isError) {
    return (
      <LoadFailure
        compact
        what={`The choices for ${field.label} could not be loaded.`}
        error={rows.error}
        onRetry={() => void rows.refetch()}
        retrying={rows.isFetching}
      />
    );
  }
  return (
    <SelectField
      label={field.label}
      value={value}
      onChange={onChange}
      emptyOption={rows.isPending ? 'Loading...' : field.emptyOption}
      options={rows.data ?? []}
      hint={field.hint}
    />
  );
}

/** Tags typed one by one: Enter or a comma adds the typed one, each tag has its own remove. */
function TagsField(props: {
  label: string;
  placeholder: string | undefined;
  hint: string | undefined;
  tags: string[];
  onChange: (tags: string[]) => void;
  disabled: boolean;
}) {
  const [typed, setTyped] = useState('');
  const add = () => {
    const tag = typed.trim();
    if (tag !== '' && !props.tags.includes(tag)) props.onChange([...props.tags, tag]);
    setTyped('');
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter' && event.key !== ',') return;
    event.preventDefault();
    add();
  };
  return (
    <FieldFrame label={props.label} below={<Hint text={props.hint} />}>
      {(id) => (
        <div className="space-y-2">
          {props.tags.length > 0 && (
            <ul className="flex flex-wrap gap-1">
              {props.tags.map((tag) => (
                <li
                  key={tag}
                  className="flex items-center gap-1 rounded-full bg-muted px-2 text-sm"
                >
                  {tag}
                  <Button
                    variant="ghost"
                    size="sm"
                    aria-label={`Remove ${tag}`}
                    disabled={props.disabled}
                    onClick={() => props.onChange(props.tags.filter((other) => other !== tag))}
                  >
                    ×
                  </Button>
                </li>
              ))}
            </ul>
          )}
          <input
            id={id}
            className={`${boxClasses} h-10`}
            placeholder={props.placeholder}
            value={typed}
            disabled={props.disabled}
            onChange={(event) => setTyped(event.target.value)}
            onKeyDown={onKeyDown}
            onBlur={add}
          />
        </div>
      )}
    </FieldFrame>
  );
}
