#!/usr/bin/env python3
"""The soak's page: docs/soak/index.html from the pieces each seed played
(seeds/SEED.jsonl, one JSON line a piece), with a table per seed and, for each
broken promise, the command that replays it."""

import html
import json
import pathlib
import sys


def replay_command(entry, promise):
    until = int(promise["time"]) + 5 if entry["killed"] else entry["length"]
    saved = f"docs/soak/replays/seed-{entry['seed']}-piece-{entry['piece']}"
    return (f"rm -rf /tmp/replay && cp -r {saved} /tmp/replay && build/wrenchworks --headless "
            f"--autoplay careless --watch --seed {entry['pieceSeed']} --seconds {until} --data-dir /tmp/replay")


def main():
    out = pathlib.Path(sys.argv[1])
    minutes = int(sys.argv[2])
    wall = int(sys.argv[3])
    seeds = []
    for log in sorted(out.glob("seeds/*.jsonl"), key=lambda p: int(p.stem)):
        pieces = [json.loads(line) for line in log.read_text().splitlines() if line.strip()]
        seeds.append((int(log.stem), pieces))

    total_broken = sum(len(p["broken"]) for _, pieces in seeds for p in pieces)
    total_minutes = sum(p["seconds"] for _, pieces in seeds for p in pieces) / 60.0
    rows = []
    rows.append("<!doctype html><html><head><meta charset='utf-8'><title>Soak</title>")
    rows.append("<style>body{font-family:sans-serif;margin:2em;max-width:70em}table{border-collapse:collapse;"
                "margin-bottom:1.5em}td,th{border:1px solid #bbb;padding:.3em .6em;text-align:left}"
                "th{background:#eee}.bad{color:#b00}.good{color:#070}code{font-size:.85em}</style></head><body>")
    rows.append("<h1>Soak: careless play with the watchman</h1>")
    rows.append(f"<p>{len(seeds)} seeds &times; {minutes} game-minutes of <code>--autoplay careless --watch</code>, "
                f"each played in pieces with relaunches between them: a clean quit when the piece's "
                f"<code>--seconds</code> ran out, or a SIGKILL a moment into it (both drawn from the seed). "
                f"{total_minutes:.0f} game-minutes in all, {wall} s of wall-clock time. A killed piece counts the "
                f"game-minutes its watchman had reported before the kill; what it played after its last save "
                f"is played again by the next piece.</p>")
    verdict = ("<p class='good'><b>No promise broken.</b></p>" if total_broken == 0 else
               f"<p class='bad'><b>{total_broken} broken promises.</b></p>")
    rows.append(verdict)
    rows.append("<p>Made by <code>scripts/soak.sh SEEDS MINUTES --jobs N</code>.</p>")
    for seed, pieces in seeds:
        played = sum(p["seconds"] for p in pieces) / 60.0
        kills = sum(1 for p in pieces if p["killed"])
        relaunches = max(len(pieces) - 1, 0)
        broken = [(p, b) for p in pieces for b in p["broken"]]
        rows.append(f"<h2>Seed {seed}</h2>")
        rows.append("<table><tr><th>game-minutes played</th><th>relaunches</th><th>of them after a kill</th>"
                    "<th>broken promises</th></tr>")
        rows.append(f"<tr><td>{played:.1f}</td><td>{relaunches}</td><td>{kills}</td>"
                    f"<td class='{'bad' if broken else 'good'}'>{len(broken)}</td></tr></table>")
        rows.append("<table><tr><th>piece</th><th>seed of the piece</th><th>game seconds</th><th>ended by</th>"
                    "<th>broken</th></tr>")
        for p in pieces:
            ended = "SIGKILL" if p["killed"] else "clean quit"
            rows.append(f"<tr><td>{p['piece']}</td><td>{p['pieceSeed']}</td><td>{p['seconds']}</td>"
                        f"<td>{ended}</td><td>{len(p['broken'])}</td></tr>")
        rows.append("</table>")
        if broken:
            rows.append("<table><tr><th>game time</th><th>promise</th><th>what was seen</th><th>replay</th></tr>")
            for p, b in broken:
                at = p["startedAt"] + b["time"]
                objects = ", ".join(b.get("objects", []))
                rows.append(f"<tr><td>{at:.0f} s (piece {p['piece']}, {b['time']:.0f} s)</td>"
                            f"<td>{html.escape(b['promise'])}</td>"
                            f"<td>{html.escape(b.get('detail', ''))} {html.escape(objects)}</td>"
                            f"<td><code>{html.escape(replay_command(p, b))}</code></td></tr>")
            rows.append("</table>")
    rows.append("</body></html>")
    (out / "index.html").write_text("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
