// The browser a web test runs in: named by the test's argument (chromium,
// firefox, or a path to either's program), else by QUORVEL_WEB_BROWSER,
// else Debian's Chromium. Both answer the calls of Browser.js's CBrowser.
'use strict';
const path = require('path');
const { CBrowser } = require('./Browser');
const { CFirefox } = require('./Firefox');

const kPrograms = { chromium: '/usr/lib/chromium/chromium', firefox: '/usr/bin/firefox-esr' };

function chooseBrowser(argument) {
  const named = argument || process.env.QUORVEL_WEB_BROWSER || 'chromium';
  const kind = kPrograms[named] ? named : /firefox/i.test(path.basename(named)) ? 'firefox' : /chrom/i.test(path.basename(named)) ? 'chromium' : null;
  if (!kind) throw new Error(`no browser is known as "${named}" (chromium, firefox, or a path to either)`);
  return { kind, label: kind === 'firefox' ? 'Firefox' : 'Chromium', executable: kPrograms[named] ? kPrograms[kind] : named };
}

// Starts the chosen browser headless on a profile folder.
function startBrowser(choice, profile, extraArgs = []) {
  if (choice.kind === 'firefox') return new CFirefox(choice.executable, profile);
  return new CBrowser(choice.executable, profile, extraArgs);
}

module.exports = { chooseBrowser, startBrowser };
