
  // ---- enrichment: stock, price, tier, popularity, wiki --------------------

  var ENRICH_RETRIES = 20;
  var ENRICH_WAIT_MS = 1500;
  var inflight = {};    // enrichment keys with a request under way

  function enrich(mpn, lcsc) {
    var key = mpn + '|' + (lcsc || '');
    S.enrichKey = key;
    if (has(S.enrichCache, key)) { renderEnrich(key, S.enrichCache[key]); return; }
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
    if (a.popularity !== null && a.popularity !== undefined) pills += '<span class="pill pop">\u2605 ' + esc(a.popularity) + '</span>';
    var html = '<div class="pills">' + pills + '</div>';
    // only web addresses become links: a javascript: or data: address would run on click
    if (a.wiki_url && /^https?:\/\//i.test(String(a.wiki_url))) {
      html += '<a class="ci-wiki" href="' + esc(a.wiki_url) + '" target="_blank" rel="noopener noreferrer">wiki page \u2197</a>';
    }
    el.innerHTML = html;
  }
