#!/usr/bin/env node
// Writes the sense signatures of the homographs whose readings differ in meaning
// (Tindrel/data/homographs/senses.tsv) from an installed WordNet 3.0 (Debian's wordnet-base):
// for each reading, the words of the glosses, examples and synonyms of the WordNet senses read so,
// and of their nearest broader and narrower senses, weighted; then per reading the share of its
// senses that write the word with a capital ("*name") and how many it has of each part of speech
// ("*n", "*v", "*a"), and the fixed expressions that hold the word, with the reading each takes
// ("*phrase=lead poisoning"). Which reading each sense and each expression takes is our own table
// below, decided from its gloss. Run by hand when the table changes; the
// output is committed, so neither the build nor the tests need WordNet.
//   wordnet-signatures.mjs [WordNet dict folder] [output file]
//   (defaults: /usr/share/wordnet and Tindrel/data/homographs/senses.tsv)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const dict = process.argv[2] ?? '/usr/share/wordnet';
const output = process.argv[3] ?? path.join(root, 'Tindrel/data/homographs/senses.tsv');

// [homograph, reading key, part of speech, synset offsets]. Every sense of the word in the
// parts of speech listed; for a past tense spelt like another word ("wound", "dove"), the senses
// of the verb it is the past of.
const senses = [
  ['affect', 'affect', 'v', '00137313 00019448 02677097 00838061 01767967'],
  ['affect', 'affect_nou-psy', 'n', '07479926'],
  ['bass', 'bass', 'n', '04986796 07032292 09842528 06872354 02803349'],
  ['bass', 'bass', 'a', '01215935'],
  ['bass', 'bass_corp', 'n', '07777945 07777512 02565573'],
  ['bow', 'bow_nou-knot', 'n', '02880189 02879517 02879718 13896100 02880308 00547765'],
  ['bow', 'bow_nou-knot', 'v', '01729313'],
  ['bow', 'bow_nou-ship', 'n', '02880008 07274425 07229341'],
  ['bow', 'bow_nou-ship', 'v', '00898709 00878366 02040291 02062650'],
  ['dove', 'dove', 'n', '01812337 10028123 09250551 07646403 06881494'],
  ['dove', 'VERB', 'v', '01967391 01962883 01962689'],
  ['job', 'job', 'n', '00582388 00719705 03599628 03599761 00584769 00576877 00576717 14410605 06572482 00782792'],
  ['job', 'job', 'v', '02572913 02461063 02420807 02272108'],
  ['job', 'job_bible', 'n', '11085402 10222949 06436939'],
  ['lead', 'lead_nou', 'n', '14643467 03651265 03651084'],
  ['lead', 'lead_nou-vrb', 'n',
    '05157143 05826914 01256743 13893129 06270879 13596422 10648696 08592165 06651577 06271192 05051088 ' +
    '03652932 03604843 01256270'],
  ['lead', 'lead_nou-vrb', 'v',
    '01999816 02635659 02635956 01999441 00771650 02685951 02440244 02687385 02555908 01732939 02686471 ' +
    '01999236 02686625 00813808'],
  ['mate', 'mate', 'n', '10300041 10695050 10300303 10640620 03728811 13743100 10300154 00167764'],
  ['mate', 'mate', 'v', '01428871 01292903 01114493'],
  ['mate', 'NOUN', 'n', '12757668 07926785'],
  ['mobile', 'mobile', 'a', '02128085 01522376 01563494 00346103 00345694'],
  ['mobile', 'mobile_geo', 'n', '09356639 09054480'],
  ['mobile', 'mobile_nou-art', 'n', '03776291'],
  ['nice', 'nice', 'a', '01586342 01993409 01838917 00984333 00641460'],
  ['nice', 'nice_geo', 'n', '08937251'],
  ['row', 'row_1', 'n', '08431437 09417365 03120029 08433447 05045680 00445351'],
  ['row', 'row_1', 'v', '01947014'],
  ['row', 'row_2', 'n', '07184149'],
  ['sake', 'sake', 'n', '05143077 05983347'],
  ['sake', 'sake_jp', 'n', '07891433'],
  ['sow', 'NOUN', 'n', '02396088'],
  ['sow', 'sow', 'v', '01500891 00969388 01501365'],
  ['tear', 'NOUN', 'n', '05405324'],
  ['tear', 'NOUN', 'v', '00066977'],
  ['tear', 'VERB', 'n', '09410928 00510723 00391086'],
  ['tear', 'VERB', 'v', '01573533 01556364 02055285 01384293'],
  ['wound', 'wound_nou-vrb', 'n', '14298815 07340249 07497122 00403783'],
  ['wound', 'wound_nou-vrb', 'v', '00069879 01793195'],
  ['wound', 'VBD', 'a', '02318208'],
  ['wound', 'VBD', 'v', '01882832 02738701 01522294 01522070 01516983 01455202'],
];

