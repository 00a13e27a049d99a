import { it } from 'node:test';
import { signIn } from './accountSteps.mjs';
import { must, useLumeric } from './harness.mjs';
const app = useLumeric();
it('shots', async () => {
  const account = await app.createAccount({ onboarded: true });
  const client = app.clientAs(account);
  const book = must(await client.from('books').insert({ title: 'Shots', book_type: 'fiction' }).select().single());
  const names = ['Ada Quill', 'Brom Vale', 'Cass Reed', 'Dara Moss', 'Eli Frost', 'فاطمة النور'];
  const rows = must(await client.from('book_characters').insert(names.map((name, i) => ({ book_id: book.id, name, role: ['Protagonist','Mentor','Foil','Minor','Antagonist','Supporting'][i], goals: 'To find the orchard before the frost', flaws: 'Stubborn beyond reason' }))).select());
  const ids = rows.map((r) => r.id);
  const rel = (a, b, type, strength) => { const [x, y] = [a, b].sort(); return { character_a: x, character_b: y, type, strength }; };
  must(await client.from('character_relationships').insert([rel(ids[0], ids[1], 'mentor', 5), rel(ids[0], ids[4], 'enemy', 4), rel(ids[2], ids[3], 'colleague', null), rel(ids[5], ids[0], 'friend', 2)]).select());
  const g = must(await client.from('character_groups').insert({ book_id: book.id, name: 'Lantern Guild', type: 'guild', color: '#3b82f6' }).select().single());
  must(await client.from('character_group_members').insert([{ group_id: g.id, character_id: ids[0] }, { group_id: g.id, character_id: ids[1] }]).select());
  for (const [w, h] of [[1280, 850], [390, 844]]) {
    for (const theme of ['light', 'dark']) {
      for (const lang of ['en', 'ar']) {
        if (lang === 'ar' && theme === 'dark') continue;
        const page = await app.newPage();
        await page.setViewportSize({ width: w, height: h });
        await signIn(page, account);
        await page.evaluate(([t, l]) => { localStorage.setItem('riruzizere-theme', t); localStorage.setItem('lumeric_language', l); }, [theme, lang]);
        const tag = `${w}-${theme}-${lang}`;
        await page.goto(`/app/planner?bookId=${book.id}&section=characters`);
        await page.getByRole('list', { name: 'Characters', exact: true }).waitFor();
        await page.screenshot({ path: `/tmp/h20c/${tag}-profiles.png`, fullPage: false });
        await page.getByRole('tab', { name: 'Relationships Map' }).click();
        await page.locator('.react-flow__edge').first().waitFor();
        await page.waitForTimeout(500);
        await page.screenshot({ path: `/tmp/h20c/${tag}-map.png` });
        await page.getByRole('tab', { name: 'Heatmap' }).click();
        await page.getByRole('table').waitFor();
        await page.screenshot({ path: `/tmp/h20c/${tag}-heatmap.png`, fullPage: true });
        if (lang === 'en' && theme === 'light') {
          await page.getByRole('tab', { name: 'Profiles' }).click();
          await page.getByRole('button', { name: 'View character details' }).first().click();
          await page.getByRole('tab', { name: 'Relationships' }).click();
          await page.waitForTimeout(300);
          await page.screenshot({ path: `/tmp/h20c/${tag}-details.png` });
          await page.keyboard.press('Escape');
          await page.getByRole('button', { name: 'New Character' }).click();
          await page.waitForTimeout(300);
          await page.screenshot({ path: `/tmp/h20c/${tag}-form.png` });
        }
        await page.context().close();
      }
    }
  }
});
