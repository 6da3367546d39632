
  // ---- lighting: one place that lights a set of the drawing's items ---------
  // A net or a group of parts is lit by drawing copies of its items, in their
  // highlight colours, in a second SVG above the drawing whose shade dims
  // everything beneath; parts also get a box drawn around them. The drawing
  // itself is never restyled, so lighting repaints only the copies. The lit
  // items carry class hl (and the drawing class dim) as marks for the page.
  // The pinned selection stays until a click, Escape or the next mount
  // clears it.

  var items = null;  // {byNet, byRef} of the mounted drawing, gathered at first use
  var itemsOf = null; // the element whose items those are
  var lit = [];     // elements that carry class hl
  var litBoxes = []; // boxes [x0, y0, x1, y1] around the lit parts, board units
  var litLayer = null; // the SVG above the drawing that holds the copies
  var copyOf = new WeakMap(); // drawing element -> its copy in the lit layer, kept for the next lighting

  var SVG_NS = 'http://www.w3.org/2000/svg';

  // Starts over with the drawing in `box`. Its items are gathered by net and
  // part when first asked for, which on a big board is after its first paint.
  function indexItems(box) {
    items = null;
    itemsOf = box;
    lit = [];
    litBoxes = [];
    litLayer = null;
    copyOf = new WeakMap();
    hovered = null;
  }

  // net id -> the drawing's elements of that net; reference -> its pads
  function drawingItems() {
    if (items) return items;
    items = { byNet: {}, byRef: {} };
    if (!itemsOf) return items;
    each(itemsOf.querySelectorAll('[data-net]'), function (el) {
      var id = el.getAttribute('data-net');
      (items.byNet[id] || (items.byNet[id] = [])).push(el);
    });
    each(itemsOf.querySelectorAll('[data-ref]'), function (el) {
      var ref = el.getAttribute('data-ref');
      (items.byRef[ref] || (items.byRef[ref] = [])).push(el);
    });
    return items;
  }

  function netItems(id) { return drawingItems().byNet[id] || []; }

  function lightItems(items, boxes, chipHtml) {
    unlight();
    if (!S.svg) return;
    S.svg.classList.add('dim');
    lit = items;
    litBoxes = boxes;
    for (var i = 0; i < lit.length; i++) lit[i].classList.add('hl');
    drawLit();
    setChip(chipHtml);
  }

  function unlight() {
    if (S.svg) S.svg.classList.remove('dim');
    for (var i = 0; i < lit.length; i++) lit[i].classList.remove('hl');
    lit = [];
    litBoxes = [];
    drawLit();
    markRows(null);
    setChip('');
  }

  // The lit layer: an SVG over the drawing with the same view, which the
  // pointer passes through to the drawing.
  function ensureLitLayer() {
    if (litLayer || !S.svg) return litLayer;
    litLayer = document.createElementNS(SVG_NS, 'svg');
    litLayer.setAttribute('class', 'lumo-lit');
    litLayer.setAttribute('aria-hidden', 'true');
    litLayer.setAttribute('preserveAspectRatio', S.svg.getAttribute('preserveAspectRatio') || 'xMidYMid meet');
    litLayer.setAttribute('viewBox', drawnVb.join(' '));
    litLayer.style.transform = S.svg.style.transform;
    S.svg.parentNode.insertBefore(litLayer, S.svg.nextSibling);
    return litLayer;
  }

  // Redraws the copies of the lit items and the boxes around lit parts, as
  // the drawing shows them now (side, shown layers).
  function drawLit() {
    var hover = litLayer ? Array.prototype.slice.call(litLayer.querySelectorAll('.lumo-hover')) : [];
    if (!lit.length && !litBoxes.length) {
      if (litLayer) { litLayer.replaceChildren.apply(litLayer, hover); litLayer.classList.remove('on'); }
      return;
    }
    var layer = ensureLitLayer();
    if (!layer) return;
    var content = document.createDocumentFragment();
    var copies = content.appendChild(document.createElementNS(SVG_NS, 'g'));
    copies.setAttribute('class', 'lumo-copies');
    var toRoot = S.svg.getScreenCTM().inverse();
    var parent = null, group = null;
    for (var i = 0; i < lit.length; i++) {
      var el = lit[i];
      if (el.parentNode !== parent) {
        parent = el.parentNode;
        group = shown(parent) ? copies.appendChild(placedGroup(toRoot.multiply(parent.getScreenCTM()))) : null;
      }
      if (group) group.appendChild(keptCopy(el));
    }
    var flip = flipGroup();
    if (flip && litBoxes.length) content.appendChild(drawMarks(placedGroup(toRoot.multiply(flip.getScreenCTM())), litBoxes));
    hover.forEach(function (g) { content.appendChild(g); });
    layer.replaceChildren(content);
    layer.classList.add('on');
  }

  // The hover outline of a pad or via: a copy in the lit layer, so the
  // drawing is never restyled. The pad itself carries class pad-hl as a mark.
  var hovered = null;

  function markHover(el) {
    el.classList.add('pad-hl');
    hovered = el;
    var layer = ensureLitLayer();
    if (!layer) return;
    var g = placedGroup(S.svg.getScreenCTM().inverse().multiply(el.parentNode.getScreenCTM()));
    g.setAttribute('class', 'lumo-hover');
    g.appendChild(litCopy(el));
    layer.appendChild(g);
  }

  function unmarkHover() {
    if (hovered) hovered.classList.remove('pad-hl');
    hovered = null;
    if (litLayer) each(litLayer.querySelectorAll('.lumo-hover'), function (el) { el.remove(); });
  }

  // Whether the drawing shows an element's group (hidden layers are not lit).
  function shown(el) {
    for (; el && el !== S.svg; el = el.parentNode) {
      if (el.style && el.style.display === 'none') return false;
    }
    return true;
  }

  function placedGroup(m) {
    var g = document.createElementNS(SVG_NS, 'g');
    g.setAttribute('transform', 'matrix(' + [m.a, m.b, m.c, m.d, m.e, m.f].join(' ') + ')');
    return g;
  }

  // The drawing's items never change once mounted, so a net lit again (as
  // the pointer moves back over it) reuses the copies made the first time.
  function keptCopy(el) {
    var copy = copyOf.get(el);
    if (!copy) copyOf.set(el, copy = litCopy(el));
    return copy;
  }

  // The copies of the busiest nets' items (a ground net has hundreds) are made
  // while the page is idle after mount, busiest first, a little per idle
  // period, so that lighting such a net only has to place them.
  var BUSY_NET_ITEMS = 100;

  function prepareBusyCopies() {
    var svg = S.svg;
    if (!svg) return;
    var byNet = drawingItems().byNet, queue = [];
    Object.keys(byNet)
      .filter(function (id) { return id !== '0' && byNet[id].length >= BUSY_NET_ITEMS; })
      .sort(function (a, b) { return byNet[b].length - byNet[a].length; })
      .forEach(function (id) { byNet[id].forEach(function (el) { queue.push(el); }); });
    var next = 0;
    function work(deadline) {
      if (S.svg !== svg) return;  // another board has been mounted since
      do keptCopy(queue[next++]); while (next < queue.length && deadline.timeRemaining() > 1);
      if (next < queue.length) whenIdle(work);
    }
    if (queue.length) whenIdle(work);
  }

  function whenIdle(fn) {
    if (window.requestIdleCallback) requestIdleCallback(fn);
    else setTimeout(function () {
      var end = performance.now() + 8;
      fn({ timeRemaining: function () { return end - performance.now(); } });
    }, 20);
  }

  // A copy of a drawing item without its identity, so that queries and the
  // pointer find only the drawing's own items. Lighting the busiest net
  // copies hundreds of items, so this touches each element once and asks the
  // DOM for nothing it does not need.
  function litCopy(el) {
    var copy = el.cloneNode(true);
    withoutIdentity(copy);
    if (copy.firstElementChild) {
      var inner = copy.getElementsByTagName('*');
      for (var i = 0; i < inner.length; i++) withoutIdentity(inner[i]);
    }
    return copy;
  }

  function withoutIdentity(c) {
    var names = c.getAttributeNames();
    for (var a = 0; a < names.length; a++) {
      if (names[a].lastIndexOf('data-', 0) === 0) c.removeAttribute(names[a]);
    }
    var cls = c.getAttribute('class');
    if (cls !== null && cls.indexOf('hl') >= 0) c.classList.remove('hl', 'pad-hl');
  }

  // Boxes [x0, y0, x1, y1] in board units, drawn in a group placed like the
  // flip group so they follow the side switch.
  function drawMarks(group, boxes) {
    group.setAttribute('class', 'lumo-marks');
    boxes.forEach(function (b) {
      var r = document.createElementNS(SVG_NS, 'rect');
      r.setAttribute('x', b[0]);
      r.setAttribute('y', b[1]);
      r.setAttribute('width', Math.max(0, b[2] - b[0]));
      r.setAttribute('height', Math.max(0, b[3] - b[1]));
      group.appendChild(r);
    });
    return group;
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
    var items = netItems(id);
    var name = netName(id) !== null ? netDisplay(id).html : '(unnamed)';
    lightItems(items, [], '<b>net</b> ' + name + ' <span class="muted">\u00b7 ' + items.length + ' items</span>');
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
    if (zoom) zoomToElements(netItems(id));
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
    S.pinned.refs.forEach(function (ref) { pads = pads.concat(drawingItems().byRef[ref] || []); });
    var first = parts[0];
    var chip = S.pinned.refs.length === 1
      ? '<b>part</b> ' + esc(first.reference) + ' <span class="muted">\u00b7 ' + esc(first.value || '') + ' \u00b7 ' +
        esc(first.footprint || '') + '</span>'
      : '<b>parts</b> ' + esc(S.pinned.refs.join(', ')) + ' <span class="muted">\u00b7 ' + S.pinned.refs.length + ' parts</span>';
    lightItems(pads, parts.map(function (c) { return c.bbox; }).filter(Array.isArray), chip);
    if (zoom) zoomToElements(pads.concat(litLayer ? Array.prototype.slice.call(litLayer.querySelectorAll('.lumo-marks rect')) : []));
    stateChanged();
  }
