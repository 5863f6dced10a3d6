#!/usr/bin/python3
"""Writes the balance page of scripts/balance.sh from the runs' reports.

  balance_page.py DIR [--seconds S] [--start TEXT]

Reads DIR/runs/*/report.json and writes DIR/index.html with two plots,
DIR/wallet.png (the wallet each game-minute: the median across seeds, the middle
half and the whole range) and DIR/purchases.png (the game time at which each
purchase is first made: median and range across the seeds that made it), and
tables of the same figures. Uses Debian's python3-matplotlib.
"""

import argparse
import html
import json
import pathlib
import statistics

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def load_reports(folder):
    reports = {}
    for path in sorted((folder / "runs").glob("*/report.json")):
        try:
            reports[path.parent.name] = json.loads(path.read_text())
        except (OSError, ValueError) as error:
            print(f"balance_page: {path} cannot be read: {error}")
    return reports


def quantile(values, q):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    position = q * (len(ordered) - 1)
    low = int(position)
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (position - low)


def wallet_series(reports):
    """Minute -> the balances of every seed that reached that minute."""
    by_minute = {}
    for report in reports.values():
        for sample in report.get("wallet", []):
            by_minute.setdefault(round(sample["time"] / 60.0), []).append(sample["money"])
    return sorted(by_minute.items())


def first_purchases(reports):
    """Content id -> the game time of its first purchase in each seed that made it."""
    firsts = {}
    for report in reports.values():
        seen = {}
        for purchase in report.get("purchases", []):
            seen.setdefault(purchase["contentId"], purchase["time"])
        for content_id, time in seen.items():
            firsts.setdefault(content_id, []).append(time)
    return sorted(firsts.items(), key=lambda item: statistics.median(item[1]))


def plot_wallet(series, target):
    minutes = [m for m, _ in series]
    fig, ax = plt.subplots(figsize=(9, 4.5), dpi=100)
    ax.fill_between(minutes, [min(v) for _, v in series], [max(v) for _, v in series],
                    color="#f4a261", alpha=0.25, label="range across seeds")
    ax.fill_between(minutes, [quantile(v, 0.25) for _, v in series], [quantile(v, 0.75) for _, v in series],
                    color="#e76f51", alpha=0.35, label="middle half")
    ax.plot(minutes, [statistics.median(v) for _, v in series], color="#264653", linewidth=2, label="median")
    ax.set_xlabel("game minutes")
    ax.set_ylabel("wallet")
    ax.set_title("Wallet each game-minute")
    ax.grid(alpha=0.3)
    ax.legend(loc="upper left")
    fig.tight_layout()
    fig.savefig(target)
    plt.close(fig)


def plot_purchases(firsts, seeds, target):
    height = max(3.0, 0.28 * len(firsts) + 1.2)
    fig, ax = plt.subplots(figsize=(9, height), dpi=100)
    for row, (content_id, times) in enumerate(firsts):
        minutes = [t / 60.0 for t in times]
        ax.plot([min(minutes), max(minutes)], [row, row], color="#2a9d8f", linewidth=2)
        ax.plot([statistics.median(minutes)], [row], "o", color="#264653")
        ax.text(max(minutes) + 0.5, row, f"{len(times)}/{seeds}", va="center", fontsize=8, color="#555555")
    ax.set_yticks(range(len(firsts)))
    ax.set_yticklabels([content_id for content_id, _ in firsts], fontsize=8)
    ax.invert_yaxis()
    ax.set_xlabel("game minutes (dot: median, line: range; n/N: seeds that bought it)")
    ax.set_title("When each purchase is first made")
    ax.grid(axis="x", alpha=0.3)
    fig.tight_layout()
    fig.savefig(target)
    plt.close(fig)


def table(headers, rows):
    head = "".join(f"<th>{html.escape(h)}</th>" for h in headers)
    body = "".join("<tr>" + "".join(f"<td>{html.escape(str(c))}</td>" for c in row) + "</tr>" for row in rows)
    return f"<table><tr>{head}</tr>{body}</table>"


