
  // ---- KiCad text markup in net names --------------------------------------
  // "~{RESET}" is an overbar, "V_{BAT}" a subscript, "x^{2}" a superscript and
  // "{slash}" one of KiCad's escaped characters. A name becomes display HTML
  // and a plain form without the markup; search matches both and the raw name.

  var MARKUP_TAGS = { '~': ['<span class="ovl">', '</span>'], '_': ['<sub>', '</sub>'], '^': ['<sup>', '</sup>'] };
  var MARKUP_WORDS = {
    slash: '/', backslash: '\\', lt: '<', gt: '>', colon: ':', dblquote: '"', quote: '\'', comma: ',',
    space: ' ', tab: ' ', return: ' ', brl: '{', brr: '}', bar: '|', tilde: '~', dollar: '$', caret: '^'
  };

  function parseMarkup(text) {
    text = String(text);
    var html = '', plain = '', open = [];
    for (var i = 0; i < text.length; i++) {
      var c = text[i];
      if (has(MARKUP_TAGS, c) && text[i + 1] === '{') {
        html += MARKUP_TAGS[c][0];
        open.push(c);
        i++;
        continue;
      }
      if (c === '}' && open.length) {
        html += MARKUP_TAGS[open.pop()][1];
        continue;
      }
      var end = c === '{' ? text.indexOf('}', i) : -1;
      var word = end > i ? text.slice(i + 1, end) : '';
      if (word && has(MARKUP_WORDS, word)) {
        html += esc(MARKUP_WORDS[word]);
        plain += MARKUP_WORDS[word];
        i = end;
        continue;
      }
      html += esc(c);
      plain += c;
    }
    while (open.length) html += MARKUP_TAGS[open.pop()][1];
    return { html: html, plain: plain };
  }

  var netMarkup = {};  // net id -> parsed name, filled as names are shown

  function netName(id) {
    var names = netNames();
    return has(names, id) ? String(names[id]) : null;
  }

  function netDisplay(id) {
    if (!has(netMarkup, id)) netMarkup[id] = parseMarkup(netName(id) || '');
    return netMarkup[id];
  }

  // The card's and chip's name of a net: "(no net)" for net 0, "net N" without a name.
  function netLabelHtml(id) {
    if (netName(id) !== null) return netDisplay(id).html;
    return id === '0' ? '(no net)' : 'net ' + esc(id);
  }
