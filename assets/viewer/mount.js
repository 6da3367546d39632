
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
    disarm(root);
    var all = root.getElementsByTagName('*');
    for (var i = 0; i < all.length; i++) disarm(all[i]);
    return document.adoptNode(root);
  }

  // Removes an element's on* handlers and javascript: links. Only a value
  // with a colon can hold a link, so most values need no closer look.
  function disarm(el) {
    var attrs = el.attributes;
    for (var a = attrs.length - 1; a >= 0; a--) {
      var name = attrs[a].localName.toLowerCase(), value = attrs[a].value;
      if (name.indexOf('on') === 0 ||
          (value.indexOf(':') !== -1 && value.replace(/[\u0000-\u0020]/g, '').toLowerCase().indexOf('javascript:') !== -1)) {
        el.removeAttributeNode(attrs[a]);
      }
    }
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
    S.vb = vb.slice();
    S.vb0 = vb.slice();
    drawView();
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
