#!/usr/bin/env node
// Builds the English pronunciation dictionaries (us_gold, us_silver, gb_gold, gb_silver) from the
// CMU pronouncing dictionary. Usage: build-lexicon.mjs <node_modules folder> <output folder>
// Words with one pronunciation and the disambiguated heteronyms go to gold; words with several
// readings keep their first one in silver. Clitics, titles and clock times that the dictionary
// lacks are added to gold. The British pair uses a British vowel and rhoticity
// mapping; the British ending rules (-s, -ed, -ing) are the lexicon code's.
// As a module it lends its ARPAbet conversion to tools that need the dictionary's other readings.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export async function loadDictionary(modules) {
  const entry = path.join(modules, 'cmu-pronouncing-dictionary', 'index.js');
  return (await import(pathToFileURL(entry).href)).dictionary;
}

const vowels = {
  AA: 'ɑ', AE: 'æ', AH: 'ʌ', AO: 'ɔ', AW: 'W', AY: 'I', EH: 'ɛ', ER: 'ɜɹ', EY: 'A',
  IH: 'ɪ', IY: 'i', OW: 'O', OY: 'Y', UH: 'ʊ', UW: 'u',
};
const consonants = {
  B: 'b', CH: 'ʧ', D: 'd', DH: 'ð', F: 'f', G: 'ɡ', HH: 'h', JH: 'ʤ', K: 'k', L: 'l', M: 'm',
  N: 'n', NG: 'ŋ', P: 'p', R: 'ɹ', S: 's', SH: 'ʃ', T: 't', TH: 'θ', V: 'v', W: 'w', Y: 'j',
  Z: 'z', ZH: 'ʒ',
};

export function convert(arpabet, british) {
  const phones = arpabet.trim().split(/\s+/);
  let out = '';
  for (let i = 0; i < phones.length; i++) {
    const m = /^([A-Z]+)([012])?$/.exec(phones[i]);
    if (!m) return null;
    const [, base, stress] = m;
    const mark = stress === '1' ? 'ˈ' : stress === '2' ? 'ˌ' : '';
    if (base in vowels) {
      let v = vowels[base];
      if (base === 'AH' && stress === '0') v = 'ə';
      if (base === 'ER') v = stress === '0' ? 'əɹ' : 'ɜɹ';
      if (british) {
        if (base === 'OW') v = 'Q';
        if (base === 'ER') v = stress === '0' ? 'ə' : 'ɜː';
        if (base === 'AA') v = 'ɑː';
        if (base === 'AO') v = 'ɔː';
      }
      out += mark + v;
    } else if (base in consonants) {
      if (british && base === 'R') {
        // Non-rhotic: an r is only spoken before a vowel.
        const next = phones[i + 1];
        if (!next || !/^[A-Z]+[012]$/.test(next)) continue;
      }
      out += consonants[base];
    } else {
      return null;
    }
  }
  return out;
}

// Letter names for the spelled-out reading.
const letters = {
  A: 'EY1', B: 'B IY1', C: 'S IY1', D: 'D IY1', E: 'IY1', F: 'EH1 F', G: 'JH IY1', H: 'EY1 CH',
  I: 'AY1', J: 'JH EY1', K: 'K EY1', L: 'EH1 L', M: 'EH1 M', N: 'EH1 N', O: 'OW1', P: 'P IY1',
  Q: 'K Y UW1', R: 'AA1 R', S: 'EH1 S', T: 'T IY1', U: 'Y UW1', V: 'V IY1',
  W: 'D AH1 B AH0 L Y UW0', X: 'EH1 K S', Y: 'W AY1', Z: 'Z IY1',
};
const britishLetters = { Z: 'Z EH1 D' };