const files = { n: 'data.noun', v: 'data.verb', a: 'data.adj', s: 'data.adj' };
const cache = new Map();
function synset(pos, offset) {
  const file = path.join(dict, files[pos]);
  if (!cache.has(file)) cache.set(file, fs.readFileSync(file));
  const data = cache.get(file);
  const start = Number(offset);
  const end = data.indexOf(10, start);
  const line = data.subarray(start, end).toString('latin1');
  if (!line.startsWith(offset)) throw new Error(`${files[pos]}: no synset at ${offset}`);
  const bar = line.indexOf(' | ');
  const fields = line.slice(0, bar).split(' ');
  const count = parseInt(fields[3], 16);
  const written = [];
  for (let i = 0; i < count; i++) written.push(fields[4 + 2 * i].replace(/\(.*\)$/, ''));
  const words = written.map((w) => w.toLowerCase());
  let at = 4 + 2 * count;
  const pointers = [];
  const pointerCount = Number(fields[at++]);
  for (let i = 0; i < pointerCount; i++, at += 4) pointers.push([fields[at], fields[at + 2], fields[at + 1]]);
  return { words, written, gloss: line.slice(bar + 3), pointers };
}

const letters = (text) => text.toLowerCase().match(/[a-z]+/g) ?? [];
// Words of its own sense count fully, those of the broader and narrower senses half.
const own = { words: 2, gloss: 1 };
const related = { words: 1, gloss: 0.5 };
const relations = new Set(['@', '@i', '~', '~i', '&']);
const bags = new Map();
// Per reading, how many of its senses there are and how many write the word with a capital (a
// name: "Job", "Mobile").
const names = new Map();
// Per reading, how many of its senses each part of speech has: a reading named for one ("VERB" for
// "tear") may hold another's senses too (a tear in the cloth).
const parts = new Map();
for (const [homograph, reading, pos, offsets] of senses) {
  const key = `${homograph}\t${reading}`;
  if (!bags.has(key)) bags.set(key, new Map());
  if (!names.has(key)) names.set(key, [0, 0]);
  if (!parts.has(key)) parts.set(key, new Map());
  parts.get(key).set(pos, (parts.get(key).get(pos) ?? 0) + offsets.split(' ').length);
  const bag = bags.get(key);
  const add = (words, weight) => {
    for (const w of words) if (w.length > 2 && w !== homograph) bag.set(w, (bag.get(w) ?? 0) + weight);
  };
  for (const offset of offsets.split(' ')) {
    const s = synset(pos, offset);
    const counts = names.get(key);
    counts[1] += 1;
    if (s.written.some((w) => w.toLowerCase() === homograph && w !== homograph)) counts[0] += 1;
    add(s.words.flatMap(letters), own.words);
    add(letters(s.gloss), own.gloss);
    for (const [symbol, otherPos, otherOffset] of s.pointers) {
      if (!relations.has(symbol)) continue;
      const r = synset(otherPos, otherOffset);
      add(r.words.flatMap(letters), related.words);
      add(letters(r.gloss), related.gloss);
    }
  }
}
// A signature's words met in the clause in their irregular forms too ("drank" for "drink", "strung"
// for "string"), from WordNet's exception lists: the reader's stemming only strips regular endings.
const irregular = new Map();
for (const file of ['verb.exc', 'noun.exc'])
  for (const line of fs.readFileSync(path.join(dict, file), 'latin1').split('\n')) {
    const [form, base] = line.split(' ');
    if (!form || !base || form.includes('_')) continue;
    if (!irregular.has(base)) irregular.set(base, []);
    irregular.get(base).push(form);
  }
