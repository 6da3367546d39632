
  // ---- BOM ------------------------------------------------------------------
  // Parts grouped by value, footprint and part number, sorted by reference.
  // A row lights its parts, a reference lights one part; a row's tick marks it
  // done and is kept in localStorage under the board's name and a hash of its
  // parts, so it survives reloads and never leaks onto another board.

  var BOM_FIELDS = ['value', 'footprint', 'mpn'];
  var bomRows = [];

  function bomGroups() {
    var groups = {};
    components().forEach(function (c) {
      var key = BOM_FIELDS.map(function (f) { return c[f] || ''; }).join('\u0001');
      var g = groups[key] || (groups[key] = { key: key, value: c.value || '', footprint: c.footprint || '', mpn: c.mpn || '',
        lcsc: c.lcsc || '', refs: [] });
      g.refs.push(String(c.reference));
    });
    var rows = Object.keys(groups).map(function (k) { return groups[k]; });
    rows.forEach(function (g) { g.refs.sort(naturalCompare); });
    return rows.sort(function (a, b) { return naturalCompare(a.refs[0], b.refs[0]); });
  }

  // FNV-1a over the parts, as 8 hex digits.
  function partsHash() {
    var text = components().map(function (c) {
      return [c.reference].concat(BOM_FIELDS.map(function (f) { return c[f] || ''; })).join('\u0001');
    }).sort().join('\n');
    var h = 0x811c9dc5;
    for (var i = 0; i < text.length; i++) {
      h ^= text.charCodeAt(i);
      h = Math.imul(h, 0x01000193) >>> 0;
    }
    return ('0000000' + h.toString(16)).slice(-8);
  }

  function bomStoreKey() { return 'lumo-bom:' + S.name + ':' + partsHash(); }

  function loadTicks() {
    try {
      var saved = JSON.parse(window.localStorage.getItem(bomStoreKey()) || '[]');
      return Array.isArray(saved) ? saved : [];
    } catch (err) { return []; }
  }

  function saveTicks() {
    var done = bomRows.filter(function (g) { return g.done; }).map(function (g) { return g.key; });
    try { window.localStorage.setItem(bomStoreKey(), JSON.stringify(done)); } catch (err) { /* storage off: ticks last the page */ }
  }

  function buildBom() {
    var panel = $('bom');
    if (!panel) return;
    bomRows = bomGroups();
    var ticks = loadTicks();
    bomRows.forEach(function (g) { g.done = ticks.indexOf(g.key) !== -1; });
    panel.innerHTML = bomRows.length ? '<button id="bomcsv" type="button">Copy CSV</button>' + bomRows.map(function (g, i) {
      return '<div class="bomrow' + (g.done ? ' done' : '') + '" data-row="' + i + '">' +
        '<input type="checkbox" class="bom-done" aria-label="Done: ' + esc(g.refs.join(', ')) + '"' + (g.done ? ' checked' : '') + '>' +
        '<div class="bom-main" tabindex="0" role="button"><span class="bom-n">' + g.refs.length + ' \u00d7</span> ' +
        '<span class="bom-val">' + esc(g.value) + '</span>' +
        '<div class="bom-sub muted">' + esc([g.footprint, g.mpn].filter(Boolean).join(' \u00b7 ')) + '</div>' +
        '<div class="bom-refs">' + g.refs.map(function (r) {
          return '<span class="bom-ref" data-ref="' + esc(r) + '" tabindex="0" role="button">' + esc(r) + '</span>';
        }).join(' ') + '</div></div></div>';
    }).join('') : '<div class="muted">no parts</div>';
    panel.onchange = function (e) {
      var row = e.target.closest('.bomrow');
      if (!row) return;
      var g = bomRows[Number(row.getAttribute('data-row'))];
      g.done = e.target.checked;
      row.classList.toggle('done', g.done);
      saveTicks();
    };
    panel.onclick = function (e) { bomAct(e.target); };
    panel.onkeydown = function (e) {
      if ((e.key === 'Enter' || e.key === ' ') && e.target.getAttribute('role') === 'button') {
        e.preventDefault();
        bomAct(e.target);
      }
    };
  }

  function bomAct(target) {
    if (target.id === 'bomcsv') { copyBom(target); return; }
    if (target.classList.contains('bom-done')) return;
    var ref = target.closest('.bom-ref'), row = target.closest('.bomrow');
    if (ref) pinParts([ref.getAttribute('data-ref')], true);
    else if (row) pinParts(bomRows[Number(row.getAttribute('data-row'))].refs, true);
  }

  function csvField(text) {
    text = String(text);
    return /[",\n\r]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
  }

  function bomCsv() {
    var lines = [['References', 'Quantity', 'Value', 'Footprint', 'MPN', 'LCSC']];
    bomRows.forEach(function (g) { lines.push([g.refs.join(' '), g.refs.length, g.value, g.footprint, g.mpn, g.lcsc]); });
    return lines.map(function (l) { return l.map(csvField).join(','); }).join('\n') + '\n';
  }

  function copyBom(button) {
    var text = bomCsv();
    var done = function () { button.textContent = 'Copied'; setTimeout(function () { button.textContent = 'Copy CSV'; }, 1500); };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(done, function () { copyByCommand(text); done(); });
    } else {
      copyByCommand(text);
      done();
    }
  }

  // For pages the clipboard interface is not offered to.
  function copyByCommand(text) {
    var area = document.createElement('textarea');
    area.value = text;
    document.body.appendChild(area);
    area.select();
    document.execCommand('copy');
    area.remove();
  }
