
  // ---- lighting: one place that lights a set of the drawing's items ---------
  // A net or a group of parts is lit by drawing copies of its items, in their
  // highlight colours, in a second SVG above the drawing whose shade dims
  // everything beneath; parts also get a box drawn around them. The drawing
  // itself is never restyled, so lighting repaints only the copies. The lit
  // items carry class hl (and the drawing class dim) as marks for the page.
  // The pinned selection stays until a click, Escape or the next mount
  // clears it.

  var indexed = null;  // {byNet, byRef} of the mounted drawing, gathered at first use
  var indexedIn = null; // the element whose items those are
  var lit = [];     // elements that carry class hl
  var litBoxes = []; // boxes [x0, y0, x1, y1] around the lit parts, board units
  var litLayer = null; // the SVG above the drawing that holds the copies
  var copyOf = new WeakMap(); // drawing element -> its copy in the lit layer, kept for the next lighting

  var SVG_NS = 'http://www.w3.org/2000/svg';

  // Starts over with the drawing in `box`. Its items are gathered by net and
  // part when first asked for, which on a big board is after its first paint.
  function indexItems(box) {
    indexed = null;
    indexedIn = box;
    lit = [];
    litBoxes = [];
    litLayer = null;
    copyOf = new WeakMap();
    hovered = null;
  }

  // net id -> the drawing's elements of that net; reference -> its pads
  function drawingItems() {
    if (indexed) return indexed;
    indexed = { byNet: {}, byRef: {} };
    if (!indexedIn) return indexed;
    each(indexedIn.querySelectorAll('[data-net]'), function (el) {
      var id = el.getAttribute('data-net');
      (indexed.byNet[id] || (indexed.byNet[id] = [])).push(el);
    });
    each(indexedIn.querySelectorAll('[data-ref]'), function (el) {
      var ref = el.getAttribute('data-ref');
      (indexed.byRef[ref] || (indexed.byRef[ref] = [])).push(el);
    });
    return indexed;
  }

  function netItems(id) { return drawingItems().byNet[id] || []; }

  // How many of the board's items a net has: a copper path (it has a
  // data-layer) draws its net's tracks of one width as pieces that each begin
  // with M; any other element is one item.
  function netCount(id) {
    var n = 0;
    netItems(id).forEach(function (el) {
      var d = el.hasAttribute('data-layer') ? el.getAttribute('d') || '' : '', pieces = 0;
      for (var at = d.indexOf('M'); at !== -1; at = d.indexOf('M', at + 1)) pieces++;
      n += Math.max(1, pieces);
    });
    return n;
  }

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
  // pointer passes through to the drawing. It holds one lasting group placed
  // like the drawing's flip group, and in it the shade, the copies, the boxes
  // around lit parts and the hover outline; lighting only changes what these
  // hold. Copies of items drawn straight in a layer group go in without a
  // transform of their own: each transform is one more piece the browser
  // sorts into the page's compositing layers when the lit layer changes.
  var litParts = null; // {placed, copies, marks}

  function ensureLitLayer() {
    if (litLayer || !S.svg) return litLayer;
    litLayer = document.createElementNS(SVG_NS, 'svg');
    litLayer.setAttribute('class', 'lumo-lit');
    litLayer.setAttribute('aria-hidden', 'true');
    litLayer.setAttribute('preserveAspectRatio', S.svg.getAttribute('preserveAspectRatio') || 'xMidYMid meet');
    litLayer.setAttribute('viewBox', drawnVb.join(' '));
    var placed = svgChild(litLayer, 'g', 'lumo-placed');
    var shade = svgChild(placed, 'rect', 'lumo-shade');
    // Something the lasting group always paints: while it has painted content,
    // copies come and go inside what the browser already sorted into layers.
    // When the group went from nothing painted to something (or back), the
    // browser sorted every piece of the page again, 30-50 ms on a big board.
    var keep = svgChild(placed, 'rect', 'lumo-keep');
    keep.setAttribute('width', '0.001');
    keep.setAttribute('height', '0.001');
    // far beyond any view the zoom limits allow, also where a gesture uncovers
    var reach = 60 * Math.max(S.vb0[2], S.vb0[3]);
    [['x', S.vb0[0] - reach], ['y', S.vb0[1] - reach], ['width', 2 * reach], ['height', 2 * reach]]
      .forEach(function (a) { shade.setAttribute(a[0], a[1]); });
    litParts = { placed: placed, copies: svgChild(placed, 'g', 'lumo-copies'), marks: svgChild(placed, 'g', 'lumo-marks') };
    S.svg.parentNode.insertBefore(litLayer, S.svg.nextSibling);
    return litLayer;
  }

  function svgChild(parent, tag, cls) {
    var el = parent.appendChild(document.createElementNS(SVG_NS, tag));
    el.setAttribute('class', cls);
    return el;
  }

  // Redraws the copies of the lit items and the boxes around lit parts, as
  // the drawing shows them now (side, shown layers).
  function drawLit() {
    var layer = ensureLitLayer();
    if (!layer) return;
    var on = lit.length > 0 || litBoxes.length > 0;
    var copies = document.createDocumentFragment();
    var toPlaced = on ? placeLitParts() : null;
    var parent = null, group = null;
    for (var i = 0; i < lit.length; i++) {
      var el = lit[i];
      if (el.parentNode !== parent) {
        parent = el.parentNode;
        group = shown(parent) ? copies.appendChild(placedGroup(toPlaced.multiply(parent.getScreenCTM()))) : null;
      }
      if (group) keptCopies(el).forEach(function (copy) { group.appendChild(copy); });
    }
    litParts.copies.replaceChildren(copies);
    // boxes around parts on a board; a schematic's parts are lit without
    litParts.marks.replaceChildren(flipGroup() ? drawMarks(litBoxes) : document.createDocumentFragment());
    layer.classList.toggle('on', on);
  }

  // Places the lasting group like the flip group (or the drawing's root, when
  // it has none); returns the matrix from the screen to that group.
  function placeLitParts() {
    var flip = flipGroup();
    var toRoot = S.svg.getScreenCTM().inverse();
    if (!flip) {
      setPlacement(litParts.placed, null);
      return toRoot;
    }
    var flipCtm = flip.getScreenCTM();
    setPlacement(litParts.placed, toRoot.multiply(flipCtm));
    return flipCtm.inverse();
  }

  // The hover outline of a pad or via: a copy in the lit layer, so the
  // drawing is never restyled. The pad itself carries class pad-hl as a mark.
  var hovered = null;

  function markHover(el) {
    el.classList.add('pad-hl');
    hovered = el;
    if (!ensureLitLayer()) return;
    var g = placedGroup(placeLitParts().multiply(el.parentNode.getScreenCTM()));
    g.setAttribute('class', 'lumo-hover');
    g.appendChild(litCopy(el));
    litParts.placed.appendChild(g);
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
    setPlacement(g, m);
    return g;
  }

  // Gives a group the transform m, none when m is (nearly) the identity or
  // null; an unchanged transform is left alone.
  function setPlacement(g, m) {
    var still = !m || (near(m.a, 1) && near(m.b, 0) && near(m.c, 0) && near(m.d, 1) && near(m.e, 0) && near(m.f, 0));
    var transform = still ? null : 'matrix(' + [m.a, m.b, m.c, m.d, m.e, m.f].join(' ') + ')';
    if (transform === g.getAttribute('transform')) return;
    if (transform === null) g.removeAttribute('transform'); else g.setAttribute('transform', transform);
  }

  function near(x, y) { return Math.abs(x - y) < 1e-6; }

  // The drawing's items never change once mounted, so a net lit again (as
  // the pointer moves back over it) reuses the copies made the first time.
  function keptCopies(el) {
    var copies = copyOf.get(el);
    if (!copies) copyOf.set(el, copies = unwrapped(litCopy(el)));
    return copies;
  }

  // A pad or via is copied as its shapes without their group, which the
  // copy does not need: a third fewer elements for the browser to style in
  // the frame that lights a busy net. Each shape takes what it had from the
  // group: its colour, or an overlay's highlight colour. Any other copy
  // stays as it is.
  var GROUP_PAINT = ['fill', 'style'];

  function unwrapped(copy) {
    var unwrap = copy.localName === 'g' && !copy.hasAttribute('transform') &&
      (copy.classList.contains('lumo-pad') || copy.classList.contains('lumo-via'));
    if (!unwrap) return [copy];
    var shapes = Array.prototype.slice.call(copy.children);
    shapes.forEach(function (shape) {
      GROUP_PAINT.forEach(function (name) {
        var value = copy.getAttribute(name);
        if (value !== null && !shape.hasAttribute(name)) shape.setAttribute(name, value);
      });
    });
    return shapes;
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
      do keptCopies(queue[next++]); while (next < queue.length && deadline.timeRemaining() > 1);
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
    // held in a group while it is made, so that the copy itself (a pad that
    // is its shape) can be turned or replaced like any shape inside a group
    var holder = document.createElementNS(SVG_NS, 'g');
    var copy = holder.appendChild(el.cloneNode(true));
    withoutIdentity(copy);
    if (copy.firstElementChild || copy.hasAttribute('transform') || copy.localName === 'rect') {
      var inner = copy.getElementsByTagName('*');
      for (var i = 0; i < inner.length; i++) withoutIdentity(inner[i]);
      each(holder.querySelectorAll('[transform]'), unturn);
      each(holder.querySelectorAll('rect'), unsquare);
    }
    return holder.removeChild(holder.firstElementChild);
  }

  // A square-cornered rectangle in one colour is, to the browser, an opaque
  // part of its layer, and one that comes or goes makes it sort every piece of
  // the page into layers again (4 ms of glasgow's lit frame). A copy draws it
  // as a path, which the browser does not read that way.
  function unsquare(rect) {
    var v = numbers(rect, RECT, 4);
    if (v && !v.rx && !v.ry) rect.parentNode.replaceChild(turnedPath(rect, 0, QUARTERS[0], 0, 0), rect);
  }

  var RECT = ['x', 'y', 'width', 'height', 'rx', 'ry'];

  // A turned pad is a shape in a group that turns it about the pad's centre
  // (an oval hole turns itself). In a copy, the shape is written where the
  // turn puts it and loses the transform (see the lit layer above): a circle,
  // or a rectangle or ellipse turned by quarter turns, stays what it is; a
  // rectangle turned by any other angle becomes a path.
  var TURN = /^rotate\(\s*(-?[\d.]+)[\s,]+(-?[\d.]+)[\s,]+(-?[\d.]+)\s*\)$/;

  function unturn(el) {
    var m = TURN.exec(el.getAttribute('transform'));
    var wrapper = el.localName === 'g';
    var shape = wrapper ? el.firstElementChild : el;
    if (!m || !shape || (wrapper && (el.attributes.length !== 1 || el.children.length !== 1 || shape.hasAttribute('transform')))) return;
    var degrees = Number(m[1]), q = degrees / 90, quarter = Math.round(q);
    var exact = Math.abs(q - quarter) < 1e-9;
    var turn = exact ? QUARTERS[((quarter % 4) + 4) % 4] : [Math.cos(degrees * Math.PI / 180), Math.sin(degrees * Math.PI / 180)];
    var turned = exact || shape.localName === 'circle'
      ? (turnShape(shape, turn[0], turn[1], Number(m[2]), Number(m[3])) ? shape : null)
      : turnedPath(shape, degrees, turn, Number(m[2]), Number(m[3]));
    if (!turned) return;
    if (wrapper || turned !== shape) el.parentNode.replaceChild(turned, el); else el.removeAttribute('transform');
  }

  // cos and sin of 0 to 3 quarter turns, exact
  var QUARTERS = [[1, 0], [0, 1], [-1, 0], [0, -1]];

  // Moves a circle's, ellipse's or rectangle's centre by the turn (cos, sin)
  // about (cx, cy), swapping width and height (radii) for an odd quarter turn.
  function turnShape(shape, cos, sin, cx, cy) {
    var rect = shape.localName === 'rect';
    var names = rect ? RECT : ['cx', 'cy', 'rx', 'ry', 'r'];
    if (!rect && shape.localName !== 'circle' && shape.localName !== 'ellipse') return false;
    var v = numbers(shape, names, rect ? 4 : 2);
    if (!v) return false;
    var t = turnPoint(rect ? v.x + v.width / 2 : v.cx, rect ? v.y + v.height / 2 : v.cy, [cos, sin], cx, cy);
    var tx = t[0], ty = t[1];
    var swap = Math.abs(sin) === 1;
    var put = function (name, value) { if (value !== null) shape.setAttribute(name, round(value)); };
    if (swap) {
      shape.removeAttribute('rx');
      shape.removeAttribute('ry');
      put('rx', v.ry);
      put('ry', v.rx);
    }
    if (!rect) {
      put('cx', tx);
      put('cy', ty);
      return true;
    }
    var w = swap ? v.height : v.width, h = swap ? v.width : v.height;
    put('x', tx - w / 2);
    put('y', ty - h / 2);
    put('width', w);
    put('height', h);
    return true;
  }

  // The point (x, y) turned by `turn` ([cos, sin]) about (cx, cy).
  function turnPoint(x, y, turn, cx, cy) {
    return [cx + (x - cx) * turn[0] - (y - cy) * turn[1], cy + (x - cx) * turn[1] + (y - cy) * turn[0]];
  }

  // A rectangle (rounded or not) turned by `degrees` about (cx, cy), as a
  // path with the rectangle's other attributes; null for other shapes.
  function turnedPath(shape, degrees, turn, cx, cy) {
    var v = shape.localName === 'rect' ? numbers(shape, RECT, 4) : null;
    if (!v) return null;
    var at = function (x, y) {
      var t = turnPoint(x, y, turn, cx, cy);
      return round(t[0]) + ' ' + round(t[1]);
    };
    // the corner radii as SVG resolves them: one stands for both, at most half a side
    var rx = Math.min(v.rx !== null ? v.rx : (v.ry || 0), v.width / 2), ry = Math.min(v.ry !== null ? v.ry : (v.rx || 0), v.height / 2);
    var x0 = v.x, y0 = v.y, x1 = v.x + v.width, y1 = v.y + v.height;
    if (!(rx > 0 && ry > 0)) return asPath(shape, v, 'M' + at(x0, y0) + 'L' + at(x1, y0) + 'L' + at(x1, y1) + 'L' + at(x0, y1) + 'Z');
    var corner = function (x, y) { return 'A' + round(rx) + ' ' + round(ry) + ' ' + degrees + ' 0 1 ' + at(x, y); };
    return asPath(shape, v, 'M' + at(x0 + rx, y0) + 'L' + at(x1 - rx, y0) + corner(x1, y0 + ry) + 'L' + at(x1, y1 - ry) +
      corner(x1 - rx, y1) + 'L' + at(x0 + rx, y1) + corner(x0, y1 - ry) + 'L' + at(x0, y0 + ry) + corner(x0 + rx, y0) + 'Z');
  }

  // A path with outline d and a shape's attributes other than its geometry
  // (the names in v) and its transform.
  function asPath(shape, v, d) {
    var path = document.createElementNS(SVG_NS, 'path');
    var names = shape.getAttributeNames();
    for (var i = 0; i < names.length; i++) {
      if (!has(v, names[i]) && names[i] !== 'transform') path.setAttribute(names[i], shape.getAttribute(names[i]));
    }
    path.setAttribute('d', d);
    return path;
  }

  // The named attributes of an element as numbers (null where absent); null
  // when one is not a number or one of the first `required` is missing.
  function numbers(el, names, required) {
    var v = {};
    for (var i = 0; i < names.length; i++) {
      var text = el.getAttribute(names[i]);
      v[names[i]] = text === null ? null : Number(text);
      if (isNaN(v[names[i]]) || (v[names[i]] === null && i < required)) return null;
    }
    return v;
  }

  function round(x) { return String(Math.round(x * 1e6) / 1e6); }

  // A copy keeps only the layer of a track (its highlight rule names it).
  function withoutIdentity(c) {
    var names = c.getAttributeNames();
    for (var a = 0; a < names.length; a++) {
      if (names[a].lastIndexOf('data-', 0) === 0 && names[a] !== 'data-layer') c.removeAttribute(names[a]);
    }
    var cls = c.getAttribute('class');
    if (cls !== null && cls.indexOf('hl') >= 0) c.classList.remove('hl', 'pad-hl');
  }

  // Boxes [x0, y0, x1, y1] in board units, as rectangles.
  function drawMarks(boxes) {
    var marks = document.createDocumentFragment();
    boxes.forEach(function (b) {
      var r = marks.appendChild(document.createElementNS(SVG_NS, 'rect'));
      r.setAttribute('x', b[0]);
      r.setAttribute('y', b[1]);
      r.setAttribute('width', Math.max(0, b[2] - b[0]));
      r.setAttribute('height', Math.max(0, b[3] - b[1]));
    });
    return marks;
  }

  // The chip under the drawing says what is lit. It is written once the lit
  // drawing has been painted: on a big board, the frame that changes the
  // chip's text costs 30-50 ms more (the browser sorts every piece of the
  // page into layers again), which would hold back the lit drawing. Only the
  // latest wish is written, and only when it changes what the chip shows.
  var chipWanted = null; // html to show after the next painted frame
  var chipShown = '';

  function setChip(html) {
    if (chipWanted === null) afterPaint(writeChip);
    chipWanted = html;
  }

  function writeChip() {
    var html = chipWanted;
    chipWanted = null;
    var chip = $('netchip');
    if (!chip || html === chipShown) return;
    chipShown = html;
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
    lightItems(items, [], '<b>net</b> ' + name + ' <span class="muted">\u00b7 ' + netCount(id) + ' items</span>');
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
