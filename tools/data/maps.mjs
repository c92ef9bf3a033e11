// Projects the country shapes and the city table onto every map of the
// data set and writes one JSON file per map: SVG path data in map units
// (1440 x 1440), a colour class per country and the projected cities.
//
// The shapes follow the border rule (README.md, section Borders; the data in
// borders.json): a few lines of the source are redrawn before projecting,
// and the disputed places the data check tests are written beside each map.
//
// usage: node maps.mjs <maps.json> <cities.tsv> <borders.json> <out dir>

import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import * as d3 from "d3-geo";
import * as topojson from "topojson-client";
import polygonClipping from "polygon-clipping";

const require = createRequire(import.meta.url);
const countries = require("i18n-iso-countries");
// 1:50m shapes in general; 1:10m for the maps of small regions ("detail")
const TOPOLOGIES = {
  "50m": () => require("world-atlas/countries-50m.json"),
  "10m": () => require("world-atlas/countries-10m.json"),
};

const MAP_UNITS = 1440;

function readCities(file) {
  const lines = fs.readFileSync(file, "utf8").split("\n");
  const cities = [];
  for (const line of lines) {
    if (!line.trim() || line.startsWith("#")) continue;
    const [key, en, de, country, lat, lon] = line.split("\t");
    cities.push({ key, country, lat: Number(lat), lon: Number(lon) });
  }
  return cities;
}

// Countries keyed by ISO alpha-2; shapes without a code keep their name.
function countryKey(geometry) {
  if (geometry.id) {
    const a2 = countries.numericToAlpha2(geometry.id);
    if (a2) return a2;
  }
  return "X-" + geometry.properties.name.replace(/[^A-Za-z]/g, "");
}

// Greedy colouring, most neighbours first, so that no two neighbours share
// a colour class (four classes almost always suffice; a fifth is spare).
function colourClasses(geometries, keys) {
  const neighbours = topojson.neighbors(geometries);
  const adjacency = new Map();
  keys.forEach((k) => adjacency.set(k, new Set()));
  neighbours.forEach((list, i) => {
    for (const j of list) {
      if (keys[i] !== keys[j]) {
        adjacency.get(keys[i]).add(keys[j]);
        adjacency.get(keys[j]).add(keys[i]);
      }
    }
  });
  return fourColours(adjacency) || greedyColours(adjacency);
}

function byDegree(adjacency) {
  return [...adjacency.keys()].sort(
    (a, b) => adjacency.get(b).size - adjacency.get(a).size || (a < b ? -1 : 1));
}

function greedyColours(adjacency) {
  const colour = new Map();
  for (const k of byDegree(adjacency)) {
    const used = new Set([...adjacency.get(k)].map((n) => colour.get(n)));
    let c = 0;
    while (used.has(c)) c++;
    colour.set(k, c);
  }
  return colour;
}

// Four colours by backtracking, the most constrained country first; null
// when the search gives up (countries of several parts can need a fifth).
function fourColours(adjacency, limit = 200000) {
  const colour = new Map();
  const keys = byDegree(adjacency);
  let steps = 0;
  function pick() {
    let best = null;
    let bestSat = -1;
    for (const k of keys) {
      if (colour.has(k)) continue;
      const sat = new Set([...adjacency.get(k)].map((n) => colour.get(n)).filter((c) => c !== undefined)).size;
      if (sat > bestSat) {
        best = k;
        bestSat = sat;
      }
    }
    return best;
  }
  function solve() {
    if (++steps > limit) return false;
    const k = pick();
    if (k === null) return true;
    const used = new Set([...adjacency.get(k)].map((n) => colour.get(n)));
    for (let c = 0; c < 4; c++) {
      if (used.has(c)) continue;
      colour.set(k, c);
      if (solve()) return true;
      colour.delete(k);
    }
    return false;
  }
  return solve() ? colour : null;
}

// A polygon wound the wrong way round encloses the rest of the globe (a few
// tiny islands of the 1:10m set): such a polygon is turned round.
function rewound(feature) {
  const g = feature.geometry;
  if (!g || (g.type !== "Polygon" && g.type !== "MultiPolygon")) return feature;
  const fix = (polygon) =>
    d3.geoArea({ type: "Polygon", coordinates: polygon }) > 2 * Math.PI
      ? polygon.map((ring) => ring.slice().reverse())
      : polygon;
  const coordinates = g.type === "Polygon" ? fix(g.coordinates) : g.coordinates.map(fix);
  return { ...feature, geometry: { type: g.type, coordinates } };
}