for (const bag of bags.values())
  for (const [word, weight] of [...bag])
    for (const form of irregular.get(word) ?? []) if (!bag.has(form)) bag.set(form, weight);
// The nouns and adjectives of several words WordNet holds with the homograph as one of them ("lead
// poisoning", "sea bass", "in the lead"), each with the reading it takes there, decided by hand from
// its gloss ("-": none, where the words are as often read each by itself, "the rock bass player",
// "the company's lead plant", or in Latin, "primum mobile"). Every such expression must be in the
// table. Its verbs are left out: their particles are prepositions after a noun as often ("a tear
// down her cheek").
const phraseReadings = {
  lead: {
    lead_nou: 'antimonial_lead black_lead green_lead_ore lead_acetate lead_arsenate lead_carbonate ' +
      'lead_chromate lead_colic lead_glass lead_ore lead_pencil lead_poisoning lead_tetraethyl ' +
      'pencil_lead pig_lead red_lead sounding_lead sugar_of_lead tetraethyl_lead ' +
      'white_lead white_lead_ore',
    '-': 'hard_lead lead_line lead_plant lead_tree',
    'lead_nou-vrb': 'clip_lead jumper_lead lead_bank lead_sheet lead_story lead_time in_the_lead',
  },
  bass: {
    bass: 'bass_clarinet bass_clef bass_drum bass_fiddle bass_guitar bass_horn bass_part bass_viol bass_voice ' +
      'double_bass figured_bass ground_bass string_bass thorough_bass',
    bass_corp: 'black_bass black_sea_bass blackmouth_bass channel_bass freshwater_bass kentucky_black_bass ' +
      'largemouth_bass largemouth_black_bass largemouthed_bass largemouthed_black_bass rock_sea_bass ' +
      'sea_bass smallmouth_bass smallmouth_black_bass smallmouthed_bass smallmouthed_black_bass ' +
      'spotted_black_bass stone_bass striped_bass yellow_bass',
    '-': 'rock_bass',
  },
  bow: {
    'bow_nou-knot': 'bow_and_arrow bow_leg bow_legs bow_tie bow_window bow_wood mouth_bow sound_bow violin_bow',
  },
  row: { row_1: 'death_row row_house row_of_bricks skid_row' },
  tear: {
    NOUN: 'tear_duct tear_gas tear_gland tear_sac',
    VERB: 'tear_sheet wear_and_tear',
  },
  wound: { 'wound_nou-vrb': 'blighty_wound flesh_wound raw_wound wound_tumor_virus', VBD: 'wound_up' },
  dove: { dove: 'mourning_dove rock_dove' },
  sow: { NOUN: 'sow_bug sow_thistle' },
  mate: { mate: 'first_mate running_mate soul_mate sparring_mate' },
  job: {
    job: 'coaching_job federal_job_safety_law hand_job hatchet_job inside_job job_action job_application ' +
      'job_candidate job_control job_description job_interview job_lot nose_job snow_job on_the_job',
    job_bible: 'book_of_job',
  },
  mobile: { mobile: 'mobile_canteen mobile_home mobile_phone', mobile_geo: 'mobile_bay mobile_river', '-': 'primum_mobile' },
};
const phrases = [];
// Expressions WordNet lacks, our own: idioms and set compounds whose reading a listener knows at
// once ("get the lead out", "three days in a row", "a stab wound"). None may be in WordNet's
// nouns and adjectives, whose expressions the table above decides.
const idiomReadings = {
  lead: {
    lead_nou: 'get_the_lead_out got_the_lead_out lead_balloon lead_paint lead_pipe lead_weight lead_crystal',
    'lead_nou-vrb': 'lead_singer lead_guitar lead_guitarist lead_vocalist lead_role lead_actor lead_actress ' +
      'take_the_lead takes_the_lead took_the_lead taking_the_lead',
  },
  bass: {
    bass: 'bass_player bass_line bass_guitarist bass_note bass_singer bass_solo',
    bass_corp: 'bass_fishing bass_boat bass_fisherman',
  },
  bow: { 'bow_nou-ship': 'take_a_bow takes_a_bow took_a_bow taking_a_bow across_the_bow' },
  row: { row_1: 'in_a_row front_row back_row' },
  tear: { VERB: 'tear_apart tear_open', NOUN: 'shed_a_tear' },
  wound: { 'wound_nou-vrb': 'stab_wound gunshot_wound knife_wound bullet_wound', VBD: 'wound_down' },
  sow: { sow: 'sow_the_seeds sow_the_seed' },
  sake: { sake_jp: 'hot_sake warm_sake cold_sake' },
};
// A table's expressions as [lemma, homograph, reading], and an expression's row of the output.
const entriesOf = (table) =>
  Object.entries(table).flatMap(([homograph, readings]) =>
    Object.entries(readings).flatMap(([reading, lemmas]) => lemmas.split(' ').map((l) => [l, homograph, reading])));
