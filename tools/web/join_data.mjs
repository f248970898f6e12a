// Writes a module's data as one segment, the zeros between its pieces
// included: binaryen splits the data wherever zeros lie between, which saves
// bytes only where nothing is compressed, while each piece costs its own
// header, which compression cannot take out. The memory the module starts
// with is byte for byte the same.
//   node tools/web/join_data.mjs MODULE.wasm
import { readFileSync, writeFileSync } from "node:fs";

const path = process.argv[2];
if (!path) {
  console.error("usage: join_data.mjs MODULE.wasm");
  process.exit(2);
}
const bytes = readFileSync(path);
const kDataSection = 11;
const kI32Const = 0x41;
const kEnd = 0x0b;

function readUnsigned(at) {
  let value = 0;
  let shift = 0;
  let byte;
  do {
    byte = bytes[at++];
    value += (byte & 0x7f) * 2 ** shift;
    shift += 7;
  } while (byte & 0x80);
  return { value, at };
}

function readSigned(at) {
  let value = 0;
  let shift = 0;
  let byte;
  do {
    byte = bytes[at++];
    value += (byte & 0x7f) * 2 ** shift;
    shift += 7;
  } while (byte & 0x80);
  if (byte & 0x40) value -= 2 ** shift;
  return { value, at };
}

function unsigned(value) {
  const out = [];
  do {
    let byte = value % 128;
    value = Math.floor(value / 128);
    if (value > 0) byte |= 0x80;
    out.push(byte);
  } while (value > 0);
  return out;
}

function signed(value) {
  const out = [];
  for (;;) {
    const byte = value & 0x7f;
    value >>= 7;
    if ((value === 0 && !(byte & 0x40)) || (value === -1 && byte & 0x40)) {
      out.push(byte);
      return out;
    }
    out.push(byte | 0x80);
  }
}

// The active segments of memory 0 at constant addresses, in order; null for
// data of any other kind, which stays as it is.
function segmentsOf(start, end) {
  let { value: count, at } = readUnsigned(start);
  const segments = [];
  for (; count > 0; --count) {
    if (bytes[at] !== 0 || bytes[at + 1] !== kI32Const) return null;
    const offset = readSigned(at + 2);
    if (bytes[offset.at] !== kEnd) return null;
    const size = readUnsigned(offset.at + 1);
    segments.push({ address: offset.value, data: bytes.subarray(size.at, size.at + size.value) });
    at = size.at + size.value;
  }
  if (at !== end) return null;
  for (let i = 1; i < segments.length; ++i) {
    const before = segments[i - 1];
    if (segments[i].address < before.address + before.data.length) return null;
  }
  return segments;
}

function joined(segments) {
  const first = segments[0].address;
  const last = segments[segments.length - 1];
  const memory = new Uint8Array(last.address + last.data.length - first);
  for (const { address, data } of segments) memory.set(data, address - first);
  const body = [...unsigned(1), 0, kI32Const, ...signed(first), kEnd, ...unsigned(memory.length)];
  return Buffer.concat([Buffer.from(body), memory]);
}

// The sections as they are, but the data's.
function sections() {
  const found = [];
  for (let at = 8; at < bytes.length; ) {
    const size = readUnsigned(at + 1);
    found.push({ id: bytes[at], at, body: size.at, end: size.at + size.value });
    at = size.at + size.value;
  }
  return found;
}

// A count of the segments elsewhere (bulk memory's) would have to change too.
const kDataCountSection = 12;
const all = sections();
if (all.some(({ id }) => id === kDataCountSection)) process.exit(0);
const parts = [bytes.subarray(0, 8)];
for (const { id, at, body: start, end } of all) {
  const segments = id === kDataSection ? segmentsOf(start, end) : null;
  if (segments && segments.length > 1) {
    const body = joined(segments);
    parts.push(Buffer.from([id, ...unsigned(body.length)]), body);
  } else {
    parts.push(bytes.subarray(at, end));
  }
}
writeFileSync(path, Buffer.concat(parts));
