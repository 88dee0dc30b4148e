#!/usr/bin/env node
// Proposes the homograph readings table (Tindrel/data/homographs/readings.tsv): for each
// pronunciation of the homograph data set, the lexicon key it is stored under and the CMU
// pronouncing dictionary reading closest to the set's own transcription. Run once; the table is
// then checked by hand and committed, so this is never part of the build.
//   map-homographs.mjs <node_modules folder> <data folder>   (writes <data folder>/readings.tsv)
// Rows it could not settle are printed; their readings are written by hand.
import fs from 'node:fs';
import path from 'node:path';
import { loadDictionary, readingsByWord, convert, writeAtomically } from './build-lexicon.mjs';

export function readTsv(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.length > 0);
  const unquote = (f) => (f.startsWith('"') && f.endsWith('"') ? f.slice(1, -1).replaceAll('""', '"') : f);
  const [header, ...rows] = lines.map((l) => l.split('\t').map(unquote));
  return rows.map((r) => Object.fromEntries(header.map((h, i) => [h, r[i]])));
}

// The set's US transcriptions in the lexicon's phoneme letters, stress marks dropped.
const ipaPairs = [['eɪ', 'A'], ['aɪ', 'I'], ['oʊ', 'O'], ['aʊ', 'W'], ['ɔɪ', 'Y'], ['dʒ', 'ʤ'], ['tʃ', 'ʧ'],
  ['ɚ', 'əɹ'], ['ɝ', 'ɜɹ'], ['ɜː', 'ɜɹ'], ['ɑː', 'ɑ'], ['iː', 'i'], ['uː', 'u'], ['ɔː', 'ɔ'], ['g', 'ɡ'],
  ['r', 'ɹ'], ['e', 'ɛ'], ['o', 'O'], ['a', 'ɑ'], ['y', 'j']];
