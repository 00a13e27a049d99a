// The shared image field: preview with "Replace" and "Remove", or a drop area; a chosen file is
// cropped, shrunk and stored, and the new address handed to the owning form. The field never
// deletes a stored picture: the form does that (deleteImage) once its record no longer uses it.

import { useRef, useState, type DragEvent } from 'react';
import { Button } from '../ui/Button';
import { CropDialog } from './CropDialog';
import type { CropRectangle } from './imageProcessing';
import { maxImageBytes } from './imageUpload';
import { useImageUpload } from './useImageUpload';

export interface ImageFieldProps {
  value: string | null;
  onChange: (address: string | null) => void;
  entityType?: string;
  entityId?: string;
  label?: string;
  description?: string;
  maxWidth?: number;
  maxHeight?: number;
  aspectRatio?: number;
  disabled?: boolean;
  bucketName?: string;
}

export function ImageField({
  value,
  onChange,
  entityType,
  entityId,
  label = 'Image',
  description,
  maxWidth,
  maxHeight,
  aspectRatio,
  disabled = false,
  bucketName,
}: ImageFieldProps) {
  const upload = useImageUpload();
  const chooser = useRef<HTMLInputElement>(null);
  const [chosen, setChosen] = useState<File | null>(null);
  const [refusal, setRefusal] = useState<string | null>(null);
  const inactive = disabled || upload.isUploading;

  const choose = (file: File | undefined) => {
    if (file === undefined) return;
    setRefusal(null);
    if (!file.type.startsWith('image/')) {
      setRefusal('File must be an image');
      return;
    }
    if (file.size > maxImageBytes) {
      setRefusal('Image size must be less than 5MB');
      return;
    }
    setChosen(file);
  };

  const save = async (crop: CropRectangle) => {
    if (chosen === null) return;
    try {
      const stored = await upload.uploadImageWithCrop(chosen, crop, {
        entityType,
        entityId,
        maxWidth,
        maxHeight,
        bucketName,
        quality: 0.8,
        maxSizeMB: 1,
      });
      onChange(stored.url);
      setChosen(null);
    } catch (error) {
      console.error('Error uploading image:', error);
    }
  };

  const drop = (event: DragEvent) => {
    event.preventDefault();
    if (!inactive) choose(event.dataTransfer.files[0]);
  };
  const errorText = refusal ?? upload.error;

  return (
    <div className="space-y-2">
      <div className="text-sm font-medium">{label}</div>
      {description !== undefined && <p className="text-sm text-muted-foreground">{description}</p>}
      <input
        ref={chooser}
        type="file"
        accept="image/*"
        className="hidden"
        aria-label={label}
        disabled={inactive}
        onChange={(event) => {
          choose(event.target.files?.[0]);
          event.target.value = '';
        }}
      />
      {value !== null ? (
        <div className="flex items-center gap-4">
          <img
            src={value}
            alt={label}
            className="h-24 w-24 rounded-md border border-border object-cover"
          />
          <div className="flex gap-2">
            <Button
              variant="outline"
              size="sm"
              disabled={inactive}
              onClick={() => chooser.current?.click()}
            >
              Replace
            </Button>
            <Button variant="outline" size="sm" disabled={inactive} onClick={() => onChange(null)}>
              Remove
            </Button>
          </div>
        </div>
      ) : (
        <button
          type="button"
          disabled={inactive}
          onClick={() => chooser.current?.click()}
          onDragOver={(event) => event.preventDefault()}
          onDrop={drop}
          className="flex w-full flex-col items-center gap-1 rounded-lg border-2 border-dashed border-border p-6 text-sm text-muted-foreground hover:bg-muted disabled:opacity-50"
        >
          {upload.isUploading ? (
            <span>Uploading... {upload.progress}%</span>
          ) : (
            <>
              <span>Click to upload or drag and drop</span>
              <span className="text-xs">PNG, JPG, GIF up to 5MB</span>
            </>
          )}
        </button>
      )}
      {errorText !== null && <p className="text-sm text-destructive">{errorText}</p>}
      <CropDialog
        file={chosen}
        aspectRatio={aspectRatio}
        uploading={upload.isUploading}
        onCancel={() => setChosen(null)}
        onSave={(crop) => void save(crop)}
      />
    </div>
  );
}
