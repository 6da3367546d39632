
  // ---- mount ------------------------------------------------------------------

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

  // Shows a drawing with its metadata and name. Everything from the last
  // board goes: the selection and its pin, the chip, the search and the card.
  // The first drawing of the page takes up the view the address names.
  function mount(svgText, meta, name) {
    S.meta = meta || { net_names: {}, components: [] };
    S.name = name ? String(name) : '';
    S.pinned = null;
    netMarkup = {};
    resetSearch();
    unpinCard();
    unlight();
    var box = $('svgbox');
    var drawing = safeSvg(svgText);
    box.replaceChildren();
    if (drawing) box.appendChild(drawing);
    var svg = box.querySelector('svg');
    S.svg = null;
    pointers = {};
    gesture = null;
    indexItems(box);
    index = boardEntries();
    setTitle();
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
    wirePointer(svg);
    buildLayers();
    buildNets();
    buildBom();
    writeStat();
    buildSchPanel();
    if (!hashRestored) applyHash();
    hashRestored = true;
    stateChanged();
  }