function segmentsOfIpa(ipa) {
  let s = ipa.replace(/[ˈˌ'ː0-9.\s-]/g, (c) => (c === 'ː' ? 'ː' : ''));
  for (const [from, to] of ipaPairs) s = s.replaceAll(from, to);
  return s.replaceAll('ː', '');
}
const vowelLetters = 'AIOWYiuæɑəɛɜɪʊʌɔ';
function stressedVowelOfIpa(ipa) {
  const at = ipa.indexOf("'");
  if (at < 0) return 0;
  return [...segmentsOfIpa(ipa.slice(0, at))].filter((c) => vowelLetters.includes(c)).length;
}
function stressedVowelOfArpabet(arpabet) {
  const vowels = arpabet.split(' ').filter((p) => /[012]$/.test(p));
  return Math.max(0, vowels.findIndex((v) => v.endsWith('1')));
}
function distance(a, b) {
  const d = Array.from({ length: a.length + 1 }, (_, i) => [i, ...Array(b.length).fill(0)]);
  for (let j = 1; j <= b.length; j++) d[0][j] = j;
  for (let i = 1; i <= a.length; i++)
    for (let j = 1; j <= b.length; j++)
      d[i][j] = Math.min(d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
  return d[a.length][b.length];
}

// The set's transcription in ARPAbet, for readings the dictionary lacks: ' stresses the next
// vowel, ˌ gives it secondary stress.
const arpaOfIpa = [['eɪ', 'EY'], ['aɪ', 'AY'], ['oʊ', 'OW'], ['aʊ', 'AW'], ['ɔɪ', 'OY'], ['ʤ', 'JH'], ['dʒ', 'JH'],
  ['ʧ', 'CH'], ['tʃ', 'CH'], ['ɚ', 'ER'], ['ɜː', 'ER'], ['ɑː', 'AA'], ['iː', 'IY'], ['uː', 'UW'], ['ɔː', 'AO'],
  ['ɑ', 'AA'], ['ɔ', 'AO'], ['æ', 'AE'], ['ɛ', 'EH'], ['e', 'EH'], ['ɪ', 'IH'], ['i', 'IY'], ['ʊ', 'UH'],
  ['u', 'UW'], ['ʌ', 'AH'], ['ə', 'AH'], ['o', 'OW'], ['a', 'AA'], ['b', 'B'], ['d', 'D'], ['f', 'F'],
  ['ɡ', 'G'], ['g', 'G'], ['h', 'HH'], ['j', 'Y'], ['y', 'Y'], ['k', 'K'], ['l', 'L'], ['m', 'M'],
  ['ŋ', 'NG'], ['n', 'N'], ['p', 'P'], ['ɹ', 'R'], ['r', 'R'], ['s', 'S'], ['ʃ', 'SH'], ['θ', 'TH'],
  ['ð', 'DH'], ['t', 'T'], ['v', 'V'], ['w', 'W'], ['ʒ', 'ZH'], ['z', 'Z']];
const arpaVowels = new Set(['EY', 'AY', 'OW', 'AW', 'OY', 'ER', 'AA', 'IY', 'UW', 'AO', 'AE', 'EH', 'IH', 'UH', 'AH']);
function arpabetOfIpa(ipa) {
  const phones = [];
  let stress = '0';
  let i = 0;
  const s = ipa.replace(/[0-9.\s-]/g, '');
  while (i < s.length) {
    if (s[i] === "'" || s[i] === 'ˈ') { stress = '1'; i++; continue; }
    if (s[i] === 'ˌ') { stress = '2'; i++; continue; }
    if (s[i] === 'ː') { i++; continue; }
    const pair = arpaOfIpa.find(([from]) => s.startsWith(from, i));
    if (!pair) return null;
    i += pair[0].length;
    if (arpaVowels.has(pair[1])) { phones.push(pair[1] + stress); stress = '0'; }
    else phones.push(pair[1]);
  }
  return phones.join(' ');
}

// Where the set's transcription is broken or the dictionary's reading fits Kokoro better.
const readingByHand = { abuses_vrb: 'AH0 B Y UW1 Z AH0 Z', tear_nou: 'T IH1 R', moderate_vrb: 'M AA1 D ER0 EY2 T' };
// The metal keeps a key of its own, so that a tagged noun ("take the lead") keeps the common
// reading; the past of "wind" is the past tense, not every verb "wound".
const keyByHand = { lead_nou: 'lead_nou', wound_vrb: 'VBD' };

const posKeys = { vrb: 'VERB', nou: 'NOUN', adj: 'ADJ', 'adj-nou': 'NOUN', past: 'VBD', present: 'VERB' };

async function main() {
  const [modules, dataDir] = process.argv.slice(2);
  if (!modules || !dataDir) {
    console.error('usage: map-homographs.mjs <node_modules> <data folder>');
    process.exit(2);
  }
  const variants = readingsByWord(await loadDictionary(modules));
  const ids = readTsv(path.join(dataDir, 'wordids.tsv'));
  const out = ['homograph\twordid\tkey\tarpabet'];
  // Each homograph's most frequent pronunciation in the training part comes first: the lexicon
  // reads it when nothing else decides.
  const counts = new Map();
  for (const t of readTsv(path.join(dataDir, 'train.tsv'))) counts.set(t.wordid, (counts.get(t.wordid) ?? 0) + 1);
  ids.sort((a, b) => (a.homograph === b.homograph ? (counts.get(b.wordid) ?? 0) - (counts.get(a.wordid) ?? 0) : 0));
  const byWord = new Map();
  for (const row of ids) {
    if (!byWord.has(row.homograph)) byWord.set(row.homograph, []);
    byWord.get(row.homograph).push(row);
  }
  for (const [word, rows] of byWord) {
    const list = variants.get(word) ?? [];
    const taken = new Set();
    const picks = [];
    for (const row of rows) {
      const suffix = row.wordid.includes('_') ? row.wordid.slice(row.wordid.indexOf('_') + 1) : '';
      let key = keyByHand[row.wordid] ?? posKeys[suffix];
      if (!key || taken.has(key)) key = row.wordid;
      taken.add(key);
      const want = segmentsOfIpa(row.pronunciation);
      let best = null;
      let bestScore = Infinity;
      for (const arpabet of list) {
        const have = (convert(arpabet, false) ?? '').replace(/[ˈˌ]/g, '');
        const score = distance(want, have) +
          2 * Math.abs(stressedVowelOfIpa(row.pronunciation) - stressedVowelOfArpabet(arpabet));
        if (score < bestScore) [best, bestScore] = [arpabet, score];
      }
      picks.push({ row, key, best, bestScore });
    }
    // A dictionary reading serves the closest of the set's pronunciations; the others, and any
    // without a close reading, take the set's own transcription.
    for (const pick of picks) {
      const rival = picks.find((p) => p !== pick && p.best === pick.best && p.bestScore < pick.bestScore);
      if (pick.best === null || pick.bestScore > 1 || rival) {
        pick.best = arpabetOfIpa(pick.row.pronunciation);
        console.log(`from the set: ${pick.row.wordid} /${pick.row.pronunciation}/ -> ${pick.best}`);
      }
      if (readingByHand[pick.row.wordid]) pick.best = readingByHand[pick.row.wordid];
      out.push(`${word}\t${pick.row.wordid}\t${pick.key}\t${pick.best ?? ''}`);
    }
    const chosen = picks.map((p) => p.best);
    if (new Set(chosen).size < chosen.length) console.log(`same reading twice: ${word}: ${chosen.join(' | ')}`);
  }
  writeAtomically(path.join(dataDir, 'readings.tsv'), `${out.join('\n')}\n`);
}

if (process.argv[1] && import.meta.url.endsWith(path.basename(process.argv[1]))) await main();
