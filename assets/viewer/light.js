
  // ---- lighting: one place that lights a set of the drawing's items ---------
  // A net or a group of parts is lit by giving its items class hl while the
  // rest of the drawing dims; parts also get a box drawn around them. The
  // pinned selection stays until a click, Escape or the next mount clears it.

  var byNet = {};   // net id -> the drawing's elements of that net
  var byRef = {};   // reference -> the drawing's pads of that part
  var lit = [];     // elements that carry class hl
  var marks = null; // the group holding the boxes around lit parts

  var SVG_NS = 'http://www.w3.org/2000/svg';

  function indexItems(svg) {
    byNet = {};
    byRef = {};
    each(svg.querySelectorAll('[data-net]'), function (el) {
      var id = el.getAttribute('data-net');
      (byNet[id] || (byNet[id] = [])).push(el);
    });
    each(svg.querySelectorAll('[data-ref]'), function (el) {
      var ref = el.getAttribute('data-ref');
      (byRef[ref] || (byRef[ref] = [])).push(el);
    });
    lit = [];
    marks = null;
  }

  function lightItems(items, boxes, chipHtml) {
    unlight();
    if (!S.svg) return;
    S.svg.classList.add('dim');
    lit = items;
    for (var i = 0; i < lit.length; i++) lit[i].classList.add('hl');
    drawMarks(boxes);
    setChip(chipHtml);
  }

  function unlight() {
    if (S.svg) S.svg.classList.remove('dim');
    for (var i = 0; i < lit.length; i++) lit[i].classList.remove('hl');
    lit = [];
    drawMarks([]);
    markRows(null);
    setChip('');
  }

  // Boxes [x0, y0, x1, y1] in board units, drawn inside the flip group so
  // they follow the side switch.
  function drawMarks(boxes) {
    if (marks) marks.remove();
    marks = null;
    var flip = S.svg && S.svg.querySelector('.lumo-flip');
    if (!flip || !boxes.length) return;
    marks = document.createElementNS(SVG_NS, 'g');
    marks.setAttribute('class', 'lumo-marks');
    boxes.forEach(function (b) {
      var r = document.createElementNS(SVG_NS, 'rect');
      r.setAttribute('x', b[0]);
      r.setAttribute('y', b[1]);
      r.setAttribute('width', Math.max(0, b[2] - b[0]));
      r.setAttribute('height', Math.max(0, b[3] - b[1]));
      marks.appendChild(r);
    });
    flip.appendChild(marks);
  }

  function setChip(html) {
    var chip = $('netchip');
    if (!chip) return;
    chip.innerHTML = html;
    chip.style.display = html ? 'block' : 'none';
  }

  // ---- what gets lit: a net or parts ---------------------------------------

  function highlight(id) {
    if (id === null || id === undefined || id === '0' || id === '') { clear(); return; }
    id = String(id);
    if (!S.svg) return;
    var items = byNet[id] || [];
    var name = netName(id) !== null ? netDisplay(id).html : '(unnamed)';
    lightItems(items, [], '<b>net</b> ' + name + ' <span class="muted">· ' + items.length + ' items</span>');
    markRows(id);
  }

  function clear() {
    if (S.pinned !== null) return;
    unlight();
  }

  function unpin() {
    S.pinned = null;
    clear();
    stateChanged();
  }

  // A click on a net's item or row: pins it, or unpins it when it is pinned.
  function togglePin(id) {
    S.pinned = S.pinned && S.pinned.net === id ? null : { net: id };
    if (S.pinned !== null) highlight(id); else clear();
    stateChanged();
  }

  function pinNet(id, zoom) {
    S.pinned = { net: id };
    highlight(id);
    if (zoom) zoomToElements(byNet[id] || []);
    stateChanged();
  }

  function componentsNamed(refs) {
    var wanted = {};
    refs.forEach(function (r) { wanted[r] = true; });
    return components().filter(function (c) { return has(wanted, c.reference); });
  }

  // Lights the parts' pads and boxes and pins them; shows their side first
  // when every one of them is on the far side.
  function pinParts(refs, zoom) {
    var parts = componentsNamed(refs);
    if (!parts.length || !S.svg) return;
    var far = S.side === 'top' ? 'bottom' : 'top';
    if (parts.every(function (c) { return c.side === far; })) setSide(far);
    // a schematic part of several units is one part
    S.pinned = { refs: parts.map(function (c) { return c.reference; }).filter(function (r, i, all) { return all.indexOf(r) === i; }) };
    var pads = [];
    S.pinned.refs.forEach(function (ref) { pads = pads.concat(byRef[ref] || []); });
    var first = parts[0];
    var chip = S.pinned.refs.length === 1
      ? '<b>part</b> ' + esc(first.reference) + ' <span class="muted">· ' + esc(first.value || '') + ' · ' +
        esc(first.footprint || '') + '</span>'
      : '<b>parts</b> ' + esc(S.pinned.refs.join(', ')) + ' <span class="muted">· ' + S.pinned.refs.length + ' parts</span>';
    lightItems(pads, parts.map(function (c) { return c.bbox; }).filter(Array.isArray), chip);
    if (zoom) zoomToElements(pads.concat(marks ? Array.prototype.slice.call(marks.childNodes) : []));
    stateChanged();
  }
