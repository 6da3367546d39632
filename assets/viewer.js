// lumo-layout-viewer: the browser side of the board viewer. It mounts an
// identity-tagged SVG with its metadata and makes it interactive with plain
// DOM queries over the drawing's classes and data attributes: hover cards,
// net highlighting, net list, layer panel, side switch, pan and zoom.
(function () {
  'use strict';

  // key, label, visible at mount
  var LAYERS = [
    ['copperF', 'Copper · Top', true], ['copperB', 'Copper · Bot', true],
    ['maskF', 'Mask · Top', true], ['maskB', 'Mask · Bot', true],
    ['silkF', 'Silk · Top', true], ['silkB', 'Silk · Bot', true],
    ['fabF', 'Fab · Top', true], ['fabB', 'Fab · Bot', true],
    ['crtydF', 'Courtyard · Top', false], ['crtydB', 'Courtyard · Bot', false],
    ['edge', 'Board edge', true]
  ];
  var SIDED = ['copper', 'mask', 'silk', 'fab', 'crtyd'];
  var INNER_OPACITY = '0.4'; // inner copper shows beneath both sides, dimmed
  var STACK = ['mask', 'copper', 'silk', 'fab', 'crtyd']; // bottom to top within one side
  var ENRICH_RETRIES = 20;
  var ENRICH_WAIT_MS = 1500;
  var CARD_OFFSET = 14;

  var S = {
    meta: null,
    pinned: null,
    enrichCache: {},
    enrichKey: null,
    svg: null,
    vb: null,
    vb0: null,
    side: 'top'
  };
  var byNet = {};       // net id -> the drawing's elements of that net
  var lit = [];         // elements that carry class hl
  var inflight = {};    // enrichment keys with a request under way
  var drag = null;      // {x, y, vb} while a button is held

  function $(id) { return document.getElementById(id); }

  function esc(value) {
    return String(value).replace(/&/g, '&amp;').replace(/</g, '&lt;')
      .replace(/>/g, '&gt;').replace(/"/g, '&quot;');
  }

  function netNames() { return (S.meta && S.meta.net_names) || {}; }
  function components() { return (S.meta && S.meta.components) || []; }

  // ---- mount -------------------------------------------------------------

  // A drawing parsed as SVG (never as HTML) with everything that could run
  // script removed: script and foreignObject elements, on* handlers and any
  // attribute holding a javascript: link (animations included). Null when
  // the text is not an SVG document.
  function safeSvg(svgText) {
    var doc = new DOMParser().parseFromString(String(svgText || ''), 'image/svg+xml');
    var root = doc.documentElement;
    if (!root || root.localName !== 'svg' || doc.getElementsByTagName('parsererror').length) return null;
    var banned = root.querySelectorAll('script, foreignObject');
    for (var b = 0; b < banned.length; b++) banned[b].remove();
    var all = [root].concat(Array.prototype.slice.call(root.querySelectorAll('*')));
    all.forEach(function (el) {
      Array.prototype.slice.call(el.attributes).forEach(function (attr) {
        var name = attr.localName.toLowerCase();
        var value = attr.value.replace(/[\u0000-\u0020]/g, '').toLowerCase();
        if (name.indexOf('on') === 0 || value.indexOf('javascript:') !== -1) el.removeAttributeNode(attr);
      });
    });
    return document.importNode(root, true);
  }

  function mount(svgText, meta) {
    S.meta = meta || { net_names: {}, components: [] };
    var box = $('svgbox');
    var drawing = safeSvg(svgText);
    box.replaceChildren();
    if (drawing) box.appendChild(drawing);
    var svg = box.querySelector('svg');
    S.svg = null;
    byNet = {};
    lit = [];
    if (!svg) return;
    svg.removeAttribute('width');
    svg.removeAttribute('height');
    svg.style.width = '100%';
    svg.style.height = '100%';
    var vb = (svg.getAttribute('viewBox') || '0 0 10 10').trim().split(/\s+/).map(Number);
    S.svg = svg;
    svg.classList.toggle('lumo-self', !svg.querySelector('.lumo-overlay'));
    S.vb = vb.slice();
    S.vb0 = vb.slice();
    indexNets(svg);
    wirePointer(svg);
    wirePanZoom(svg);
    buildLayers();
    buildNets();
    writeStat();
    applyChrome();
  }

  function indexNets(svg) {
    var items = svg.querySelectorAll('[data-net]');
    for (var i = 0; i < items.length; i++) {
      var id = items[i].getAttribute('data-net');
      (byNet[id] || (byNet[id] = [])).push(items[i]);
    }
  }

  // ---- nets: highlight, pin, chip, list ------------------------------------

  function highlight(id) {
    if (id === null || id === undefined || id === '0' || id === '') { clear(); return; }
    id = String(id);
    if (!S.svg) return;
    S.svg.classList.add('dim');
    for (var i = 0; i < lit.length; i++) lit[i].classList.remove('hl');
    lit = byNet[id] || [];
    for (var j = 0; j < lit.length; j++) lit[j].classList.add('hl');
    var names = S.meta && S.meta.net_names;
    var name = names && Object.prototype.hasOwnProperty.call(names, id) ? names[id] : '(unnamed)';
    setChip('<b>net</b> ' + esc(name) + ' <span class="muted">· ' + lit.length + ' items</span>');
    markRows(id);
  }

  function clear() {
    if (S.pinned !== null) return;
    if (S.svg) S.svg.classList.remove('dim');
    for (var i = 0; i < lit.length; i++) lit[i].classList.remove('hl');
    lit = [];
    markRows(null);
    setChip('');
  }

  function togglePin(id) {
    S.pinned = S.pinned === id ? null : id;
    if (S.pinned !== null) highlight(id); else clear();
  }

  function setChip(html) {
    var chip = $('netchip');
    if (!chip) return;
    chip.innerHTML = html;
    chip.style.display = html ? 'block' : 'none';
  }

  function markRows(id) {
    var list = $('netlist');
    if (!list) return;
    var rows = list.querySelectorAll('.netrow');
    for (var i = 0; i < rows.length; i++) rows[i].classList.toggle('sel', rows[i].getAttribute('data-net') === id);
  }

  function buildNets() {
    var list = $('netlist');
    if (!list) return;
    var names = netNames();
    var ids = Object.keys(names).filter(function (id) { return id !== '0' && names[id]; });
    ids.sort(function (a, b) { return String(names[a]).localeCompare(String(names[b])); });
    list.innerHTML = ids.length
      ? ids.map(function (id) {
        return '<div class="netrow" data-net="' + esc(id) + '">' + esc(names[id]) + '</div>';
      }).join('')
      : '<div class="muted">no named nets</div>';
    list.onclick = function (e) {
      var row = e.target.closest('.netrow');
      if (row) togglePin(row.getAttribute('data-net'));
    };
  }

  function writeStat() {
    var stat = $('stat');
    if (!stat) return;
    var meta = S.meta || {};
    stat.textContent = components().length + ' components · ' + (meta.track_count || 0) + ' tracks · ' +
      Object.keys(netNames()).length + ' nets';
  }

  function applyChrome() {
    var show = window.innerWidth > 620;
    ['side', 'stat'].forEach(function (id) {
      var el = $(id);
      if (el) el.style.display = show ? '' : 'none';
    });
  }

  // ---- pointer: hover cards and clicks -------------------------------------

  function wirePointer(svg) {
    svg.addEventListener('mousemove', function (e) {
      var pad = e.target.closest('.lumo-pad');
      var via = pad ? null : e.target.closest('.lumo-via');
      unmarkHover();
      if (pad) {
        pad.classList.add('pad-hl');
        padCard(pad, e);
      } else if (via) {
        via.classList.add('pad-hl');
        viaCard(via, e);
      } else {
        hideCard();
      }
    });
    svg.addEventListener('mouseleave', function () {
      unmarkHover();
      hideCard();
    });
    svg.addEventListener('click', function (e) {
      var item = e.target.closest('[data-net]');
      if (!item) {
        S.pinned = null;
        clear();
        return;
      }
      togglePin(item.getAttribute('data-net'));
    });
  }

  function unmarkHover() {
    if (!S.svg) return;
    var marked = S.svg.querySelectorAll('.pad-hl');
    for (var i = 0; i < marked.length; i++) marked[i].classList.remove('pad-hl');
  }

  function netLabel(id) {
    var names = netNames();
    if (Object.prototype.hasOwnProperty.call(names, id)) return names[id];
    return id === '0' ? '(no net)' : 'net ' + id;
  }

  function row(key, value) {
    return '<div class="ci-row"><span class="ci-k">' + key + '</span><span class="ci-v">' + esc(value) + '</span></div>';
  }

  function padCard(pad, e) {
    var card = $('card');
    if (!card) return;
    var ref = pad.getAttribute('data-ref');
    var comp = components().filter(function (c) { return c.reference === ref; })[0] || {};
    var num = pad.getAttribute('data-pad');
    var side = pad.getAttribute('data-side') === 'B' ? 'bottom' : 'top';
    var html = '<div class="ci-h"><span class="ci-ref">' + esc(ref || '?') + ' · pad ' + esc(num || '?') +
      '</span><span class="ci-val">' + esc(comp.value || '') + '</span></div>' +
      row('net', netLabel(pad.getAttribute('data-net'))) +
      row('pad', pad.getAttribute('data-size') + ' · ' + pad.getAttribute('data-shape') + ' · ' + side);
    if (comp.mpn) html += row('mpn', comp.mpn);
    if (comp.lcsc) html += row('lcsc', comp.lcsc);
    html += '<div class="ci-enrich" id="ci-enrich">' +
      (comp.mpn ? '<span class="muted">loading price · stock · wiki…</span>' : '') + '</div>';
    card.innerHTML = html;
    card.style.display = 'block';
    placeCard(card, e.clientX, e.clientY);
    if (comp.mpn) enrich(comp.mpn, comp.lcsc);
  }

  function viaCard(via, e) {
    var card = $('card');
    if (!card) return;
    card.innerHTML = '<div class="ci-h"><span class="ci-ref">via</span></div>' +
      row('net', netLabel(via.getAttribute('data-net')));
    card.style.display = 'block';
    placeCard(card, e.clientX, e.clientY);
  }

  function hideCard() {
    var card = $('card');
    if (card) card.style.display = 'none';
  }

  function placeCard(card, cx, cy) {
    var w = card.offsetWidth, h = card.offsetHeight;
    var x = cx + CARD_OFFSET, y = cy + CARD_OFFSET;
    if (x + w > window.innerWidth) x = cx - w - CARD_OFFSET;
    if (y + h > window.innerHeight) y = cy - h - CARD_OFFSET;
    card.style.left = Math.max(4, x) + 'px';
    card.style.top = Math.max(4, y) + 'px';
  }

  // ---- enrichment: stock, price, tier, popularity, wiki --------------------

  function enrich(mpn, lcsc) {
    var key = mpn + '|' + (lcsc || '');
    S.enrichKey = key;
    if (Object.prototype.hasOwnProperty.call(S.enrichCache, key)) { renderEnrich(key, S.enrichCache[key]); return; }
    if (window.__EMBED__ || typeof fetch !== 'function') { renderEnrich(key, null); return; }
    if (inflight[key]) return; // one polling chain per key; it renders when it ends
    inflight[key] = true;
    var url = 'enrich?mpn=' + encodeURIComponent(mpn) + (lcsc ? '&lcsc=' + encodeURIComponent(lcsc) : '');
    var retries = 0;
    var fail = function () {
      delete inflight[key];
      renderEnrich(key, null);
    };
    var ask = function () {
      fetch(url).then(function (r) { return r.text(); }).then(function (text) {
        var answer;
        try { answer = JSON.parse(text); } catch (err) { fail(); return; }
        if (answer && answer.pending === true && retries < ENRICH_RETRIES) {
          retries++;
          setTimeout(ask, ENRICH_WAIT_MS);
          return;
        }
        delete inflight[key];
        S.enrichCache[key] = answer;
        renderEnrich(key, answer);
      }, fail);
    };
    ask();
  }

  function renderEnrich(key, a) {
    var el = $('ci-enrich');
    if (!el || S.enrichKey !== key) return;
    if (!a || a.error) {
      el.innerHTML = '<span class="muted">enrichment unavailable</span>';
      return;
    }
    var pills = '';
    if (a.stock !== null && a.stock !== undefined) {
      pills += a.stock > 0 ? '<span class="pill ok">' + esc(a.stock) + ' in stock</span>'
        : '<span class="pill no">no stock</span>';
    }
    if (a.price) pills += '<span class="pill">' + esc(a.price) + '</span>';
    if (a.tier) pills += '<span class="pill tier">' + esc(a.tier) + '</span>';
    if (a.popularity !== null && a.popularity !== undefined) pills += '<span class="pill pop">★ ' + esc(a.popularity) + '</span>';
    var html = '<div class="pills">' + pills + '</div>';
    // only web addresses become links: a javascript: or data: address would run on click
    if (a.wiki_url && /^https?:\/\//i.test(String(a.wiki_url))) {
      html += '<a class="ci-wiki" href="' + esc(a.wiki_url) + '" target="_blank" rel="noopener noreferrer">wiki page ↗</a>';
    }
    el.innerHTML = html;
  }

  // ---- pan and zoom ---------------------------------------------------------

  function setViewBox(vb) {
    S.vb = vb;
    if (S.svg) S.svg.setAttribute('viewBox', vb.join(' '));
  }

  function wirePanZoom(svg) {
    svg.addEventListener('wheel', function (e) {
      e.preventDefault();
      var r = svg.getBoundingClientRect();
      var x = S.vb[0], y = S.vb[1], w = S.vb[2], h = S.vb[3];
      var f = e.deltaY > 0 ? 1.12 : 0.893;
      var mx = x + ((e.clientX - r.left) / r.width) * w;
      var my = y + ((e.clientY - r.top) / r.height) * h;
      var nw = Math.min(S.vb0[2] * 8, Math.max(S.vb0[2] / 200, w * f));
      var nh = nw * h / w;
      setViewBox([mx - (mx - x) * nw / w, my - (my - y) * nh / h, nw, nh]);
    }, { passive: false });
    svg.addEventListener('mousedown', function (e) {
      drag = { x: e.clientX, y: e.clientY, vb: S.vb.slice() };
    });
  }

  function onDragMove(e) {
    if (!drag || !S.svg) return;
    var r = S.svg.getBoundingClientRect();
    var dx = (e.clientX - drag.x) * drag.vb[2] / r.width;
    var dy = (e.clientY - drag.y) * drag.vb[3] / r.height;
    setViewBox([drag.vb[0] - dx, drag.vb[1] - dy, drag.vb[2], drag.vb[3]]);
  }

  function fit() {
    if (S.vb0) setViewBox(S.vb0.slice());
  }

  // ---- layers and sides -----------------------------------------------------

  function layerGroup(key) {
    return S.svg ? S.svg.querySelector('.lumo-layer-' + key) : null;
  }

  // An inner layer's key ("In1") stands for its copper and its zone groups.
  function layerGroups(key) {
    var keys = /^In\d+$/.test(key) ? ['zone' + key, 'copper' + key] : [key];
    return keys.map(layerGroup).filter(Boolean);
  }

  function showLayer(key, on) {
    layerGroups(key).forEach(function (g) { g.style.display = on ? '' : 'none'; });
  }

  // The inner copper layers the drawing has, as [key, label, visible] rows.
  function innerLayers() {
    var numbers = {};
    var groups = S.svg ? S.svg.querySelectorAll('[class*="lumo-layer-copperIn"], [class*="lumo-layer-zoneIn"]') : [];
    for (var i = 0; i < groups.length; i++) {
      var m = /lumo-layer-(?:copper|zone)In(\d+)/.exec(groups[i].getAttribute('class'));
      if (m) numbers[m[1]] = true;
    }
    return Object.keys(numbers).map(Number).sort(function (a, b) { return a - b; }).map(function (n) {
      layerGroups('In' + n).forEach(function (g) { g.style.opacity = INNER_OPACITY; });
      return ['In' + n, 'Copper · In' + n, true];
    });
  }

  function buildLayers() {
    var panel = $('layers');
    if (!panel) return;
    var html = '<div id="sidebtns"><span class="lbl">Front side</span>' +
      '<button class="sidebtn on" data-side="top">Top</button>' +
      '<button class="sidebtn" data-side="bottom">Bottom</button></div>';
    var rows = LAYERS.concat(innerLayers());
    rows.forEach(function (l) {
      html += '<div class="lyr"><input type="checkbox" data-layer="' + l[0] + '"' + (l[2] ? ' checked' : '') +
        '><span class="lyr-name" data-raise="' + l[0] + '">' + l[1] + '</span></div>';
    });
    panel.innerHTML = html;
    panel.onchange = function (e) {
      var key = e.target.getAttribute('data-layer');
      if (key) showLayer(key, e.target.checked);
    };
    panel.onclick = function (e) {
      var raise = e.target.getAttribute('data-raise');
      var side = e.target.getAttribute('data-side');
      if (raise) raiseLayer(raise);
      else if (side) setSide(side);
    };
    setSide('top');
    rows.forEach(function (l) { if (!l[2]) showLayer(l[0], false); });
  }

  function raiseLayer(key) {
    var groups = layerGroups(key);
    var flip = S.svg && S.svg.querySelector('.lumo-flip');
    if (!groups.length || !flip) return;
    groups.forEach(function (g) { flip.appendChild(g); });
    var box = $('layers').querySelector('input[data-layer="' + key + '"]');
    if (box && !box.checked) {
      box.checked = true;
      showLayer(key, true);
    }
  }

  function setSide(side) {
    S.side = side;
    var flip = S.svg && S.svg.querySelector('.lumo-flip');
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
    var overlay = flip.querySelector('.lumo-overlay');
    if (overlay) flip.appendChild(overlay);
    if (side === 'bottom') {
      var cx = parseFloat(flip.getAttribute('data-cx'));
      flip.setAttribute('transform', 'translate(' + String(2 * (isNaN(cx) ? 0 : cx)) + ' 0) scale(-1 1)');
    } else {
      flip.removeAttribute('transform');
    }
    SIDED.forEach(function (b) {
      var farGroup = layerGroup(b + far), nearGroup = layerGroup(b + near);
      if (farGroup) farGroup.style.opacity = '0.28';
      if (nearGroup) nearGroup.style.opacity = '1';
    });
    var buttons = document.querySelectorAll('#sidebtns .sidebtn');
    for (var i = 0; i < buttons.length; i++) buttons[i].classList.toggle('on', buttons[i].getAttribute('data-side') === side);
  }

  // ---- boot -----------------------------------------------------------------

  function boot() {
    var fitButton = $('fitbtn');
    if (fitButton) fitButton.addEventListener('click', fit);
    window.addEventListener('resize', applyChrome);
    window.addEventListener('mousemove', onDragMove);
    window.addEventListener('mouseup', function () { drag = null; });
    if (window.__PCB__) {
      window.__EMBED__ = true;
      mount(window.__PCB__.svg, window.__PCB__.meta);
      return;
    }
    watchBoard();
  }

  // ---- live board -----------------------------------------------------------

  var BOARD_POLL_MS = 1000;
  var seenVersion;
  var watching = false;

  function showEmpty(text) { $('svgbox').innerHTML = '<div class="empty">' + text + '</div>'; }

  function loadState() {
    return fetch('state').then(function (r) { return r.text(); }).then(function (text) {
      var state = JSON.parse(text);
      if (state && state.svg) mount(state.svg, state.meta || {});
      else showEmpty('No board loaded. POST a .kicad_pcb to /load.');
    });
  }

  function boardVersion() {
    return fetch('state/version').then(function (r) { return r.json(); })
      .then(function (answer) { return answer.version; }, function () { return undefined; });
  }

  // Asks for the board's version at most once a second and fetches the whole
  // state first and whenever the version changed, so a board loaded by anyone
  // shows by itself.
  function watchBoard() {
    boardVersion().then(function (version) {
      if (watching && version === seenVersion) return null;
      var first = !watching;
      watching = true;
      seenVersion = version;
      return loadState().catch(function () { if (first) showEmpty('server unreachable'); });
    }).then(function () { setTimeout(watchBoard, BOARD_POLL_MS); });
  }

  window.LumoPcb = {
    mount: mount,
    fit: fit,
    highlightNet: function (id) { highlight(id === null || id === undefined ? id : String(id)); }
  };

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', boot);
  else boot();
})();
