// Runs in the page before its script: the time at which the first frame
// with the drawing in it has been painted and handed to the compositor (a
// task queued from that frame's animation callback runs after its paint).
// The viewer marks that moment itself ("lumo-board-painted", the start of the
// work it leaves until after the paint), and its task comes before this one,
// so the mark is the time when there is one: a page made by an older build
// has none.
export function watchFirstPaint() {
  const seen = new MutationObserver(() => {
    if (!document.querySelector('#svgbox svg')) return;
    seen.disconnect();
    requestAnimationFrame(() => setTimeout(() => {
      const mark = performance.getEntriesByName('lumo-board-painted')[0];
      window.__painted = mark ? mark.startTime : performance.now();
    }, 0));
  });
  seen.observe(document, { childList: true, subtree: true });
}

// Opens `file` in `page` and gives the time from navigation to its first
// painted board.
export async function loadToFirstPaint(page, file) {
  await page.addInitScript(watchFirstPaint);
  await page.goto('file://' + file, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.__painted, null, { timeout: 120000, polling: 50 });
  return page.evaluate(() => window.__painted);
}