// Heteronyms: which CMU reading each part of speech takes. A rule is a predicate over the
// ARPAbet variants; keys are the lexicon's tag keys.
const firstStressed = (v) => /^[^012]*[A-Z]+1/.test(v);
const laterStressed = (v) => !firstStressed(v);
const endsAte = (v) => /EY[012] T$/.test(v);
const endsSchwaT = (v) => /(AH0|IH0) T$/.test(v);
const stressShift = ['present', 'object', 'project', 'produce', 'permit', 'conduct', 'contract',
  'desert', 'refuse', 'increase', 'decrease', 'export', 'import', 'progress', 'subject', 'suspect',
  'rebel', 'insult', 'contest', 'convict', 'convert', 'record', 'perfect', 'conflict', 'protest',
  'survey', 'transport', 'torment', 'upset', 'extract', 'escort', 'compound', 'combat', 'content',
  'console', 'digest', 'discount', 'entrance', 'invalid', 'minute', 'address', 'reject', 'attribute'];
const ateWords = ['moderate', 'separate', 'estimate', 'graduate', 'alternate', 'associate',
  'delegate', 'approximate', 'duplicate', 'advocate', 'elaborate', 'appropriate', 'deliberate',
  'designate', 'intimate', 'articulate', 'aggregate', 'coordinate', 'degenerate', 'subordinate'];
const explicit = {
  read: { DEFAULT: 'R IY1 D', VBD: 'R EH1 D', VBN: 'R EH1 D' },
  use: { DEFAULT: 'Y UW1 S', NOUN: 'Y UW1 S', VERB: 'Y UW1 Z' },
  used: { DEFAULT: 'Y UW1 Z D', VBD: 'Y UW1 S T' },
  uses: { DEFAULT: 'Y UW1 S IH0 Z', NOUN: 'Y UW1 S IH0 Z', VERB: 'Y UW1 Z IH0 Z' },
  lead: { DEFAULT: 'L IY1 D', VERB: 'L IY1 D', VBD: 'L EH1 D', VBN: 'L EH1 D' },
  live: { DEFAULT: 'L IH1 V', VERB: 'L IH1 V', ADJ: 'L AY1 V', ADV: 'L AY1 V' },
  wind: { DEFAULT: 'W IH1 N D', NOUN: 'W IH1 N D', VERB: 'W AY1 N D' },
  close: { DEFAULT: 'K L OW1 S', ADJ: 'K L OW1 S', ADV: 'K L OW1 S', VERB: 'K L OW1 Z' },
  house: { DEFAULT: 'HH AW1 S', NOUN: 'HH AW1 S', VERB: 'HH AW1 Z' },
  excuse: { DEFAULT: 'IH0 K S K Y UW1 S', NOUN: 'IH0 K S K Y UW1 S', VERB: 'IH0 K S K Y UW1 Z' },
  abuse: { DEFAULT: 'AH0 B Y UW1 S', NOUN: 'AH0 B Y UW1 S', VERB: 'AH0 B Y UW1 Z' },
  tear: { DEFAULT: 'T EH1 R', NOUN: 'T IH1 R', VERB: 'T EH1 R' },
  wound: { DEFAULT: 'W UW1 N D', NOUN: 'W UW1 N D', VBD: 'W AW1 N D', VBN: 'W AW1 N D' },
  bow: { DEFAULT: 'B AW1', NOUN: 'B OW1', VERB: 'B AW1' },
  does: { DEFAULT: 'D AH1 Z', VERB: 'D AH1 Z', NOUN: 'D OW1 Z' },
};

