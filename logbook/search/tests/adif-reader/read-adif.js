// Reads an ADIF file with adif-parser-ts and prints its records as one JSON array, so the export
// tests can compare what a reader that is not ours finds in the file.
const { AdifParser } = require('adif-parser-ts');
const fs = require('fs');

const parsed = AdifParser.parseAdi(fs.readFileSync(process.argv[2], 'utf8'));
process.stdout.write(JSON.stringify(parsed.records || []));