const phraseRow = (homograph, reading, lemma) => `${homograph}\t${reading}\t*phrase=${lemma.replaceAll('_', ' ')}\t1\n`;
const phraseReading = new Map();
for (const [lemma, homograph, reading] of entriesOf(idiomReadings)) {
  phraseReading.set(lemma, [homograph, reading]);
  phrases.push(phraseRow(homograph, reading, lemma));
}
const idioms = new Set(phraseReading.keys());
for (const [lemma, homograph, reading] of entriesOf(phraseReadings)) phraseReading.set(lemma, [homograph, reading]);
{
  const homographs = new Set(senses.map(([h]) => h));
  const seen = new Set();
  for (const file of ['index.noun', 'index.adj'])
    for (const line of fs.readFileSync(path.join(dict, file), 'latin1').split('\n')) {
      const lemma = line.split(' ')[0];
      if (line.startsWith('  ') || !lemma.includes('_') || /[^a-z_-]/.test(lemma) || seen.has(lemma)) continue;
      if (!lemma.split('_').some((w) => homographs.has(w))) continue;
      seen.add(lemma);
      if (idioms.has(lemma)) throw new Error(`${file}: "${lemma}" is WordNet's; move it to its table`);
      if (!phraseReading.has(lemma)) throw new Error(`${file}: no reading for the expression "${lemma}"`);
      const [homograph, reading] = phraseReading.get(lemma);
      if (reading !== '-') phrases.push(phraseRow(homograph, reading, lemma));
    }
}
let out = '# homograph\treading\tword\tweight   (derived from WordNet 3.0; see WORDNET-LICENSE)\n';
for (const [key, bag] of [...bags].sort(([a], [b]) => (a < b ? -1 : 1)))
  for (const [word, weight] of [...bag].sort(([a], [b]) => (a < b ? -1 : 1)))
    out += `${key}\t${word}\t${weight}\n`;
for (const [key, [capitalised, all]] of [...names].sort(([a], [b]) => (a < b ? -1 : 1)))
  if (capitalised > 0) out += `${key}\t*name\t${capitalised / all}\n`;
for (const [key, counts] of [...parts].sort(([a], [b]) => (a < b ? -1 : 1)))
  for (const [pos, n] of [...counts].sort(([a], [b]) => (a < b ? -1 : 1))) out += `${key}\t*${pos}\t${n}\n`;
for (const row of phrases.sort()) out += row;
const temporary = `${output}.tmp`;
fs.writeFileSync(temporary, out);
fs.renameSync(temporary, output);
console.log(`${bags.size} readings, ${out.split('\n').length - 2} words -> ${output}`);
