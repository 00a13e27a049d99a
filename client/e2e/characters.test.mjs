// Journeys through the characters of a book's planner: an author creates a cast with pictures,
// relates two of them and finds the relationship on the map and in the heatmap, groups them,
// exports their sheets, and deletes a character, whose relationships, memberships and picture go
// with it; and a series character taken off a book stays reachable and is never listed twice,
// while the overview shows the scenes it appears in.
// Each is checked against what the backend stored.
import assert from 'node:assert/strict';
import { Buffer } from 'node:buffer';
import { execFileSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { signIn } from './accountSteps.mjs';
import { must, useLumeric, waitUntil } from './harness.mjs';

const app = useLumeric();
let downloads;

before(async () => {
  downloads = await mkdtemp(join(tmpdir(), 'lumeric-characters-'));
});
after(() => rm(downloads, { recursive: true, force: true }));

// A 2×2 PNG: small enough to send as it is, a real image for the crop and the upload.
const portrait = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP4z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==',
  'base64',
);

async function openCharacters(page, bookId) {
  await page.goto(`/app/planner?bookId=${bookId}&section=characters`);
  await page.getByRole('heading', { name: 'Characters', exact: true }).waitFor();
  await page.getByText('Loading...').waitFor({ state: 'detached' });
}

async function createCharacter(page, { name, role }) {
  await page.getByRole('button', { name: 'New Character' }).click();
  const dialog = page.getByRole('dialog', { name: 'Create Character' });
  await dialog.getByLabel('Name').fill(name);
  await dialog.getByLabel('Role').selectOption(role);
  await dialog.getByLabel('Character Image').setInputFiles({
    name: `${name}.png`,
    mimeType: 'image/png',
    buffer: portrait,
  });
  await page.getByRole('button', { name: 'Save & Upload' }).click();
  await dialog.getByRole('img', { name: 'Character Image' }).waitFor();
  await dialog.getByRole('button', { name: 'Create' }).click();
  await dialog.waitFor({ state: 'detached' });
  await page.getByRole('listitem', { name }).waitFor();
}

const cards = (page) => page.getByRole('list', { name: 'Characters', exact: true });

