// The processor time of a chromium browser's processes, read from Linux's
// /proc: every process descended from the browser's own, by kind (the
// browser, the renderer, the GPU process, each utility service, the
// zygotes) and by thread name, in nanoseconds of run time as the scheduler
// counts it (schedstat), which is exact, where chromium's own process
// metrics and /proc/PID/stat count in whole 10 ms ticks.
import fs from 'node:fs';

function read(file) {
  try { return fs.readFileSync(file, 'utf8'); } catch { return null; }
}

// Every process whose ancestry reaches `root` (root too): pid -> parent.
function descendants(root) {
  const parent = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = read(`/proc/${name}/stat`);
    if (!stat) continue;
    // The command name is in parentheses and may hold anything.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(name), Number(fields[1]));
  }
  const found = new Set([root]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const [pid, ppid] of parent) {
      if (!found.has(pid) && found.has(ppid)) { found.add(pid); grew = true; }
    }
  }
  return [...found].filter((pid) => parent.has(pid));
}

// A process's kind, from its command line: "browser", "renderer",
// "gpu-process", "utility:<service>", "zygote", ...
function kindOf(pid) {
  const cmdline = read(`/proc/${pid}/cmdline`);
  if (cmdline === null) return null;
  const args = cmdline.split(/[\0 ]/);
  const type = args.find((a) => a.startsWith('--type='));
  if (!type) return 'browser';
  const kind = type.slice('--type='.length);
  if (kind !== 'utility') return kind;
  const service = args.find((a) => a.startsWith('--utility-sub-type='));
  return service ? `utility:${service.slice('--utility-sub-type='.length).replace(/^.*\./, '')}` : 'utility';
}

// Run time so far of each thread of the browser: a Map from
// "kind/pid/tid" to { kind, thread, ns }.
export function sample(browserPid) {
  const threads = new Map();
  for (const pid of descendants(browserPid)) {
    const kind = kindOf(pid);
    if (kind === null) continue;
    let tids;
    try { tids = fs.readdirSync(`/proc/${pid}/task`); } catch { continue; }
    for (const tid of tids) {
      const sched = read(`/proc/${pid}/task/${tid}/schedstat`);
      if (sched === null) continue;
      const thread = (read(`/proc/${pid}/task/${tid}/comm`) || '?').trim();
      // Run time (ns), and how many times the thread was given the processor.
      const [ns, , slices] = sched.split(' ').map(Number);
      threads.set(`${kind}/${pid}/${tid}`, { kind, thread, ns, slices });
    }
  }
  return threads;
}

// The run time between two samples, summed by kind and by kind and thread
// name (ms), and the times each such thread was given the processor
// (`slices`: its wake-ups, near enough). A thread that began after
// `before` counts from zero; one that ended before `after` is lost
// (chromium's threads live as long as their process, apart from
// short-lived workers).
export function difference(before, after) {
  const byKind = {}, byThread = {}, slices = {};
  let total = 0;
  for (const [key, t] of after) {
    const ms = (t.ns - (before.get(key)?.ns ?? 0)) / 1e6;
    if (ms <= 0) continue;
    total += ms;
    byKind[t.kind] = (byKind[t.kind] || 0) + ms;
    // Threads of a pool differ in their names' numbers only.
    const name = `${t.kind} ${t.thread.replace(/\d+$/, '#')}`;
    byThread[name] = (byThread[name] || 0) + ms;
    slices[name] = (slices[name] || 0) + t.slices - (before.get(key)?.slices ?? 0);
  }
  return { total, byKind, byThread, slices };
}

// Whether this machine gives run times this way.
export function available() {
  return read(`/proc/${process.pid}/schedstat`) !== null;
}
