// The "Crop Image" dialog: a crop area of the field's aspect ratio (a circle without one) and a
// zoom slider; "Save & Upload" hands the chosen rectangle back.

import * as Dialog from '@radix-ui/react-dialog';
import * as Slider from '@radix-ui/react-slider';
import { useEffect, useState } from 'react';
import Cropper, { type Area } from 'react-easy-crop';
import { Button } from '../ui/Button';
import type { CropRectangle } from './imageProcessing';

export interface CropDialogProps {
  file: File | null;
  aspectRatio?: number;
  uploading: boolean;
  onCancel: () => void;
  onSave: (crop: CropRectangle) => void;
}

export function CropDialog({ file, aspectRatio, uploading, onCancel, onSave }: CropDialogProps) {
  const [source, setSource] = useState<string | null>(null);
  const [position, setPosition] = useState({ x: 0, y: 0 });
  const [zoom, setZoom] = useState(1);
  const [area, setArea] = useState<Area | null>(null);

  useEffect(() => {
    if (file === null) return undefined;
    const address = URL.createObjectURL(file);
    setSource(address);
    setPosition({ x: 0, y: 0 });
    setZoom(1);
    setArea(null);
    return () => URL.revokeObjectURL(address);
  }, [file]);

  return (
    <Dialog.Root open={file !== null} onOpenChange={(open) => !open && !uploading && onCancel()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/50" />
        <Dialog.Content className="fixed top-1/2 left-1/2 z-50 w-[95vw] max-w-lg -translate-x-1/2 -translate-y-1/2 space-y-4 rounded-xl border border-border bg-card p-6 text-card-foreground">
          <Dialog.Title className="text-lg font-semibold">Crop Image</Dialog.Title>
          <Dialog.Description className="text-sm text-muted-foreground">
            Adjust the crop area and zoom, then click "Save" to upload.
          </Dialog.Description>
          <div className="relative h-72 w-full overflow-hidden rounded-md bg-muted">
            {source !== null && (
              <Cropper
                image={source}
                crop={position}
                zoom={zoom}
                aspect={aspectRatio ?? 1}
                cropShape={aspectRatio === undefined ? 'round' : 'rect'}
                showGrid={false}
                onCropChange={setPosition}
                onZoomChange={setZoom}
                onCropComplete={(_, pixels) => setArea(pixels)}
              />
            )}
          </div>
          <label className="block space-y-2 text-sm font-medium">
            <span>Zoom</span>
            <Slider.Root
              className="relative flex h-5 w-full touch-none items-center select-none"
              min={1}
              max={3}
              step={0.1}
              value={[zoom]}
              onValueChange={([value]) => setZoom(value ?? 1)}
              aria-label="Zoom"
            >
              <Slider.Track className="relative h-1.5 grow rounded-full bg-muted">
                <Slider.Range className="absolute h-full rounded-full bg-primary" />
              </Slider.Track>
              <Slider.Thumb className="block h-4 w-4 rounded-full border border-primary bg-background" />
            </Slider.Root>
          </label>
          <div className="flex justify-end gap-2">
            <Button variant="outline" onClick={onCancel} disabled={uploading}>
              Cancel
            </Button>
            <Button
              onClick={() => area !== null && onSave(area)}
              disabled={area === null || uploading}
            >
              {uploading ? 'Uploading...' : 'Save & Upload'}
            </Button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
