
  // ---- layers and sides -----------------------------------------------------

  // The tick boxes, in this order, for the groups the drawing has: key,
  // label, shown at mount. An inner layer's key ("In1") stands for its copper
  // and zone groups; groups not named here get a row under their own key.
  var LAYERS = [
    ['copperF', 'Copper \u00b7 Top', true], ['copperB', 'Copper \u00b7 Bot', true],
    ['zoneF', 'Zones \u00b7 Top', true], ['zoneB', 'Zones \u00b7 Bot', true],
    ['padF', 'Pads \u00b7 Top', true], ['padB', 'Pads \u00b7 Bot', true],
    ['via', 'Vias', true],
    ['maskF', 'Mask \u00b7 Top', true], ['maskB', 'Mask \u00b7 Bot', true],
    ['silkF', 'Silk \u00b7 Top', true], ['silkB', 'Silk \u00b7 Bot', true],
    ['fabF', 'Fab \u00b7 Top', true], ['fabB', 'Fab \u00b7 Bot', true],
    ['crtydF', 'Courtyard \u00b7 Top', false], ['crtydB', 'Courtyard \u00b7 Bot', false],
    ['crtyd', 'Courtyard', false],
    ['edge', 'Board edge', true]
  ];
  var SIDED = ['copper', 'mask', 'silk', 'fab', 'crtyd'];
  var INNER_OPACITY = '0.4'; // inner copper shows beneath both sides, dimmed
  var STACK = ['mask', 'copper', 'silk', 'fab', 'crtyd']; // bottom to top within one side
  var FAR_OPACITY = '0.28';

  // The drawing's flip group and layer groups ("lumo-layer-KEY", children of
  // the flip group or of the root), found once per drawing: a query for a
  // group the drawing lacks would visit every element of a big board.
  var drawn = { svg: null, flip: null, layers: {} };

  function drawingParts() {
    if (drawn.svg === S.svg) return drawn;
    drawn = { svg: S.svg, flip: null, layers: {} };
    if (!S.svg) return drawn;
    drawn.flip = childOfClass(S.svg, 'lumo-flip');
    // in document order, so the panel lists unknown groups as they are drawn
    each(S.svg.children, function (g) {
      if (g === drawn.flip) each(g.children, keepLayer); else keepLayer(g);
    });
    return drawn;
  }

  function keepLayer(g) {
    var m = /^lumo-layer-(\S+)/.exec(g.getAttribute('class') || '');
    if (m && g.localName === 'g' && !has(drawn.layers, m[1])) drawn.layers[m[1]] = g;
  }

  function childOfClass(parent, name) {
    for (var c = parent.firstElementChild; c; c = c.nextElementSibling) {
      if (c.classList.contains(name)) return c;
    }
    return null;
  }

  function flipGroup() { return drawingParts().flip; }

  function layerGroup(key) {
    var layers = drawingParts().layers;
    return has(layers, key) ? layers[key] : null;
  }

  function layerGroups(key) {
    var keys = /^In\d+$/.test(key) ? ['zone' + key, 'copper' + key] : [key];
    return keys.map(layerGroup).filter(Boolean);
  }

  function showLayer(key, on) {
    layerGroups(key).forEach(function (g) { g.style.display = on ? '' : 'none'; });
    drawLit();
  }

  // The layer rows for the groups present: the table's first, then any other
  // group, then the inner copper layers (dimmed).
  function presentLayers() {
    var keys = [], inner = {};
    Object.keys(drawingParts().layers).forEach(function (key) {
      var m = /^(?:copper|zone)(In\d+)$/.exec(key);
      if (m) inner[m[1]] = true; else keys.push(key);
    });
    var known = LAYERS.filter(function (l) { return keys.indexOf(l[0]) !== -1; });
    var others = keys.filter(function (k) { return !LAYERS.some(function (l) { return l[0] === k; }); })
      .map(function (k) { return [k, k, true]; });
    var inners = Object.keys(inner).sort(naturalCompare).map(function (k) {
      layerGroups(k).forEach(function (g) { g.style.opacity = INNER_OPACITY; });
      return [k, 'Copper \u00b7 ' + k, true];
    });
    return known.concat(others, inners);
  }

  function buildLayers() {
    var panel = $('layers');
    var rows = presentLayers();
    if (panel) {
      panel.innerHTML = rows.map(function (l) {
        return '<div class="lyr"><input type="checkbox" data-layer="' + esc(l[0]) + '" aria-label="Show ' + esc(l[1]) + '"' +
          (l[2] ? ' checked' : '') + '><span class="lyr-name" data-raise="' + esc(l[0]) + '" tabindex="0" role="button" ' +
          'title="Raise above the others">' + esc(l[1]) + '</span></div>';
      }).join('');
      panel.onchange = function (e) {
        var key = e.target.getAttribute('data-layer');
        if (key) showLayer(key, e.target.checked);
      };
      panel.onclick = function (e) {
        var raise = e.target.getAttribute('data-raise');
        if (raise) raiseLayer(raise);
      };
      panel.onkeydown = function (e) {
        if ((e.key === 'Enter' || e.key === ' ') && e.target.getAttribute('data-raise')) {
          e.preventDefault();
          raiseLayer(e.target.getAttribute('data-raise'));
        }
      };
    }
    setSide('top');
    rows.forEach(function (l) { if (!l[2]) showLayer(l[0], false); });
  }

  function raiseLayer(key) {
    var groups = layerGroups(key);
    var flip = flipGroup();
    if (!groups.length || !flip) return;
    groups.forEach(function (g) { flip.appendChild(g); });
    var box = $('layers') && $('layers').querySelector('input[data-layer="' + key + '"]');
    if (box && !box.checked) {
      box.checked = true;
      showLayer(key, true);
    }
  }

  function flipSide() {
    setSide(S.side === 'bottom' ? 'top' : 'bottom');
  }

  function setSide(side) {
    S.side = side;
    var buttons = document.querySelectorAll('.sidebtn');
    for (var i = 0; i < buttons.length; i++) {
      var on = buttons[i].getAttribute('data-side') === side;
      buttons[i].classList.toggle('on', on);
      buttons[i].setAttribute('aria-pressed', String(on));
    }
    stateChanged();
    var flip = flipGroup();
    if (!flip) return;
    var near = side === 'bottom' ? 'B' : 'F', far = side === 'bottom' ? 'F' : 'B';
    // A drawing without overlay carries its identities on its own pad and via
    // groups: like the overlay, they stay above the layers so they can be picked.
    var order = STACK.map(function (b) { return b + far; })
      .concat(STACK.map(function (b) { return b + near; }), ['edge', 'pad' + far, 'pad' + near, 'via']);
    order.forEach(function (key) {
      var g = layerGroup(key);
      if (g) flip.appendChild(g);
    });
    var overlay = childOfClass(flip, 'lumo-overlay');
    if (overlay) flip.appendChild(overlay);
    if (side === 'bottom') {
      var cx = parseFloat(flip.getAttribute('data-cx'));
      flip.setAttribute('transform', 'translate(' + String(2 * (isNaN(cx) ? 0 : cx)) + ' 0) scale(-1 1)');
    } else {
      flip.removeAttribute('transform');
    }
    SIDED.forEach(function (b) {
      var farGroup = layerGroup(b + far), nearGroup = layerGroup(b + near);
      if (farGroup) farGroup.style.opacity = FAR_OPACITY;
      if (nearGroup) nearGroup.style.opacity = '1';
    });
    drawLit();
  }