describe('characters', () => {
  it('builds a cast, relates, groups and exports it, and deletes a character with what belongs to it', async () => {
    const { account, client, book } = await app.authorWithBook();
    const page = await app.newPage();
    await signIn(page, account);
    await openCharacters(page, book.id);
    await page.getByText('No characters yet').waitFor();

    for (const [name, role] of [
      ['Ada Quill', 'Protagonist'],
      ['Brom Vale', 'Mentor'],
      ['Cass Reed', 'Foil'],
    ]) {
      await createCharacter(page, { name, role });
    }
    const stored = must(
      await client.from('book_characters').select('id,name,image_url').eq('book_id', book.id),
    );
    assert.equal(stored.length, 3);
    for (const row of stored) assert.match(row.image_url ?? '', /planner-images/);
    const idOf = (name) => stored.find((row) => row.name === name).id;

    // The heatmap's empty cell starts a relationship for its pair.
    await page.getByRole('tab', { name: 'Heatmap' }).click();
    await page
      .getByRole('button', {
        name: 'No relationship between Brom Vale and Ada Quill - Click to create',
      })
      .click();
    const sheet = page.getByRole('dialog', { name: 'Brom Vale' });
    assert.equal(await sheet.getByLabel('Other Character').inputValue(), idOf('Ada Quill'));
    await sheet.getByLabel('Type').selectOption('mentor');
    await sheet.getByRole('button', { name: 'Create' }).click();
    await sheet.getByRole('list', { name: 'Relationships' }).getByText('Ada Quill').waitFor();
    await page.keyboard.press('Escape');
    const [relation] = must(await client.from('character_relationships').select('*'));
    const pair = [idOf('Ada Quill'), idOf('Brom Vale')].sort();
    assert.deepEqual([relation.character_a, relation.character_b], pair);
    assert.equal(relation.type, 'mentor');
    for (const label of ['Ada Quill and Brom Vale: Mentor', 'Brom Vale and Ada Quill: Mentor']) {
      await page.getByRole('button', { name: label }).waitFor();
    }

    await page.getByRole('tab', { name: 'Relationships Map' }).click();
    const map = page.getByRole('figure', { name: 'Relationships map' });
    await map.locator('.react-flow__node').nth(2).waitFor();
    assert.equal(await map.locator('.react-flow__node').count(), 3);
    assert.equal(await map.locator('.react-flow__node img').count(), 3);
    await map.locator('.react-flow__edge').first().waitFor();
    assert.equal(await map.locator('.react-flow__edge').count(), 1);
    assert.equal(await map.locator('.react-flow__edge-text').textContent(), 'Mentor');

    // A group with the two related characters.
    await page.getByRole('button', { name: 'Manage Groups' }).click();
    const groups = page.getByRole('dialog', { name: 'Manage Groups' });
    await groups.getByRole('button', { name: 'New Group' }).click();
    await groups.getByLabel('Name').fill('The Lantern Guild');
    await groups.getByLabel('Type').selectOption('guild');
    await groups.getByRole('button', { name: 'Create' }).click();
    await groups.getByRole('button', { name: /^The Lantern Guild/ }).click();
    for (const name of ['Ada Quill', 'Brom Vale']) {
      await groups.getByRole('button', { name: 'Add Member' }).click();
      await groups.getByLabel('Character').selectOption({ label: name });
      await groups.getByRole('button', { name: 'Add', exact: true }).click();
      await groups
        .getByRole('list', { name: 'The Lantern Guild Members' })
        .getByText(name)
        .waitFor();
    }
    await page.keyboard.press('Escape');
    const [group] = must(await client.from('character_groups').select('id').eq('book_id', book.id));
    const members = must(
      await client.from('character_group_members').select('character_id').eq('group_id', group.id),
    );
    assert.deepEqual(members.map((member) => member.character_id).sort(), pair);

    // Character sheets as PDF and DOCX, each holding the names.
    await page.getByRole('tab', { name: 'Profiles' }).click();
    const exportAs = async (formatLabel, extension) => {
      await page.getByRole('button', { name: 'Export', exact: true }).click();
      const dialog = page.getByRole('dialog', { name: 'Export Character Sheets' });
      await dialog.getByRole('radio', { name: formatLabel }).check();
      const download = page.waitForEvent('download');
      await dialog.getByRole('button', { name: 'Export 3 Characters' }).click();
      const saved = await download;
      const path = join(downloads, `${randomUUID()}.${extension}`);
      await saved.saveAs(path);
      await dialog.waitFor({ state: 'detached' });
      return path;
    };
    const pdfText = execFileSync('pdftotext', [
      await exportAs('PDF (Portable Document Format)', 'pdf'),
      '-',
    ]).toString();
    const docxText = execFileSync('unzip', [
      '-p',
      await exportAs('DOCX (Microsoft Word)', 'docx'),
      'word/document.xml',
    ]).toString();
    for (const name of ['Ada Quill', 'Brom Vale', 'Cass Reed']) {
      assert.match(pdfText, new RegExp(name));
      assert.match(docxText, new RegExp(name));
    }

    // Deleting Ada takes her relationship, her membership and her picture with her.
    const adaImage = stored.find((row) => row.name === 'Ada Quill').image_url;
    assert.equal((await globalThis.fetch(adaImage)).status, 200);
    await cards(page).getByRole('button', { name: 'Delete Ada Quill' }).click();
    await page
      .getByRole('alertdialog', { name: 'Delete Character' })
      .getByRole('button', { name: 'Delete' })
      .click();
    await cards(page).getByRole('listitem', { name: 'Ada Quill' }).waitFor({ state: 'detached' });
    assert.deepEqual(
      must(await client.from('book_characters').select('name').eq('id', idOf('Ada Quill'))),
      [],
    );
    assert.deepEqual(must(await client.from('character_relationships').select('id')), []);
    assert.deepEqual(
      must(await client.from('character_group_members').select('character_id')).map(
        (member) => member.character_id,
      ),
      [idOf('Brom Vale')],
    );
    await waitUntil(
      async () => ((await globalThis.fetch(adaImage)).status === 404 ? true : undefined),
      "the deleted character's picture to leave storage",
    );
  });

  it('keeps a series character taken off the book reachable, once, and shows a book character of the same name', async () => {
    const account = await app.createAccount({ onboarded: true });
    const client = app.clientAs(account);
    const series = must(
      await client.from('series').insert({ name: 'The Orchard Cycle' }).select().single(),
    );
    const book = must(
      await client
        .from('books')
        .insert({ title: 'Book Two', book_type: 'fiction', series_id: series.id })
        .select()
        .single(),
    );
    const [mara] = must(
      await client
        .from('series_characters')
        .insert([
          { series_id: series.id, name: 'Mara Wren', role: 'Protagonist' },
          { series_id: series.id, name: 'Ivo Stone', role: 'Antagonist' },
        ])
        .select(),
    );
    must(
      await client
        .from('book_series_character_overrides')
        .insert([{ book_id: book.id, series_character_id: mara.id, is_on_stage: true }])
        .select(),
    );
    const copy = must(
      await client
        .from('book_characters')
        .insert({ book_id: book.id, name: 'Mara Wren', series_character_id: mara.id })
        .select()
        .single(),
    );
    must(
      await client
        .from('book_characters')
        .insert({ book_id: book.id, name: ' ivo stone ' })
        .select(),
    );

    const page = await app.newPage();
    await signIn(page, account);
    await openCharacters(page, book.id);
    // Mara once (from her copy), the book's own " ivo stone " shown; Ivo the series character apart.
    await cards(page).getByRole('listitem', { name: 'Mara Wren' }).waitFor();
    assert.equal(await cards(page).getByRole('listitem').count(), 2);
    await cards(page).getByRole('listitem', { name: 'ivo stone' }).waitFor();
    await page.getByRole('button', { name: /Other Series Characters \(1\)/ }).waitFor();

    // The overview tracks where each character appears: Mara's copy is point of view of the
    // frost scene and in its cast (one scene, not two) and in the cast of the harvest.
    const scenes = must(
      await client
        .from('book_outline_items')
        .insert([
          { book_id: book.id, item_type: 'scene', title: 'The Harvest', order_index: 2 },
          { book_id: book.id, item_type: 'scene', title: 'The Market', order_index: 1 },
          {
            book_id: book.id,
            item_type: 'scene',
            title: 'The Frost',
            order_index: 0,
            pov_character_id: copy.id,
          },
        ])
        .select(),
    );
    const sceneId = (title) => scenes.find((scene) => scene.title === title).id;
    must(
      await client
        .from('book_scene_characters')
        .insert(
          ['The Harvest', 'The Frost'].map((title) => ({
            outline_item_id: sceneId(title),
            character_id: copy.id,
          })),
        )
        .select(),
    );
    await page.goto(`/app/planner?bookId=${book.id}&section=overview`);
    const appearances = page.getByRole('table');
    const rowOf = (name) => appearances.getByRole('row').filter({ hasText: name });
    await rowOf('Mara Wren').waitFor();
    const cells = async (name) =>
      (await rowOf(name).getByRole('cell').allTextContents()).map((text) => text.trim());
    assert.deepEqual(await cells('Mara Wren'), [
      'Mara WrenSeries',
      'Protagonist',
      '2',
      'The Frost',
      'The Harvest',
    ]);
    assert.deepEqual(await cells('ivo stone'), ['ivo stone', '', '0', '—', '—']);
    await rowOf('Mara Wren').getByRole('button', { name: 'The Frost' }).click();
    await page
      .getByRole('complementary', { name: 'Scene Details' })
      .getByRole('heading', { name: 'The Frost' })
      .waitFor();
    assert.equal(new globalThis.URL(page.url()).searchParams.get('itemId'), sceneId('The Frost'));
    await page.goBack();
    await rowOf('Mara Wren').getByRole('cell').nth(1).click();
    const details = page.getByRole('dialog', { name: /Mara Wren/ });
    await details.getByText('Series Character', { exact: true }).waitFor();
    await page.keyboard.press('Escape');
    await details.waitFor({ state: 'detached' });

    await cards(page).getByRole('button', { name: 'Delete Mara Wren' }).click();
    const confirm = page.getByRole('alertdialog', { name: 'Delete Character' });
    await confirm.getByText(/remain in the series/).waitFor();
    await confirm.getByRole('button', { name: 'Remove from Book' }).click();
    await cards(page).getByRole('listitem', { name: 'Mara Wren' }).waitFor({ state: 'detached' });
    await page.getByRole('button', { name: /Other Series Characters \(2\)/ }).click();
    await page
      .getByRole('list', { name: 'Other Series Characters' })
      .getByRole('listitem', { name: 'Mara Wren' })
      .waitFor();
    const [link] = must(
      await client
        .from('book_series_character_overrides')
        .select('is_on_stage')
        .eq('book_id', book.id),
    );
    assert.equal(link.is_on_stage, false);
    // The copy stays: what the book wrote about Mara (scenes, relationships) is kept.
    assert.equal(
      must(await client.from('book_characters').select('id').eq('id', copy.id)).length,
      1,
    );

    // Back on stage through the add dialog.
    await page.getByRole('button', { name: 'Add Series Character to This Book' }).click();
    const add = page.getByRole('dialog', { name: 'Add Series Character to Book' });
    await add.getByRole('button', { name: /Mara Wren/ }).click();
    await add.getByRole('button', { name: 'Add to Book' }).click();
    await add.waitFor({ state: 'detached' });
    await cards(page).getByRole('listitem', { name: 'Mara Wren' }).waitFor();
    assert.equal(await cards(page).getByRole('listitem').count(), 2);
  });
});