// Readings the dictionary lacks or gets wrong for running text. Clitics that follow another clitic
// ("shouldn't've", "y'all'd") are looked up on their own, so they need a reading of their own.
const clitics = { "'ve": 'AH0 V', "'d": 'D', "'ll": 'AH0 L', "'re": 'ER0' };
// Function words whose first reading in the dictionary is reduced further than the model was taught to
// hear it: "and" as "ənd" was heard as "in" by a speech recogniser (4 of the listening set's 112 sentences).
const fullForms = { and: 'AE0 N D' };
// Titles the tokenizer keeps with their full stop before a name, and the word each stands for.
const titles = {
  'mr.': 'mr', 'mrs.': 'mrs', 'ms.': 'ms', 'dr.': 'doctor', 'prof.': 'professor',
  'st.': 'saint', 'mt.': 'mount', 'gen.': 'general', 'col.': 'colonel', 'capt.': 'captain',
  'lt.': 'lieutenant', 'sgt.': 'sergeant', 'rev.': 'reverend', 'fr.': 'father', 'hon.': 'honorable',
  'sen.': 'senator', 'rep.': 'representative', 'gov.': 'governor', 'pres.': 'president',
};
// Month and weekday abbreviations the tokenizer keeps with their full stop before a date.
const calendar = {
  'jan.': 'january', 'feb.': 'february', 'mar.': 'march', 'apr.': 'april', 'jun.': 'june', 'jul.': 'july',
  'aug.': 'august', 'sep.': 'september', 'sept.': 'september', 'oct.': 'october', 'nov.': 'november',
  'dec.': 'december', 'mon.': 'monday', 'tue.': 'tuesday', 'tues.': 'tuesday', 'wed.': 'wednesday',
  'thu.': 'thursday', 'thur.': 'thursday', 'thurs.': 'thursday', 'fri.': 'friday', 'sat.': 'saturday',
  'sun.': 'sunday',
};
// British spellings the dictionary lacks beside the American one it has ("40 litres" was spelled out
// letter by letter), each with the American word's readings.
const britishSpellings = {
  litre: 'liter', litres: 'liters', decilitre: 'deciliter', calibre: 'caliber', sombre: 'somber',
  meagre: 'meager',
};
// All-capital initialisms whose lower-case form the dictionary reads as a word ("the UN" was "the un").
// Always their letters: the tagger takes "US" for the pronoun even after "the" ("met the US team"), so
// only a sentence written all in capitals ("TELL US") reads them wrongly now.
const initialisms = ['UN', 'US'];
const units = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine', 'ten',
  'eleven', 'twelve', 'thirteen', 'fourteen', 'fifteen', 'sixteen', 'seventeen', 'eighteen', 'nineteen'];
const hourWords = (h) => (h < 20 ? [units[h]] : h === 20 ? ['twenty'] : ['twenty', units[h - 20]]);

// Clock times whose minutes the number reader would read wrongly ("9:00" is "nine o'clock", not "nine
// zero zero"; "9:05" is "nine oh five"); other minutes are read as numbers after a silent colon.
function clockTimes(reading) {
  const out = { ':': '' };
  // On the hour a reader says "o'clock" ("5:00 sharp" was "five sharp").
  const oclock = reading("o'clock") === null ? [] : [reading("o'clock")];
  for (let h = 0; h < 24; h++) {
    const hour = hourWords(h).map(reading);
    for (let m = 0; m < 10; m++) {
      const words = m === 0 ? [...hour, ...oclock] : [...hour, reading('oh'), reading(units[m])];
      if (words.some((w) => w === null)) continue;
      for (const key of new Set([`${h}:0${m}`, `${String(h).padStart(2, '0')}:0${m}`])) out[key] = words.join(' ');
    }
  }
  return out;
}

// Every word with its ARPAbet readings in the dictionary's order ("word", "word(2)", ...).
export function readingsByWord(dictionary) {
  const variants = new Map();
  for (const [key, value] of Object.entries(dictionary)) {
    const word = key.replace(/\(\d+\)$/, '');
    if (!variants.has(word)) variants.set(word, []);
    variants.get(word).push(value);
  }
  return variants;
}

function tagged(word, british, readings) {
  const result = {};
  for (const [tag, arpabet] of Object.entries(readings)) result[tag] = convert(arpabet, british);
  return result;
}

function heteronym(word, list) {
  if (explicit[word]) return explicit[word];
  if (stressShift.includes(word)) {
    const noun = list.find(firstStressed);
    const verb = list.find(laterStressed);
    if (noun && verb) return { DEFAULT: noun, NOUN: noun, ADJ: noun, VERB: verb };
  }
  if (ateWords.includes(word)) {
    const verb = list.find(endsAte);
    const other = list.find(endsSchwaT);
    if (verb && other) return { DEFAULT: other, NOUN: other, ADJ: other, VERB: verb };
  }
  return null;
}