def minutes(seconds):
    return f"{seconds / 60.0:.1f}"


def summary_rows(reports):
    rows = []
    for seed, r in sorted(reports.items(), key=lambda item: int(item[0]) if item[0].isdigit() else item[0]):
        earned = r.get("earned", {})
        tutorial = r.get("tutorial", {})
        rows.append([
            seed,
            f"{r.get('gameSeconds', 0):.0f}",
            f"{r.get('simulatedSpeed', 0):.1f}",
            r.get("money", 0),
            r.get("repairs", {}).get("total", 0),
            earned.get("deskNotes", 0), earned.get("bundles", 0), earned.get("suitcases", 0), earned.get("timeAway", 0),
            len(r.get("purchases", [])),
            len(r.get("bonuses", [])),
            "yes" if tutorial.get("completed") else "no",
            len(r.get("stuckEpisodes", [])),
            r.get("scene", ""),
            ", ".join(f"{k} {v}" for k, v in sorted(r.get("peakAlive", {}).items())),
        ])
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--seconds", type=float, default=0)
    parser.add_argument("--start", default="a new game")
    args = parser.parse_args()
    folder = pathlib.Path(args.folder)
    reports = load_reports(folder)
    if not reports:
        raise SystemExit(f"balance_page: no reports under {folder / 'runs'}")
    seeds = len(reports)
    series = wallet_series(reports)
    firsts = first_purchases(reports)
    plot_wallet(series, folder / "wallet.png")
    plot_purchases(firsts, seeds, folder / "purchases.png")

    wallet_rows = [[m, statistics.median(v), f"{quantile(v, 0.25):.0f}", f"{quantile(v, 0.75):.0f}", min(v), max(v)]
                   for m, v in series if m % 10 == 0]
    purchase_rows = [[cid, f"{len(t)}/{seeds}", minutes(statistics.median(t)), minutes(min(t)), minutes(max(t))]
                     for cid, t in firsts]
    stuck = sum(len(r.get("stuckEpisodes", [])) for r in reports.values())
    played = [r.get("gameSeconds", 0.0) for r in reports.values()]
    short = [p for p in played if args.seconds and p < args.seconds - 1.0]
    lengths = (f"{len(short)} runs played less than that (stopped early, or asked for less): they played "
               f"{min(played) / 60.0:.0f} to {max(played) / 60.0:.0f} game minutes; the plots use every "
               f"seed that reached a minute." if short else "")
    page = f"""<!doctype html>
<html><head><meta charset="utf-8"><title>Wrenchworks balance runs</title>
<style>
body {{ font-family: sans-serif; max-width: 980px; margin: 2em auto; color: #222; }}
table {{ border-collapse: collapse; margin: 1em 0; font-size: 13px; }}
td, th {{ border: 1px solid #ccc; padding: 3px 8px; text-align: right; }}
th {{ background: #eee; }} td:first-child {{ text-align: left; }}
img {{ max-width: 100%; }}
</style></head><body>
<h1>Balance runs</h1>
<p>{seeds} seeds of {args.seconds / 3600.0:.1f} game-hours asked, started from {html.escape(args.start)},
played by <code>--autoplay</code>; {stuck} stuck episodes in all. {lengths}</p>
<h2>Wallet</h2>
<img src="wallet.png" alt="wallet over time">
{table(["minute", "median", "25%", "75%", "lowest", "highest"], wallet_rows)}
<h2>First purchases</h2>
<img src="purchases.png" alt="first purchase times">
{table(["content id", "seeds", "median min", "earliest min", "latest min"], purchase_rows)}
<h2>Each run</h2>
{table(["seed", "game s", "speed", "money", "repairs", "desk notes", "bundles", "suitcases", "time away",
        "purchases", "bonuses", "tutorial done", "stuck", "last scene", "peak alive"], summary_rows(reports))}
</body></html>
"""
    (folder / "index.html").write_text(page)


if __name__ == "__main__":
    main()
