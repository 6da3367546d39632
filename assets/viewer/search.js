
  // ---- find -------------------------------------------------------------------
  // One index of things to find, each entry {kind, html, sub, texts, choose}:
  // `texts` are the lower-case strings it is found by, `choose` shows it. The
  // board feeds it parts, values, footprints, part numbers and nets; another
  // view can add entries of its own with addToIndex.

  var KINDS = [['part', 'Parts'], ['value', 'Values'], ['footprint', 'Footprints'], ['mpn', 'Part numbers'],
    ['net', 'Nets']];
  var MAX_RESULTS = 50;
  var index = [];
  var results = [];   // the entries listed, in order
  var active = 0;     // the listed entry Enter chooses

  function addToIndex(entries) { index = index.concat(entries); }

  // Parts sharing one value (or footprint, or part number) are one entry that
  // lights them all; `pairs` are [reference, text].
  function groupEntries(kind, pairs) {
    var groups = {};
    pairs.forEach(function (p) {
      if (p[1]) (groups[p[1]] || (groups[p[1]] = [])).push(p[0]);
    });
    return Object.keys(groups).map(function (text) {
      var refs = groups[text].sort(naturalCompare);
      return {
        kind: kind, html: esc(text), sub: refs.length + ' \u00d7 ' + esc(refs.slice(0, 6).join(', ') + (refs.length > 6 ? ', \u2026' : '')),
        texts: [text.toLowerCase()], choose: function () { pinParts(refs, true); }
      };
    });
  }

  function fieldPairs(field) {
    return components().map(function (c) { return [c.reference, c[field]]; });
  }

  function boardEntries() {
    var parts = components().map(function (c) {
      return {
        kind: 'part', html: esc(c.reference), sub: esc([c.value, c.footprint].filter(Boolean).join(' \u00b7 ')),
        texts: [String(c.reference).toLowerCase()], choose: function () { pinParts([c.reference], true); }
      };
    });
    var nets = Object.keys(netNames()).filter(function (id) { return id !== '0' && netName(id); }).map(function (id) {
      return {
        // counted when shown: counting every net's tracks at once took a big board 40 ms
        kind: 'net', html: netDisplay(id).html, sub: function () { return netCount(id) + ' items'; },
        texts: [netName(id).toLowerCase(), netDisplay(id).plain.toLowerCase()], choose: function () { pinNet(id, true); }
      };
    });
    // LCSC codes are part numbers too
    return parts.concat(groupEntries('value', fieldPairs('value')), groupEntries('footprint', fieldPairs('footprint')),
      groupEntries('mpn', fieldPairs('mpn').concat(fieldPairs('lcsc'))), nets);
  }

  // 0 exact, 1 prefix, 2 substring, -1 no match.
  function score(entry, q) {
    var best = -1;
    entry.texts.forEach(function (t) {
      var s = t === q ? 0 : t.indexOf(q) === 0 ? 1 : t.indexOf(q) > 0 ? 2 : -1;
      if (s !== -1 && (best === -1 || s < best)) best = s;
    });
    return best;
  }

  // The matching entries, kind by kind, the kinds with the best match first;
  // within a kind exact matches, then prefixes, then substrings.
  function find(text) {
    var q = text.trim().toLowerCase();
    if (!q) return [];
    var byKind = {};
    index.forEach(function (entry) {
      var s = score(entry, q);
      if (s !== -1) (byKind[entry.kind] || (byKind[entry.kind] = [])).push({ entry: entry, score: s });
    });
    var kinds = KINDS.map(function (k) { return k[0]; }).filter(function (k) { return byKind[k]; });
    kinds.forEach(function (k) {
      byKind[k].sort(function (a, b) { return a.score - b.score || naturalCompare(a.entry.html, b.entry.html); });
    });
    kinds.sort(function (a, b) { return byKind[a][0].score - byKind[b][0].score; });
    var found = [];
    kinds.forEach(function (k) { byKind[k].forEach(function (m) { found.push(m.entry); }); });
    return found.slice(0, MAX_RESULTS);
  }

  function kindLabel(kind) {
    var k = KINDS.filter(function (x) { return x[0] === kind; })[0];
    return k ? k[1] : kind;
  }

  function showResults() {
    var box = $('results'), input = $('search');
    if (!box || !input) return;
    results = find(input.value);
    active = 0;
    var html = '', kind = null;
    results.forEach(function (entry, i) {
      if (entry.kind !== kind) {
        kind = entry.kind;
        html += '<div class="res-h">' + esc(kindLabel(kind)) + '</div>';
      }
      html += '<div class="res" role="option" id="res-' + i + '" data-i="' + i + '"><span class="res-t">' + entry.html +
        '</span><span class="res-s muted">' + (typeof entry.sub === 'function' ? entry.sub() : entry.sub) + '</span></div>';
    });
    if (input.value.trim() && !results.length) html = '<div class="muted res-none">nothing found</div>';
    box.innerHTML = html;
    box.style.display = html ? 'block' : 'none';
    markActive();
  }

  function markActive() {
    var input = $('search');
    each($('results').querySelectorAll('.res'), function (el) {
      var on = Number(el.getAttribute('data-i')) === active;
      el.classList.toggle('on', on);
      el.setAttribute('aria-selected', String(on));
      if (on) el.scrollIntoView({ block: 'nearest' });
    });
    if (results.length) input.setAttribute('aria-activedescendant', 'res-' + active);
    else input.removeAttribute('aria-activedescendant');
  }

  function choose(i) {
    var entry = results[i];
    if (!entry) return;
    hideResults();
    closeDrawer();
    entry.choose();
  }

  function hideResults() {
    var box = $('results');
    if (box) box.style.display = 'none';
  }

  function resetSearch() {
    var input = $('search');
    if (input) input.value = '';
    results = [];
    hideResults();
  }

  function wireSearch() {
    var input = $('search'), box = $('results');
    if (!input || !box) return;
    input.addEventListener('input', showResults);
    input.addEventListener('focus', function () { if (input.value) showResults(); });
    input.addEventListener('keydown', function (e) {
      var step = { ArrowDown: 1, ArrowUp: -1 }[e.key];
      if (step && results.length) {
        e.preventDefault();
        active = (active + step + results.length) % results.length;
        markActive();
      } else if (e.key === 'Enter') {
        e.preventDefault();
        choose(active);
      }
    });
    box.addEventListener('mousedown', function (e) { e.preventDefault(); });  // keeps the focus in the field
    box.addEventListener('click', function (e) {
      var res = e.target.closest('.res');
      if (res) choose(Number(res.getAttribute('data-i')));
    });
  }

  function focusSearch() {
    var input = $('search');
    if (!input) return;
    openDrawer();
    input.focus();
    input.select();
  }