// The homographs of the labelled homograph set: one reading per pronunciation the set tells
// apart, under the key that the homograph disambiguator (or the tagger) picks. The table's rows
// come most frequent first; a word the rules above leave with one reading reads that one by default.
export function homographReadings(file) {
  const readings = new Map();
  const lines = fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.length > 0).slice(1);
  for (const line of lines) {
    const [word, , key, arpabet] = line.split('\t');
    if (!readings.has(word)) readings.set(word, []);
    readings.get(word).push({ key, arpabet });
  }
  return readings;
}

function withHomographReadings(word, readings, list, homographs) {
  const rows = homographs.get(word);
  if (!rows) return readings;
  const merged = { ...(readings ?? { DEFAULT: rows[0].arpabet }) };
  for (const { key, arpabet } of rows) merged[key] = arpabet;
  // An adjective read as the noun is: the tagger's adjective takes the noun's reading too.
  if (merged.NOUN && !rows.some((r) => r.key === 'ADJ') && !(readings && readings.ADJ)) merged.ADJ = merged.NOUN;
  return merged;
}

function build(variants, british, homographs) {
  const gold = {};
  const silver = {};
  for (const [word, list] of variants) {
    const readings = withHomographReadings(word, heteronym(word, list), list, homographs);
    if (readings) {
      gold[word] = tagged(word, british, readings);
      continue;
    }
    const phonemes = convert(list[0], british);
    if (phonemes === null) continue;
    (list.length === 1 ? gold : silver)[word] = phonemes;
  }
  for (const [letter, arpabet] of Object.entries(letters)) {
    gold[letter] = convert((british && britishLetters[letter]) || arpabet, british);
  }
  const reading = (word) => (variants.has(word) ? convert(variants.get(word)[0], british) : null);
  for (const [clitic, arpabet] of Object.entries(clitics)) gold[clitic] = convert(arpabet, british);
  for (const [word, arpabet] of Object.entries(fullForms)) {
    delete silver[word];
    gold[word] = convert(arpabet, british);
  }
  for (const [title, word] of [...Object.entries(titles), ...Object.entries(calendar)]) {
    const phonemes = reading(word);
    if (phonemes !== null) gold[title] = phonemes;
  }
  for (const [spelling, american] of Object.entries(britishSpellings)) {
    if (!variants.has(spelling) && variants.has(american)) {
      const target = american in gold ? gold : silver;
      if (american in target) target[spelling] = target[american];
    }
  }
  const spelled = (word) => [...word].map((l) => convert((british && britishLetters[l]) || letters[l], british)).join('');
  for (const initialism of initialisms) gold[initialism] = spelled(initialism);
  Object.assign(gold, clockTimes(reading));
  // The minus sign (U+2212), which no number reading knows.
  if (reading('minus') !== null) gold['\u2212'] = reading('minus');
  return { gold, silver };
}

function sorted(object) {
  const out = {};
  for (const key of Object.keys(object).sort()) out[key] = object[key];
  return out;
}

export function writeAtomically(file, text) {
  const tmp = `${file}.tmp-${process.pid}`;
  fs.writeFileSync(tmp, text);
  fs.renameSync(tmp, file);
}

const homographTable = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'Tindrel', 'data',
  'homographs', 'readings.tsv');

async function main() {
  const [modules, outDir] = process.argv.slice(2);
  if (!modules || !outDir) {
    console.error('usage: build-lexicon.mjs <node_modules> <output folder>');
    process.exit(2);
  }
  const variants = readingsByWord(await loadDictionary(modules));
  const homographs = homographReadings(homographTable);
  for (const word of homographs.keys()) if (!variants.has(word)) variants.set(word, []);
  fs.mkdirSync(outDir, { recursive: true });
  for (const [prefix, british] of [['us', false], ['gb', true]]) {
    const { gold, silver } = build(variants, british, homographs);
    writeAtomically(path.join(outDir, `${prefix}_gold.json`), JSON.stringify(sorted(gold)));
    writeAtomically(path.join(outDir, `${prefix}_silver.json`), JSON.stringify(sorted(silver)));
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) await main();
