#!/usr/bin/env node
// Writes every American reading of every CMU dictionary word, converted exactly as the lexicon
// build converts them, as JSON {word: [reading, ...]} in the dictionary's order. The lexicon
// keeps one reading per word; scoring and training on the others need them all.
// Usage: cmu-readings.mjs <node_modules folder> <output file>
import { convert, loadDictionary, readingsByWord, writeAtomically } from '../build-lexicon.mjs';

const [modules, outFile] = process.argv.slice(2);
if (!modules || !outFile) {
  console.error('usage: cmu-readings.mjs <node_modules> <output file>');
  process.exit(2);
}
const out = {};
for (const [word, list] of readingsByWord(await loadDictionary(modules))) {
  const readings = [];
  for (const arpabet of list) {
    const phonemes = convert(arpabet, false);
    if (phonemes !== null && !readings.includes(phonemes)) readings.push(phonemes);
  }
  if (readings.length > 0) out[word] = readings;
}
writeAtomically(outFile, JSON.stringify(out));
