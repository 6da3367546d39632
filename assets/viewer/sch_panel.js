
  // ---- the schematic's panel -------------------------------------------------------
  // A drawing whose metadata has `sheets` is a schematic: the panel swaps the
  // layer rows and side switch for a sheet navigator, the stat line counts
  // symbols, wires, nets and sheets, the search also finds sheets, a symbol's
  // hotspot shows its card, and a click on a symbol (off its pins) pins it.

  var SHEET_MARGIN = 1.05;   // a chosen sheet fills 1/1.05 of the view
  var CARD_PINS = 12;        // pins listed on a symbol's card; the rest are counted

  KINDS.push(['sheet', 'Sheets']);

  function sheets() { return (S.meta && Array.isArray(S.meta.sheets)) ? S.meta.sheets : null; }

  function sheetTitle(sheet) { return sheet.parent < 0 ? 'Root' : (sheet.name || sheet.path); }

  // Called at every mount: the board's panel or the schematic's.
  function buildSchPanel() {
    var list = sheets();
    document.body.classList.toggle('lumo-sch', !!list);
    if (!list) return;
    buildSheets(list);
    writeSchStat(list);
  }

  // The search entries of a schematic, once the board's are built: each part
  // once, and the sheets.
  function indexSheets() {
    var list = sheets();
    if (!list) return;
    var seen = {};
    index = index.filter(function (entry) {  // one entry per part, however many units it places
      if (entry.kind !== 'part') return true;
      if (has(seen, entry.html)) return false;
      seen[entry.html] = true;
      return true;
    });
    addToIndex(list.map(function (sheet, i) {
      return {
        kind: 'sheet', html: esc(sheetTitle(sheet)), sub: esc(sheet.file || ''),
        texts: [sheetTitle(sheet).toLowerCase(), String(sheet.path).toLowerCase()], choose: function () { showSheet(i); }
      };
    }));
  }

  function symbolRefs() {
    var refs = {};
    components().forEach(function (c) { if (String(c.reference).charAt(0) !== '#') refs[c.reference] = true; });
    return Object.keys(refs);
  }

  function writeSchStat(list) {
    var stat = $('stat');
    if (!stat) return;
    var wires = S.svg ? S.svg.querySelectorAll('.lumo-layer-copper line').length : 0;
    var nets = Array.isArray(S.meta.nets) ? S.meta.nets.length : Object.keys(netNames()).length;
    stat.textContent = symbolRefs().length + ' symbols \u00b7 ' + wires + ' wires \u00b7 ' + nets + ' nets \u00b7 ' + list.length + ' sheets';
  }

  function sheetDepth(list, sheet) {
    var depth = 0;
    for (var s = sheet; s.parent >= 0 && list[s.parent] && depth < list.length; s = list[s.parent]) depth++;
    return depth;
  }

  // The sheets as a tree: each sheet under its parent, indented by depth.
  function sheetOrder(list) {
    var order = [];
    var visit = function (parent) {
      list.forEach(function (sheet, i) {
        if (sheet.parent === parent && order.indexOf(i) === -1) { order.push(i); visit(i); }
      });
    };
    visit(-1);
    list.forEach(function (sheet, i) { if (order.indexOf(i) === -1) order.push(i); });
    return order;
  }

  function buildSheets(list) {
    var panel = $('sheets');
    if (!panel) return;
    panel.innerHTML = sheetOrder(list).map(function (i) {
      var sheet = list[i];
      return '<div class="sheetrow" data-sheet="' + i + '" tabindex="0" role="button" style="padding-left:' +
        (7 + 12 * sheetDepth(list, sheet)) + 'px" title="' + esc(sheet.path + (sheet.file ? ' \u00b7 ' + sheet.file : '')) + '">' +
        esc(sheetTitle(sheet)) + (sheet.missing ? ' <span class="muted">(missing)</span>' : '') + '</div>';
    }).join('');
    var act = function (e) {
      var row = e.target.closest('.sheetrow');
      if (row) showSheet(Number(row.getAttribute('data-sheet')));
    };
    panel.onclick = act;
    panel.onkeydown = function (e) {
      if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); act(e); }
    };
  }

  // Zooms to a sheet's group, keeping the window's shape.
  function showSheet(i) {
    var sheet = (sheets() || [])[i];
    if (!sheet || !Array.isArray(sheet.view_box) || !S.vb) return;
    var b = sheet.view_box, shape = S.vb[3] / S.vb[2];
    var w = Math.max(b[2], b[3] / shape) * SHEET_MARGIN, h = w * shape;
    setViewBox([b[0] + (b[2] - w) / 2, b[1] + (b[3] - h) / 2, w, h]);
    each($('sheets').querySelectorAll('.sheetrow'), function (row) {
      row.classList.toggle('sel', Number(row.getAttribute('data-sheet')) === i);
    });
  }

  // The symbol a pointer target belongs to (its hotspot or body), power symbols aside.
  function symbolOf(target) {
    var el = target && target.closest && target.closest('rect.lumo-hotspot[data-ref], g.lumo-symbol[data-ref]');
    return el && !el.classList.contains('lumo-power') ? el : null;
  }

  function symbolCard(el, cx, cy) {
    var ref = el.getAttribute('data-ref');
    var units = components().filter(function (c) { return c.reference === ref; });
    var c = units[0] || {};
    var pins = [];
    units.forEach(function (u) { pins = pins.concat(u.pins || []); });
    pins.sort(function (a, b) { return naturalCompare(a.number, b.number); });
    var html = '<div class="ci-h"><span class="ci-ref">' + esc(ref) + '</span><span class="ci-val">' + esc(c.value || '') +
      '</span></div>';
    if (c.footprint) html += row('footprint', esc(c.footprint));
    if (c.mpn) html += row('part number', esc(c.mpn));
    if (c.sheet) html += row('sheet', esc(c.sheet));
    html += '<div class="ci-pins">' + pins.slice(0, CARD_PINS).map(function (p) {
      return '<div class="ci-pin"><span class="ci-k">' + esc(p.number) + (p.name && p.name !== '~' ? ' ' + esc(p.name) : '') +
        '</span><span class="ci-v">' + netLabelHtml(String(p.net)) + '</span></div>';
    }).join('') + (pins.length > CARD_PINS ? '<div class="muted">+ ' + (pins.length - CARD_PINS) + ' more pins</div>' : '') +
      '</div>';
    showCard(html, cx, cy);
  }

  // A click on a schematic symbol away from its pins and wires pins that part
  // (or unpins it when it is the pinned one); anything else goes on to the
  // drawing's own click.
  function wireSymbolPick() {
    $('svgbox').addEventListener('click', function (e) {
      if (!sheets() || dragged || !S.svg || pickAt(e.clientX, e.clientY)) return;
      var hits = document.elementsFromPoint(e.clientX, e.clientY), sym = null;
      for (var i = 0; i < hits.length && !sym; i++) sym = S.svg.contains(hits[i]) ? symbolOf(hits[i]) : null;
      if (!sym) return;
      e.stopPropagation();
      var ref = sym.getAttribute('data-ref');
      if (S.pinned && S.pinned.refs && S.pinned.refs.join() === ref) unpin(); else pinParts([ref], false);
    }, true);
  }