function polygonsOf(features) {
  const out = [];
  for (const f of features) {
    const g = f.geometry;
    if (!g) continue;
    if (g.type === "Polygon") out.push(g.coordinates);
    else if (g.type === "MultiPolygon") out.push(...g.coordinates);
  }
  return out;
}

function asFeature(polygons) {
  return rewound({ type: "Feature", properties: {}, geometry: { type: "MultiPolygon", coordinates: polygons } });
}

function centroidInBox(polygon, [w, s, e, n]) {
  const [x, y] = d3.geoCentroid({ type: "Polygon", coordinates: polygon });
  return x >= w && x <= e && y >= s && y <= n;
}

// Redraws the lines of the source that the border rule draws otherwise;
// returns the disputed places with their shapes.
function recognisedBorders(byKey, borders) {
  const polygons = new Map();
  for (const [k, parts] of byKey) polygons.set(k, polygonsOf(parts));
  const shapes = new Map();
  const need = (k) => {
    if (!polygons.has(k)) throw new Error("borders: no shape " + k);
    return polygons.get(k);
  };
  for (const m of borders.move) {
    const from = need(m.from);
    const moved = from.filter((p) => centroidInBox(p, m.box));
    if (moved.length === 0) throw new Error("borders: nothing of " + m.from + " inside " + m.name);
    polygons.set(m.from, from.filter((p) => !centroidInBox(p, m.box)));
    polygons.set(m.to, polygonClipping.union(need(m.to), moved));
    shapes.set("move:" + m.name, moved);
  }
  for (const m of borders.merge) {
    if (!polygons.has(m.from)) {
      shapes.set("shape:" + m.from, []);  // absent at this detail
      continue;
    }
    shapes.set("shape:" + m.from, polygons.get(m.from));
    polygons.set(m.to, polygonClipping.union(need(m.to), polygons.get(m.from)));
    polygons.delete(m.from);
    byKey.delete(m.from);
  }
  for (const c of borders.cut) {
    polygons.set(c.from, polygonClipping.difference(need(c.from), need(c.shape)));
  }
  for (const a of borders.area) {
    const ring = [a.ring];
    const taken = polygonClipping.intersection(need(a.from), ring);
    if (taken.length === 0) throw new Error("borders: " + a.name + " does not overlap " + a.from);
    polygons.set(a.from, polygonClipping.difference(need(a.from), ring));
    polygons.set(a.to, polygonClipping.union(need(a.to), taken));
    shapes.set("area:" + a.name, taken);
  }
  for (const [k, p] of polygons) {
    if (p.length) byKey.set(k, [asFeature(p)]);
    else byKey.delete(k);
    if (!shapes.has("shape:" + k)) shapes.set("shape:" + k, p);
  }
  const places = [];
  for (const place of borders.places) {
    const shape = place.box ? claimedLand(place, need) : shapes.get(place.from);
    if (!shape) throw new Error("borders: place " + place.name + " has no shape " + place.from);
    places.push({ ...place, feature: asFeature(shape) });
  }
  return places;
}

// The land of a place's claimants, as drawn after the redrawing, inside the
// place's box: the disputed area whoever holds it.
function claimedLand(place, need) {
  const [w, s, e, n] = place.box;
  const box = [[[w, s], [e, s], [e, n], [w, n], [w, s]]];
  const land = place.of.map((k) => polygonClipping.intersection(need(k), box));
  const shape = polygonClipping.union(...land);
  if (shape.length === 0) throw new Error("borders: place " + place.name + " holds no land of " + place.of.join(", "));
  return shape;
}

// An azimuthal map shows the hemisphere around its centre: what lies farther
// than this from the centre would be drawn torn and stretched in the corners.
const HORIZON_DEGREES = 90;

// The map's projection; with clip, an azimuthal one is cut at the horizon
// (the window, fitted without the cut, stays the same).
function makeProjection(def, clip = false) {
  const [w, s, e, n] = def.box;
  const lon0 = def.centre ? def.centre[0] : (w + e) / 2;
  const lat0 = def.centre ? def.centre[1] : (s + n) / 2;
  let projection;
  if (def.projection === "equalEarth") {
    projection = d3.geoEqualEarth().rotate([-lon0, 0]);
  } else {
    projection = d3.geoAzimuthalEqualArea().rotate([-lon0, -lat0]);
  }
  const ring = [];
  const steps = 24;
  for (let i = 0; i <= steps; i++) ring.push([w + ((e - w) * i) / steps, s]);
  for (let i = 0; i <= steps; i++) ring.push([e, s + ((n - s) * i) / steps]);
  for (let i = 0; i <= steps; i++) ring.push([e - ((e - w) * i) / steps, n]);
  for (let i = 0; i <= steps; i++) ring.push([w, n - ((n - s) * i) / steps]);
  const box = def.projection === "equalEarth"
    ? { type: "Sphere" }
    : { type: "MultiPoint", coordinates: ring };
  const m = def.margin ?? 24;
  projection.fitExtent([[m, m], [MAP_UNITS - m, MAP_UNITS - m]], box);
  // a small move of the window keeps the asked places clear of the segment lines
  if (def.shift) {
    const [tx, ty] = projection.translate();
    projection.translate([tx + def.shift[0], ty + def.shift[1]]);
  }
  if (clip && def.projection !== "equalEarth") projection.clipAngle(HORIZON_DEGREES);
  return projection;
}

