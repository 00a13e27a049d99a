import * as Tooltip from '@radix-ui/react-tooltip';
import { fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ImageField } from './ImageField';

function makeFile(options: { type: string; size?: number; name?: string }): File {
  return new File([new Uint8Array(options.size ?? 100)], options.name ?? 'photo.png', {
    type: options.type,
  });
}

function renderField(value: string | null = null) {
  const changes: (string | null)[] = [];
  render(
    <Tooltip.Provider>
      <ImageField value={value} onChange={(address) => changes.push(address)} label="Cover" />
    </Tooltip.Provider>,
  );
  const choose = (file: File) =>
    fireEvent.change(screen.getByLabelText('Cover'), { target: { files: [file] } });
  return { changes, choose };
}

describe('ImageField', () => {
  // jsdom has neither; the crop area needs both.
  beforeEach(() => {
    vi.stubGlobal(
      'ResizeObserver',
      class {
        observe() {}
        unobserve() {}
        disconnect() {}
      },
    );
    URL.createObjectURL = () => 'blob:http://localhost/chosen';
    URL.revokeObjectURL = () => undefined;
  });

  it('offers a drop area without a picture', () => {
    renderField();
    expect(screen.getByText('Click to upload or drag and drop')).toBeInTheDocument();
    expect(screen.getByText('PNG, JPG, GIF up to 5MB')).toBeInTheDocument();
  });

  it.each([
    {
      name: 'a file that is not an image',
      file: makeFile({ type: 'application/pdf', name: 'a.pdf' }),
      message: 'File must be an image',
    },
    {
      name: 'an image over 5 MB',
      file: makeFile({ type: 'image/jpeg', size: 6 * 1024 * 1024 }),
      message: 'Image size must be less than 5MB',
    },
  ])('refuses $name without opening the crop dialog', ({ file, message }) => {
    const { choose } = renderField();
    choose(file);
    expect(screen.getByText(message)).toBeInTheDocument();
    expect(screen.queryByRole('dialog', { name: 'Crop Image' })).not.toBeInTheDocument();
  });

  it('opens the crop dialog for an image and forgets the file on "Cancel"', () => {
    const { choose, changes } = renderField();
    choose(makeFile({ type: 'image/png' }));
    expect(screen.getByRole('dialog', { name: 'Crop Image' })).toBeInTheDocument();
    expect(
      screen.getByText('Adjust the crop area and zoom, then click "Save" to upload.'),
    ).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog', { name: 'Crop Image' })).not.toBeInTheDocument();
    expect(changes).toEqual([]);
  });

  it('hands null to the form on "Remove" and leaves the stored object to it', () => {
    const { changes } = renderField(
      'http://127.0.0.1:8080/storage/v1/object/public/planner-images/u1/work/b1/1.jpg',
    );
    fireEvent.click(screen.getByRole('button', { name: 'Remove' }));
    expect(changes).toEqual([null]);
  });
});
