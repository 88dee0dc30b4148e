#!/usr/bin/env node
// Keeps every held-out word and one in N training words of the American lexicon, for a
// training run that fits a small time budget. Usage: subset-lexicon.mjs <in> <out> <N>
// The part of a word is the trainer's hash rule (HeldOutSplit.h), so the held-out words stay.
import fs from 'node:fs';
import path from 'node:path';

const [inDir, outDir, every] = process.argv.slice(2);
const n = Number(every);
function bucket(word) {
  let h = 2166136261;
  for (const b of Buffer.from(word, 'utf8')) h = Math.imul(h ^ b, 16777619) >>> 0;
  return h % 100;
}
fs.mkdirSync(outDir, { recursive: true });
let trainIndex = 0;
for (const name of ['us_gold.json', 'us_silver.json']) {
  const all = JSON.parse(fs.readFileSync(path.join(inDir, name), 'utf8'));
  const kept = {};
  for (const word of Object.keys(all).sort()) {
    if (bucket(word) >= 12 && trainIndex++ % n !== 0) continue;
    kept[word] = all[word];
  }
  fs.writeFileSync(path.join(outDir, name), JSON.stringify(kept));
}