// The share of a country's main piece of land (its largest polygon) that
// lies on this side of the map's horizon; far-off parts (an overseas
// department, say) do not count.
function insideHorizon(parts, full, near) {
  let largest = null;
  let largestArea = -1;
  for (const polygon of polygonsOf(parts)) {
    const a = d3.geoArea({ type: "Polygon", coordinates: polygon });
    if (a > largestArea) {
      largest = polygon;
      largestArea = a;
    }
  }
  if (largest === null) return 1;
  const feature = { type: "Feature", properties: {}, geometry: { type: "Polygon", coordinates: largest } };
  const area = full.area(feature);
  return area > 0 ? Math.min(1, near.area(feature) / area) : 1;
}

// Kilometres across one sub-segment (a ninth of the map's side) at the map's centre.
function cellKm(projection) {
  const c = MAP_UNITS / 2;
  const a = projection.invert([c - MAP_UNITS / 18, c]);
  const b = projection.invert([c + MAP_UNITS / 18, c]);
  return d3.geoDistance(a, b) * 6371;
}

function main() {
  const [mapsFile, citiesFile, bordersFile, outDir] = process.argv.slice(2);
  const maps = JSON.parse(fs.readFileSync(mapsFile, "utf8"));
  const borders = JSON.parse(fs.readFileSync(bordersFile, "utf8"));
  const cities = readCities(citiesFile);
  fs.mkdirSync(outDir, { recursive: true });

  const loaded = new Map();
  function shapes(detail) {
    if (!loaded.has(detail)) {
      const world = TOPOLOGIES[detail]();
      const geometries = world.objects.countries.geometries;
      const keys = geometries.map(countryKey);
      const colour = colourClasses(geometries, keys);
      const features = topojson.feature(world, world.objects.countries).features.map(rewound);
      // merge the parts that share a key (for example Australia's islands)
      const byKey = new Map();
      features.forEach((f, i) => {
        const k = keys[i];
        if (k === "AQ") return;
        if (!byKey.has(k)) byKey.set(k, []);
        byKey.get(k).push(f);
      });
      const places = recognisedBorders(byKey, borders);
      loaded.set(detail, { colour, byKey, places });
    }
    return loaded.get(detail);
  }

  for (const def of maps) {
    const { colour, byKey, places } = shapes(def.detail ?? "50m");
    const projection = makeProjection(def);
    // the equal-area projection keeps a country's area even beyond the
    // horizon, so the unclipped path gives the whole country's area
    const full = d3.geoPath(projection);
    const near = d3.geoPath(makeProjection(def, true));
    const clipped = d3.geoPath(
      makeProjection(def, true).clipExtent([[-8, -8], [MAP_UNITS + 8, MAP_UNITS + 8]]));
    clipped.digits(1);
    const out = { id: def.id, countries: [], cities: {}, places: [], cellKm: cellKm(projection) };
    for (const [k, parts] of byKey) {
      let d = "";
      let area = 0;
      for (const f of parts) {
        d += clipped(f) || "";
        area += full.area(f);
      }
      if (!d) continue;
      const c = full.centroid({ type: "FeatureCollection", features: parts });
      const inside = insideHorizon(parts, full, near);
      out.countries.push({ key: k, colour: colour.get(k) ?? 0, area, inside, centroid: c, d });
    }
    // cities of the far hemisphere can land in a corner of an azimuthal map
    const centre = projection.invert([MAP_UNITS / 2, MAP_UNITS / 2]);
    for (const city of cities) {
      const p = projection([city.lon, city.lat]);
      if (p && d3.geoDistance(centre, [city.lon, city.lat]) < Math.PI / 2) out.cities[city.key] = [p[0], p[1]];
    }
    for (const place of places) {
      const d = clipped(place.feature) || "";
      const p = projection(place.point);
      if (d && p) out.places.push({ name: place.name, scored: place.scored, d, point: p });
    }
    fs.writeFileSync(path.join(outDir, `map_${def.id}.json`), JSON.stringify(out));
  }
}

main();
