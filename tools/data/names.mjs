// Writes the English and German short names of every country code.
// usage: node names.mjs <out.json>

import fs from "node:fs";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const countries = require("i18n-iso-countries");

const names = {};
for (const code of Object.keys(countries.getAlpha2Codes())) {
  names[code] = {
    en: countries.getName(code, "en", { select: "alias" }),
    de: countries.getName(code, "de", { select: "alias" }),
  };
}
fs.writeFileSync(process.argv[2], JSON.stringify(names, null, 1));
